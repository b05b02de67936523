/*
 * Checks how a timed list of track points is turned into parkings, fuel losses, refuellings, input
 * changes, distance and speed figures and a bounding box. A test builds a path with PathBuilder,
 * changes single fields where it needs to, and runs the analysis, which writes its results into
 * that same path: the events, the summary values and fields of the points themselves. EventsOfKind
 * then picks out the events to compare. The gap test stands apart, calling InterpolateTrackGaps on
 * two bare points. Expected times and amounts follow from the spacing of the points, so changing a
 * count or a step means working them out again.
 */
#include "workstation/core/FuelHelpers.h"
#include "workstation/core/TrackAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const TDateTime Start = EncodeDateTime(QDate(2026, 3, 2), QTime(8, 0));
constexpr double Lat = 55.0;
// Metres east along the latitude, as degrees of longitude (close enough for
// the 5 km rule and the distance summary).
double EastOf(double lon, double metres) {
    // A degree of longitude shrinks with the cosine of the latitude: at 55 degrees it is about
    // 63,850 m, so 250 m is roughly 0.0039 degrees.
    return lon + metres / (111320.0 * std::cos(Lat * M_PI / 180.0));
}

// A hand-made path: points appended one after the other, `seconds` after the
// previous one and `metres` east of it.
struct PathBuilder {
    TTrackContainer path;
    // Kept as double although a point stores a float, so the rounding of one point does not add up
    // along the path.
    double lon = 37.0;
    TDateTime time = Start;

    // The first point is offset from Start too: Add(0, ...) puts it at Start, Add(600, ...) ten
    // minutes later. Use the returned reference before the next Add, which may move the points as
    // the container grows.
    TTrackPoint &Add(double seconds, double metres, float speed, float fuel = 0) {
        time += seconds * OneSecond;
        lon = EastOf(lon, metres);
        TTrackPoint p;
        p.REG_TIME = time;
        p.O_X = float(lon);
        p.O_Y = float(Lat);
        p.O_VEL = speed;
        p.FUEL = fuel;
        p.Flags = tpNavValid;
        path.Points.push_back(p);
        return path.Points.back();
    }
    // `count` points `seconds` apart, at 30 km/h when moving.
    void Run(int count, double seconds, bool moving, float fuel = 0) {
        // Speed and step agree: 30 km/h for 30 s is 30 / 3.6 * 30 = 250 m a point, so two points
        // make a minute and 500 m.
        for (int i = 0; i < count; ++i)
            Add(seconds, moving ? 30.0 / 3.6 * seconds : 0, moving ? 30 : 0, fuel);
    }
};

// Fuel events depend on this sensor entry: the same levels analysed with a plain TSMovePoint give
// no refuelling.
TSMovePoint FuelObject() {
    TSMovePoint object;
    object.Sensors[1001].Id = 1001;
    return object;
}

std::vector<TInterestPoint> EventsOfKind(const TTrackContainer &path, TInterestKind kind) {
    std::vector<TInterestPoint> out;
    for (const TInterestPoint &e : path.Events)
        if (e.Kind == kind)
            out.push_back(e);
    return out;
}

// FuelDeltaSmoothing is shared by the whole program, so it is put back to off on both sides of a
// test and no setting leaks into the next one.
class TrackAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override { FuelDeltaSmoothing = false; }
    void TearDown() override { FuelDeltaSmoothing = false; }

    // Times are in days, so the period is the 24 hours from periodStart. Tests that need the box
    // build their own TTrackAnalysis, as this one is gone on return.
    static void Analyse(TTrackContainer &path, const TSMovePoint *object, TDateTime periodStart = Start) {
        TTrackAnalysis analysis(object, false);
        analysis.Analyse(path, periodStart, periodStart + 1);
    }
};

} // namespace

