/*
 * Checks the fills, drains, spent fuel and engine time that FuelBySensor finds on small hand-made
 * tracks. A test lists minutes and levels, often through Event, which shapes one fill or drain;
 * Track turns the list into points and Object supplies the vehicle's settings. Over then asks for
 * the span from the first point to the last, while tests about the interval's edges call
 * FuelBySensor directly. The last tests turn smoothing on and compare whole results between calls
 * and between lists.
 */
#include "workstation/reports/framework/FuelBySensor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const TDateTime T0 = EncodeDate(2024, 3, 5) + 8 * OneHour;
constexpr double Here = 37.60;
constexpr double Away = 37.70; // about 6.3 km east at this latitude
constexpr float Running = 13.0f;
// Comes to 9.6 V, with Running above it. The engine test puts both points exactly on this value to
// show that it still counts as off.
const float Reference = 0.8f * 12.0f; // of a 12 V object

TDateTime Minute(double m) {
    return T0 + m * OneMinute;
}

// A case may give the minute and level alone; the point then stands at Here with the engine off.
struct P {
    double minute;
    float level;
    double lon = Here;
    float pow = 0;
};

// Points keep the order of the list, which must be ascending in time because Over takes the first
// and last as its interval. The latitude is fixed, so distance comes from the longitude alone.
TTrackPointSet Track(const std::vector<P> &ps) {
    TTrackPointSet points;
    for (const P &p : ps) {
        TTrackPoint &t = points.emplace_back();
        t.REG_TIME = Minute(p.minute);
        t.FUEL = p.level;
        t.O_X = float(p.lon);
        t.O_Y = 55.75f;
        t.O_POW = p.pow;
    }
    return points;
}

// The fuel thresholds of 50 lie below the jumps of 60 used in the tests, so a jump is large enough
// to be an event and the small settling steps are not.
TSMovePoint Object(bool withSensor = true, quint16 options = 0) {
    TSMovePoint object;
    object.DeltaFuelPlus = 50;
    object.DeltaFuelMinus = 50;
    object.Voltage = 12;
    object.Options = options;
    if (withSensor)
        object.Sensors[1001] = TSensorInfo();
    return object;
}

// A level of 150 l that jumps by `jump` at minute 1 and then settles in
// small steps the other way, from minute `settleAt` at longitude `lon`.
// Unsmoothed, a rise closes on the fourth step; a fall on the first, since a
// negative change leaves the change smoother without a value.
std::vector<P> Event(float jump, double settleAt, double lon, int steps = 4) {
    // With +60 the level goes 150, 210, 209.9, 209.8, 209.7, 209.6; closing on the fourth step
    // gives a fill of 209.6 - 150 = 59.6. With -60 it goes 150, 90, 90.1 and on to 90.4; closing
    // on the first step gives a drain of 150 - 90.1 = 59.9, while the plain drop over the whole
    // list is 59.6.
    const float level = 150.0f + jump;
    const float back = jump > 0 ? -0.1f : 0.1f;
    std::vector<P> ps{{-3, 150}, {-2, 150}, {-1, 150}, {0, 150}, {1, level}};
    for (int i = 1; i <= steps; ++i)
        ps.push_back({settleAt + i - 1, level + i * back, lon});
    return ps;
}

TFuelBySensor Over(const TTrackPointSet &points, const TSMovePoint &object,
                   TFuelIntervalKind kind = fkParkingOrPeriod) {
    // The list must hold at least one point, since both ends of the interval are read from it.
    return FuelBySensor(points, object, 0, kind, points.front().REG_TIME, points.back().REG_TIME);
}

} // namespace

// The drain cases change one thing at a time. Settling 39 minutes after the fall in the same
// place, or one minute after it but 6.3 km away, leaves a drain of 59.9; the long time and the
// long way together turn the fall into 59.6 of spent fuel.
TEST(FuelBySensor, FillsDrainsAndSpentByTheRules) {
    const struct Case {
        const char *name;
        std::vector<P> points;
        bool sensor;
        TFuelIntervalKind kind;
        // Spent is expected as zero where the balance would be negative: the quick drain gives 150
        // - 90.4 - 59.9 = -0.3, and its case expects 0.
        float fills, drains, spent;
    } cases[] = {
        {"a jump then a flat level leaves the fill open",
         {{0, 100}, {1, 160}, {2, 160}, {3, 160}, {9, 160}},
         true,
         fkParkingOrPeriod,
         0,
         0,
         0},
        {"a settled fill counts", Event(+60, 2, Here), true, fkParkingOrPeriod, 59.6f, 0, 0},
        {"a slow fill over a long way still counts", Event(+60, 40, Away), true, fkParkingOrPeriod, 59.6f, 0,
         0},
        {"a quick drain counts", Event(-60, 2, Here), true, fkParkingOrPeriod, 0, 59.9f, 0},
        {"a slow drain in one place counts", Event(-60, 40, Here), true, fkParkingOrPeriod, 0, 59.9f, 0},
        {"a quick drain on the move counts", Event(-60, 2, Away), true, fkParkingOrPeriod, 0, 59.9f, 0},
        {"a fall of 30 minutes and 5 km is burnt fuel", Event(-60, 40, Away), true, fkParkingOrPeriod, 0, 0,
         59.6f},
        {"without sensor 1001 a parking spends its level drop", Event(-60, 2, Here), false, fkParkingOrPeriod,
         0, 0, 59.6f},
        {"without sensor 1001 a rising level spends nothing", Event(+60, 2, Here), false, fkParkingOrPeriod,
         0, 0, 0},
        {"a trip rising overall spends nothing", Event(+60, 2, Here), true, fkTrip, 0, 0, 0},
        {"a trip spends its plain level drop", Event(-60, 2, Here), true, fkTrip, 0, 0, 59.6f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TFuelBySensor r = Over(Track(c.points), Object(c.sensor), c.kind);
        EXPECT_NEAR(r.Fills, c.fills, 0.01);
        EXPECT_NEAR(r.Drains, c.drains, 0.01);
        EXPECT_NEAR(r.Spent, c.spent, 0.01);
    }
}

TEST(FuelBySensor, ExactlyUnchangedLevelsNeitherOpenNorCloseAnEvent) {
    // The fill closes on the fourth small step however many flat points lie
    // between the steps.
    std::vector<P> flat;
    for (const P &p : Event(+60, 2, Here)) {
        flat.push_back(p);
        // The steps are a minute apart, so a copy half a minute later keeps the times ascending
        // and adds no change of level.
        flat.push_back({p.minute + 0.5, p.level});
    }
    const TFuelBySensor r = Over(Track(flat), Object());
    EXPECT_NEAR(r.Fills, 59.6f, 0.01);
    const TFuelBySensor open =
        Over(Track({{0, 150}, {1, 210}, {2, 210}, {3, 210}, {4, 210.0f - 0.1f}}), Object());
    EXPECT_EQ(open.Fills, 0) << "one settling step is not enough";
}

// The two points lie 10 minutes apart, yet a step with the engine on is expected to give 4
// minutes: a long gap is not credited in full.
TEST(FuelBySensor, EngineTimeCountsStepsWithTheEngineOnAtEitherEnd) {
    const struct Case {
        float first, second;
        double minutes;
    } cases[] = {
        {Running, Running, 4}, {Running, 0, 4}, {0, Running, 4}, {0, 0, 0}, {Reference, Reference, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " V then " << c.second << " V");
        const TTrackPointSet points = Track({{0, 100, Here, c.first}, {10, 100, Here, c.second}});
        // EngineOn is a time in days, so dividing by OneMinute gives minutes.
        EXPECT_NEAR(Over(points, Object()).EngineOn / OneMinute, c.minutes, 1e-4);
    }
    // Two minutes from the interval's start to the first point and one minute between the points
    // make 3.
    const TTrackPointSet points = Track({{0, 100, Here, Running}, {1, 100, Here, Running}});
    const TFuelBySensor fromEarlier =
        FuelBySensor(points, Object(), 0, fkParkingOrPeriod, Minute(-2), Minute(1));
    EXPECT_NEAR(fromEarlier.EngineOn / OneMinute, 3, 1e-4)
        << "the interval's start to its first point counts too";
}

// Over gives an interval of no length here, and a running engine at its single point must not add
// any time.
TEST(FuelBySensor, OnePointInTheListGivesNothing) {
    const TFuelBySensor r = Over(Track({{0, 100, Here, Running}}), Object());
    EXPECT_EQ(r.Fills, 0);
    EXPECT_EQ(r.Drains, 0);
    EXPECT_EQ(r.Spent, 0);
    EXPECT_EQ(r.EngineOn, 0);
}

TEST(FuelBySensor, SmoothedLevelsDoNotDependOnTheOrderOfTheCalls) {
    std::vector<P> ps = Event(+60, 2, Here, 10);
    // The first event ends at minute 11 and the second starts at minute -3 of its own time; adding
    // 20 puts it at 17 to 41, so the joined list stays in order.
    for (const P &p : Event(-60, 12, Here, 10))
        ps.push_back({p.minute + 20, p.level});
    const TTrackPointSet points = Track(ps);
    const TTrackPointSet before = points;
    const TSMovePoint object = Object(true, ooLevelSmoothing);
    const auto first = [&] {
        return FuelBySensor(points, object, 0, fkParkingOrPeriod, Minute(0), Minute(10));
    };
    const auto second = [&] {
        return FuelBySensor(points, object, 0, fkParkingOrPeriod, Minute(18), Minute(40));
    };
    // The calls run left to right as a, b, b, a, so each interval is computed both before and
    // after the other. Levels smoothed in place by one call would show up as a difference in the
    // next, which is why the results are compared exactly.
    const TFuelBySensor a1 = first(), b1 = second();
    const TFuelBySensor b2 = second(), a2 = first();
    EXPECT_EQ(a1.Fills, a2.Fills);
    EXPECT_EQ(a1.Spent, a2.Spent);
    EXPECT_EQ(b1.Drains, b2.Drains);
    EXPECT_EQ(b1.Spent, b2.Spent);
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(points[i].FUEL, before[i].FUEL) << "the list keeps the recorded levels";
}

// With smoothing the walk works on a copy of the points it may read; a fill
// whose lowest level lies before the interval is measured from there however
// long the list before it is.
TEST(FuelBySensor, SmoothedStartSearchReachesBeforeTheInterval) {
    const TSMovePoint object = Object(true, ooLevelSmoothing);
    // The low of 140 lies at minute -4, outside the interval that starts at 0. From the 150 inside
    // the interval to the peak of 210 is just 60, so a fill above 60 shows that the search went
    // back to the low.
    std::vector<P> shortList{{-6, 150}, {-5, 150}, {-4, 140}};
    for (const P &p : Event(+60, 2, Here, 10))
        shortList.push_back(p);
    std::vector<P> longList;
    // Adds 294 level points from minute -300 to -7, ending just before the short list's first at
    // -6 so that no minute occurs twice.
    for (int m = -300; m < -6; ++m)
        longList.push_back({double(m), 150});
    longList.insert(longList.end(), shortList.begin(), shortList.end());
    const TFuelBySensor fromShort =
        FuelBySensor(Track(shortList), object, 0, fkParkingOrPeriod, Minute(0), Minute(12));
    const TFuelBySensor fromLong =
        FuelBySensor(Track(longList), object, 0, fkParkingOrPeriod, Minute(0), Minute(12));
    EXPECT_GT(fromShort.Fills, 60.0f) << "measured from the low before the interval";
    EXPECT_EQ(fromLong.Fills, fromShort.Fills);
    EXPECT_EQ(fromLong.Spent, fromShort.Spent);
}