TEST_F(TrackAnalysisTest, GapCopiesStayStrictlyBeforeTheNextPoint) {
    struct Case {
        double gapMinutes;
        std::vector<double> copiesAtMinutes;
    } cases[] = {
        {5, {}},
        {5.5, {5}},
        {10, {5}}, // the copy at +10 would repeat the next point's time
        {12, {5, 10}},
        {13, {5, 10}}, // rounding would give a third copy after the next point
        {14.9, {5, 10}},
    };
    for (const Case &c : cases) {
        TTrackPointSet points(2);
        points[0].REG_TIME = Start;
        // The extra bit 0x0010 is there to be lost: a copy keeps the navigation and standing bits
        // and gains tpInterpolated.
        points[0].Flags = tpNavValid | tpStanding | 0x0010;
        points[0].O_VEL = 42;
        points[0].FUEL = 100;
        points[1].REG_TIME = Start + c.gapMinutes * OneMinute;
        // Differs from the first point's 100, so a copy that took the later level, or one in
        // between, would show.
        points[1].FUEL = 80;
        InterpolateTrackGaps(points);
        ASSERT_EQ(points.size(), c.copiesAtMinutes.size() + 2) << c.gapMinutes;
        for (std::size_t k = 0; k < c.copiesAtMinutes.size(); ++k) {
            const TTrackPoint &copy = points[k + 1];
            EXPECT_NEAR((copy.REG_TIME - Start) / OneMinute, c.copiesAtMinutes[k], 1e-6) << c.gapMinutes;
            EXPECT_EQ(copy.Flags, tpNavValid | tpStanding | tpInterpolated) << "other bits are cleared";
            EXPECT_EQ(copy.O_VEL, 42);
            EXPECT_EQ(copy.FUEL, 100);
        }
        // The comparison is strict, so a copy that shares its time with a neighbour fails as well
        // as one out of order.
        for (std::size_t i = 1; i < points.size(); ++i)
            EXPECT_LT(points[i - 1].REG_TIME, points[i].REG_TIME) << c.gapMinutes;
        EXPECT_EQ(points.back().FUEL, 80);
    }
}

TEST_F(TrackAnalysisTest, OneStandingPointIsOneParkingFromThePeriodStart) {
    PathBuilder b;
    TTrackPoint &p = b.Add(10 * 60, 0, 0);
    p.O_FUEL1 = 30;
    p.O_FUEL2 = 12.5f;
    const TSMovePoint object = FuelObject();
    Analyse(b.path, &object);

    ASSERT_EQ(b.path.Events.size(), 1u);
    const TInterestPoint &parking = b.path.Events[0];
    EXPECT_EQ(parking.Kind, ikParking);
    EXPECT_DOUBLE_EQ(parking.StartTime, Start);
    EXPECT_DOUBLE_EQ(parking.EndTime, b.time);
    EXPECT_FLOAT_EQ(parking.Lon, b.path.Points[0].O_X);
    EXPECT_EQ(b.path.AvgSpeed, 0);
    EXPECT_EQ(b.path.DistanceKm, 0);
    EXPECT_EQ(b.path.MaxSpeed, 0);
    // Add left FUEL at 0, so the 42.5 can come only from O_FUEL1 plus O_FUEL2, 30 + 12.5.
    EXPECT_FLOAT_EQ(b.path.LastFuel, 42.5f);
    EXPECT_TRUE(b.path.Points[0].Flags & tpStanding);
}

TEST_F(TrackAnalysisTest, ParkingNeedsMoreThanTheStayLimitOfStoppedPoints) {
    const TSMovePoint object; // stay limit 2 minutes
    for (int stopped : {4, 5}) {
        // Moving for three minutes, then stopped points 30 s apart: 4 of them
        // reach exactly 2 minutes after the last moving point, 5 go beyond.
        PathBuilder b;
        b.Add(0, 0, 30);
        b.Run(6, 30, true);
        const TDateTime lastMoving = b.time;
        b.Run(stopped, 30, false);
        Analyse(b.path, &object);

        const auto parkings = EventsOfKind(b.path, ikParking);
        if (stopped == 4) {
            EXPECT_TRUE(parkings.empty());
            EXPECT_FALSE(b.path.Points.back().Flags & tpStanding);
            // Four moving points after the first run, four stopped: 120 / 8.
            EXPECT_FLOAT_EQ(b.path.AvgSpeed, 15);
        } else {
            ASSERT_EQ(parkings.size(), 1u);
            // The stay is measured from the last moving point, not from the first stopped one:
            // five points reach 2.5 minutes, beyond the limit of 2.
            EXPECT_DOUBLE_EQ(parkings[0].StartTime, lastMoving);
            EXPECT_DOUBLE_EQ(parkings[0].EndTime, b.time);
            EXPECT_TRUE(b.path.Points.back().Flags & tpStanding);
        }
        // Six steps of 250 m make 1.5 km, and the stopped points add nothing. The tolerance allows
        // for the approximate metres of EastOf.
        EXPECT_NEAR(b.path.DistanceKm, 1.5, 0.02) << stopped;
        EXPECT_NEAR(b.path.Points[6].PhaseDistance, 1500, 20);
    }
}

// A fall is dropped only when it is both long and far: 40 minutes at 30 km/h is 20 km and is not
// counted, while 20 minutes over 10 km, or 40 minutes on the spot, still is.
TEST_F(TrackAnalysisTest, FallsFarAwayAfterHalfAnHourAreNotDrains) {
    struct Case {
        const char *name;
        int fallingMinutes; // from the drop to the point that closes the fall
        bool moving;
        bool counted;
    } cases[] = {
        {"40 min, 20 km away", 40, true, false},
        {"20 min, 10 km away", 20, true, true},
        {"40 min, standing", 40, false, true},
    };
    const TSMovePoint object = FuelObject();
    for (const Case &c : cases) {
        PathBuilder b;
        b.Add(0, 0, c.moving ? 30 : 0, 300);
        b.Run(19, 30, c.moving, 300);
        const TDateTime beforeDrop = b.time;
        b.Run(1, 30, c.moving, 200); // the drop: 100 l, more than 50
        const float dropLon = b.path.Points.back().O_X;
        // The drop and the closing point take one step each, hence the minus 2: for 40 minutes 1 +
        // 78 + 1 = 80 steps of 30 s.
        b.Run(c.fallingMinutes * 2 - 2, 30, c.moving, 200);
        b.Run(1, 30, c.moving, 201); // a small rise closes the fall
        b.Run(4, 30, c.moving, 201);
        Analyse(b.path, &object);

        const auto losses = EventsOfKind(b.path, ikLossOfFuel);
        ASSERT_EQ(losses.size(), c.counted ? 1u : 0u) << c.name;
        if (!c.counted)
            continue;
        EXPECT_DOUBLE_EQ(losses[0].StartTime, beforeDrop) << "the refined start: the last highest level";
        EXPECT_NEAR((losses[0].EndTime - beforeDrop) / OneMinute, c.fallingMinutes, 1e-6);
        // Measured from the level before the drop to the one that closes the fall, 300 - 201, not
        // to the lowest level of 200.
        EXPECT_FLOAT_EQ(losses[0].Value, 99);
        EXPECT_FLOAT_EQ(losses[0].Lon, dropLon) << "placed where the fall was seen";
    }
}

// The drop from 100 to 40 opens a fall, but it closes at 210, above the 100 it started from. The
// negative loss is recorded as a refuelling of 210 - 100 = 110, starting at the last point that
// showed 100.
TEST_F(TrackAnalysisTest, FallWhoseRefinedStartIsLowerIsARefuelling) {
    PathBuilder b;
    b.Add(0, 0, 0, 100);
    b.Run(3, 30, false, 100);
    const TDateTime refinedStart = b.time;
    b.Run(1, 30, false, 40);  // a fall opens
    b.Run(1, 30, false, 200); // a rise while falling changes nothing
    b.Run(1, 30, false, 210); // closes the fall at 210
    b.Run(2, 30, false, 210);
    const TSMovePoint object = FuelObject();
    Analyse(b.path, &object);

    EXPECT_TRUE(EventsOfKind(b.path, ikLossOfFuel).empty());
    const auto fills = EventsOfKind(b.path, ikRefuelling);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_FLOAT_EQ(fills[0].Value, 110);
    EXPECT_DOUBLE_EQ(fills[0].StartTime, refinedStart);

    // Without the level sensor nothing is recorded.
    PathBuilder again;
    // Only the points are taken over, so refuellings found by the first analysis cannot be
    // mistaken for new ones.
    again.path.Points = b.path.Points;
    const TSMovePoint noSensor;
    Analyse(again.path, &noSensor);
    EXPECT_TRUE(EventsOfKind(again.path, ikRefuelling).empty());
}

TEST_F(TrackAnalysisTest, FillStartsAtTheLowestLevelAndResetsTheExpectedLevel) {
    PathBuilder b;
    b.Add(0, 0, 0, 50);
    b.Run(1, 30, false, 49);
    // Of two equal lowest levels a fill takes the earlier, whereas a loss starts at the last of
    // its equal highest levels.
    const TDateTime lowest = b.time; // ties go to the earlier point
    b.Run(1, 30, false, 49);
    b.Run(1, 30, false, 120); // +71: a fill opens
    b.Run(1, 30, false, 180);
    b.Run(1, 30, false, 179.5f); // closes it
    const TSMovePoint object = FuelObject();
    Analyse(b.path, &object);

    const auto fills = EventsOfKind(b.path, ikRefuelling);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_DOUBLE_EQ(fills[0].StartTime, lowest);
    // The closing level counts, not the peak of 180: 179.5 - 49 = 130.5.
    EXPECT_FLOAT_EQ(fills[0].Value, 130.5f);
    EXPECT_FLOAT_EQ(b.path.Points.back().ExpectedFuel, 179.5f);
}

TEST_F(TrackAnalysisTest, InputChangeAtLongitudeZeroTakesThePreviousPosition) {
    PathBuilder b;
    b.path.DigitalCount = 1;
    b.path.DigSensors[0].SensorId = 77;
    b.Add(0, 0, 0);
    // A copy, not a reference, because the points added below may move the stored ones.
    const TTrackPoint first = b.path.Points[0];
    TTrackPoint &zero = b.Add(60, 0, 0);
    zero.O_X = 0;
    zero.O_Y = 0;
    zero.Digital[0] = 1;
    const TDateTime onTime = b.time;
    // Zeroing the point above left the builder's own longitude alone, so this one lies 100 m east
    // of the first and its change is placed at its own position.
    b.Add(60, 100, 0).Digital[0] = 0;
    Analyse(b.path, nullptr);

    const auto changes = EventsOfKind(b.path, ikSensorChange);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_DOUBLE_EQ(changes[0].StartTime, onTime);
    // For an input change EndTime lies before StartTime: the two enclose the state that has just
    // ended.
    EXPECT_DOUBLE_EQ(changes[0].EndTime, first.REG_TIME) << "when the previous state began";
    EXPECT_EQ(changes[0].Value, 1);
    EXPECT_EQ(changes[0].SensorTag, 77);
    EXPECT_EQ(changes[0].SensorIndex, 0);
    EXPECT_FLOAT_EQ(changes[0].Lon, first.O_X);
    EXPECT_FLOAT_EQ(changes[0].Lat, first.O_Y);
    EXPECT_DOUBLE_EQ(changes[1].EndTime, onTime);
    EXPECT_EQ(changes[1].Value, 0);
    EXPECT_FLOAT_EQ(changes[1].Lon, b.path.Points[2].O_X);
}

// Both later points are built 250 m further on, which would make 0.5 km. The analysis overwrites
// their longitude with that of the last good point, so the distance is 0 and the box has no width.
TEST_F(TrackAnalysisTest, PointsWithoutVoltageOrNavigationHoldThePosition) {
    TSMovePoint object;
    object.Options = ooCheckVoltage;
    PathBuilder b;
    b.path.CheckVoltage = true;
    b.Add(0, 0, 30).O_POW = 12;
    b.Add(30, 250, 30).O_POW = 3; // switched off: no speed, held in place
    TTrackPoint &lost = b.Add(30, 250, 30);
    lost.O_POW = 12;
    lost.Flags = 0; // no navigation
    TTrackAnalysis analysis(&object, false);
    analysis.Analyse(b.path, Start, Start + 1);

    const TTrackPointSet &points = b.path.Points;
    EXPECT_EQ(points[1].O_VEL, 0);
    EXPECT_EQ(points[1].O_X, points[0].O_X);
    EXPECT_EQ(points[2].O_X, points[0].O_X);
    EXPECT_EQ(b.path.DistanceKm, 0);
    EXPECT_EQ(analysis.Box().MinLon, analysis.Box().MaxLon);
}

// The parking starts at 07:00, the start of the period, and the input switches at the sixth point,
// 08:02:30. Events are ordered by start time, so the parking comes first although it ends after
// the change.
TEST_F(TrackAnalysisTest, EventsAreSortedAndTheBoxCoversThePath) {
    PathBuilder b;
    b.path.DigitalCount = 1;
    b.Add(0, 0, 0);
    b.Run(10, 30, false); // a parking from the period start, recorded when it ends...
    b.Run(12, 30, true);
    for (std::size_t i = 5; i < b.path.Points.size(); ++i)
        b.path.Points[i].Digital[0] = 1; // ...after this change within it
    TTrackAnalysis analysis(nullptr, false);
    analysis.Analyse(b.path, Start - OneHour, Start + 1);

    ASSERT_EQ(b.path.Events.size(), 2u);
    EXPECT_EQ(b.path.Events[0].Kind, ikParking);
    EXPECT_DOUBLE_EQ(b.path.Events[0].StartTime, Start - OneHour);
    EXPECT_EQ(b.path.Events[1].Kind, ikSensorChange);
    EXPECT_FLOAT_EQ(analysis.Box().MinLon, b.path.Points.front().O_X);
    // The path runs only eastwards along one latitude, so its first and last points are the box's
    // edges.
    EXPECT_FLOAT_EQ(analysis.Box().MaxLon, b.path.Points.back().O_X);
    EXPECT_FLOAT_EQ(analysis.Box().MinLat, float(Lat));
}
