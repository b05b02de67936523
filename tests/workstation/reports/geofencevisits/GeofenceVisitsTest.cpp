// The geofence visits over hand-made tracks along the synthetic parallel and
// hand-made geofences, local time pinned three hours east of UTC.

#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/reports/framework/SyntheticHours.h"
#include "tests/workstation/reports/framework/SyntheticTrack.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"

#include "workstation/core/GeoDistance.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/reports/geofencevisits/GeofenceVisits.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using synthetic::At;
// Every x in this file is a distance in metres measured east from this longitude.
constexpr double Lon0 = 37.6;

// The longitude `metres` east of Lon0 on the parallel, by the shared distance.
double EastOf(double metres) {
    // The search bracket starts at Lon0 and reaches about twice the wanted distance, taking a
    // degree of this parallel as roughly 62 km. For 1000 m that is about 0.032 degrees. Metres
    // must not be negative: no distance is less than a negative number, so the upper bound would
    // shrink to Lon0.
    double lo = Lon0, hi = Lon0 + 2 * metres / 62000.0;
    // Eighty halvings take the bracket below the resolution of a double, so the result agrees with
    // GeoDistance as closely as the type allows.
    for (int i = 0; i < 80; ++i) {
        const double mid = (lo + hi) / 2;
        (GeoDistance(false, Lon0, synthetic::Lat, mid, synthetic::Lat) < metres ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// The address is derived from the name, so tests can tell which of the two a row took: "A" gives
// "A street".
TZone CircleAt(const QString &name, double x, int radius) {
    TZone zone = TripsFixture::Circle(name, synthetic::Lat, EastOf(x), radius);
    zone.Address = name + QStringLiteral(" street");
    return zone;
}

// A square of the given side centred x metres east, no margin.
TZone SquareAt(const QString &name, double x, double side) {
    TZone zone;
    zone.Name = name;
    zone.Type = TZone::Polygon;
    // Half the side in degrees of latitude, at about 111.3 km a degree. A side of 200 m gives 100
    // / 111300, about 0.0009 degrees each way.
    const double dLat = side / 2 / 111300.0;
    const double west = EastOf(x - side / 2), east = EastOf(x + side / 2);
    // The corners run round the square, south-west, south-east, north-east, north-west, so that
    // neighbours in the list share an edge. Swapping two of them would make the outline cross
    // itself.
    zone.Points = {{synthetic::Lat - dLat, west, 0},
                   {synthetic::Lat - dLat, east, 0},
                   {synthetic::Lat + dLat, east, 0},
                   {synthetic::Lat + dLat, west, 0}};
    return zone;
}

// A track on the parallel, a point every 10 s from the synthetic start; x
// in metres east of Lon0.
struct TLine {
    // Seconds is the time the next point will get, and X is where the last one was put. Add
    // advances both, and the other builders go through Add, so calls can be chained and continue
    // where the previous one ended.
    TTrackPointSet Points;
    double Seconds = 0;
    double X = 0;

    TLine &Add(double x, float kmh, bool fix = true, float volts = 13) {
        TTrackPoint &p = Points.emplace_back();
        p.REG_TIME = At(Seconds);
        // A float near 37.6 has steps of about 0.0000038 degrees, some 0.24 m here. This is why
        // the distances in the tests are compared with a tolerance while the times are exact.
        p.O_X = float(EastOf(x));
        p.O_Y = float(synthetic::Lat);
        p.O_VEL = kmh;
        p.O_POW = volts;
        p.Flags = fix ? tpNavValid : 0;
        Seconds += synthetic::Step;
        X = x;
        return *this;
    }
    // Points on the spot until the given number of seconds have passed.
    TLine &Stand(double seconds, float recordedKmh = 0) {
        // Stand(100) adds ten points, at 0 to 90 s when it comes first, and the next point then
        // falls on 100 s. The speed passed in is only recorded, the position does not change.
        for (double s = 0; s < seconds; s += synthetic::Step)
            Add(X, recordedKmh);
        return *this;
    }
    // Points every 100 m (36 km/h) towards x, the last on it.
    TLine &Drive(double x, float volts = 13) {
        // From 800 to 1200 this adds 900, 1000, 1100 and 1200, so 40 s. A remainder below 100 m
        // becomes a shorter last step that lands on x, and a drive to the present place adds
        // nothing.
        const double step = x > X ? 100 : -100;
        while (std::abs(x - X) > 1e-6)
            Add(std::abs(x - X) < 100 ? x : X + step, 36, true, volts);
        return *this;
    }
    // One step of any length in 10 s. The recorded speed stays 36 km/h however far the jump goes.
    TLine &Jump(double x) { return Add(x, 36); }
    TDateTime TimeOf(std::size_t index) const { return Points[index].REG_TIME; }
};

class GeofenceVisitsTest : public ::testing::Test {
protected:
    GeofenceVisitsTest() {
        visits.PeriodStart = At(0);
        visits.PeriodEnd = At(3600);
        // TDateTime counts days, so now is ten days after the track's start and the open visits
        // end with the period unless a test sets an earlier now.
        visits.Hooks.NowUtc = [] { return At(0) + 10; };
        visits.Hooks.Pump = [] {};
    }
    // Computes one report type from points in memory, without a source or the hour loop. The rows
    // are cleared first so that a test can run several types or geofence lists one after another.
    std::vector<TVisitRow> Run(int type, const TTrackPointSet &points, std::vector<TZone> zones) {
        visits.ReportType = type;
        visits.Geofences.assign(zones.begin(), zones.end());
        visits.Rows.clear();
        visits.AddVisits(points, object);
        return visits.Rows;
    }
    static TDateTime Local(TDateTime utc) { return UTCToLocal(utc); }

    // Track times are UTC and row times local, three hours apart. Expected row times therefore go
    // through Local(), and a forgotten conversion shows up as a three-hour difference.
    TScopedLocalZone zone_{QTimeZone(3 * 3600)};
    TSMovePoint object = synthetic::Object();
    TSMovePointSet objects;
    TGeofenceVisits visits;
};

TEST_F(GeofenceVisitsTest, ACircleHoldsATwentyPerCentMarginAPolygonNone) {
    const TZone circle = CircleAt("C", 1000, 100);
    TZone empty = circle;
    empty.Points.clear();
    const TZone square = SquareAt("S", 1000, 200); // 900 .. 1100
    // A radius of 100 m becomes 120 m, hence inside at 1119.9 and outside at 1121. The square ends
    // at 1100 exactly, and a zone without points holds nothing. The cases refer to the zones
    // above, which must live as long as the table.
    struct Case {
        const TZone &zone;
        double x;
        bool inside;
    } cases[] = {{circle, 1000, true},  {circle, 1100, true},  {circle, 1119.9, true}, {circle, 880.1, true},
                 {circle, 1121, false}, {circle, 879, false},  {empty, 1000, false},   {square, 1000, true},
                 {square, 1099, true},  {square, 1101, false}, {square, 899, false}};
    for (const Case &c : cases) {
        const TSuperCP geofence(c.zone);
        EXPECT_EQ(geofence.IsInside(synthetic::Lat, EastOf(c.x)), c.inside) << c.zone.Name.toStdString() << " " << c.x;
    }
    // Across 180°, the short way round: about 63 m apart.
    const TSuperCP east(TripsFixture::Circle("East", synthetic::Lat, 179.9995, 100));
    EXPECT_TRUE(east.IsInside(synthetic::Lat, -179.9995));
    EXPECT_FALSE(east.IsInside(synthetic::Lat, -179.99));
    // Near the pole a degree of longitude is short.
    const TSuperCP north(TripsFixture::Circle("North", 89.999, 0, 100));
    EXPECT_TRUE(north.IsInside(89.999, 5));
    EXPECT_DOUBLE_EQ(TSuperCP(circle).Radius, 120);
    EXPECT_EQ(TSuperCP(square).Radius, 0);
    // Without points there is no centre to read, and the coordinate comes out as 0.
    EXPECT_EQ(TSuperCP(empty).GetX(), 0);
    EXPECT_EQ(TSuperCP(circle).GetX(), circle.Points[0].Lon);
    EXPECT_EQ(TSuperCP(circle).GetY(), synthetic::Lat);
}

TEST_F(GeofenceVisitsTest, TheGeofenceIsACopyThatOutlivesTheMapsZone) {
    auto zone = std::make_unique<TZone>(CircleAt("Gone", 0, 100));
    const TSuperCP geofence(*zone);
    // The zone is destroyed before the first question, so name, address and shape can only come
    // from what the geofence keeps itself.
    zone.reset();
    EXPECT_EQ(geofence.Name(), "Gone");
    EXPECT_EQ(geofence.Address(), "Gone street");
    EXPECT_TRUE(geofence.IsInside(synthetic::Lat, Lon0));
}

// Two visits of A (x 1000, r 200): the first closed after ten minutes, the
// second entered five minutes before the period's end and still open.
TLine TwoVisits() {
    TLine line;
    // With its margin the circle reaches from 760 to 1240. The points at 800 (100 s) to 1200 (140
    // s) and the stand up to 690 s are inside, and the jump at 700 s is the first point out.
    line.Stand(100).Jump(800).Drive(1200).Stand(550).Jump(2000); // in 100 s .. 700 s
    // The stand at 2000 fills 710 to 3290 s. The entry comes at 3300 s, and the last point falls
    // on 3600 s, the period's end, still inside.
    line.Stand(2590).Jump(1000).Jump(900).Stand(290);             // in from 3300 s
    return line;
}

TEST_F(GeofenceVisitsTest, EachGeofenceNumbersItsVisitsAndEndsTheOpenOneAtThePeriodsEndOrNow) {
    const TLine line = TwoVisits();
    const std::vector<TZone> zones{CircleAt("A", 1000, 200), CircleAt("Never", 50000, 200)};
    std::vector<TVisitRow> rows = Run(vrEachGeofence, line.Points, zones);
    ASSERT_EQ(rows.size(), 2u) << "a geofence never entered gives no row";
    EXPECT_EQ(rows[0].CPNAME, "A");
    EXPECT_EQ(rows[0].ADDR, "A street");
    EXPECT_EQ(rows[0].NUM, 1);
    EXPECT_EQ(rows[0].OPTNS, 1);
    // A visit begins at the first point inside and ends at the first point outside, not at the
    // last one inside: 100 s and 700 s, not 690 s.
    EXPECT_DOUBLE_EQ(rows[0].INP_TIME, Local(At(100)));
    EXPECT_DOUBLE_EQ(rows[0].OUTTIME, Local(At(700)));
    EXPECT_NEAR(rows[0].RUN, 1.2, 0.01) << "four steps inside and the leaving one";
    EXPECT_EQ(rows[0].X, zones[0].Points[0].Lon);
    EXPECT_EQ(rows[0].Y, synthetic::Lat);
    EXPECT_EQ(rows[1].NUM, 2);
    EXPECT_EQ(rows[1].OPTNS, 0);
    EXPECT_DOUBLE_EQ(rows[1].INP_TIME, Local(At(3300)));
    EXPECT_DOUBLE_EQ(rows[1].OUTTIME, Local(At(3600))) << "the period's end";
    // The step from 1000 to 900 is the whole distance. The jump of 1000 m that led into the circle
    // is not counted.
    EXPECT_NEAR(rows[1].RUN, 0.1, 0.001);

    // Now lies between the entry at 3300 s and the period's end at 3600 s, and the earlier of now
    // and period end closes the open visit.
    visits.Hooks.NowUtc = [] { return At(3400); };
    rows = Run(vrEachGeofence, line.Points, zones);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[1].OUTTIME, Local(At(3400))) << "now, the period ending later";
}

TEST_F(GeofenceVisitsTest, TheCountsAddTheOpenVisitAndTheDistanceOfEveryVisit) {
    const TLine line = TwoVisits();
    // The geofence that is not entered is listed first, so rows[0] being A also shows that it left
    // no empty row behind.
    const std::vector<TVisitRow> rows =
        Run(vrVisitCounts, line.Points, {CircleAt("Never", 50000, 200), CircleAt("A", 1000, 200)});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].CPNAME, "A");
    EXPECT_EQ(rows[0].NUM, 2);
    // In this layout INP_TIME holds a duration, not a time of day: 600 s of the closed visit and
    // 300 s of the open one are 15 minutes. No conversion to local time applies.
    EXPECT_NEAR(rows[0].INP_TIME, 15 * OneMinute, 1e-9);
    EXPECT_NEAR(rows[0].OUTTIME, 15 * OneMinute, 1e-9);
    // 1.2 km of the first visit and 0.1 km of the second.
    EXPECT_NEAR(rows[0].RUN, 1.3, 0.01);
    EXPECT_EQ(rows[0].OPTNS, 1);
}

TEST_F(GeofenceVisitsTest, AllVisitsKeepTheEarlierOfOverlappingGeofences) {
    const TLine line = TwoVisits();
    // Wide reaches from 740 to 1460 with its margin and so covers all of A's 760 to 1240. Every
    // visited point lies in both, and only the order of the list can decide which name is given.
    const TZone a = CircleAt("A", 1000, 200), wide = CircleAt("Wide", 1100, 300);
    for (const auto &[zones, name] : {std::pair{std::vector<TZone>{a, wide}, "A"},
                                      std::pair{std::vector<TZone>{wide, a}, "Wide"}}) {
        const std::vector<TVisitRow> rows = Run(vrAllVisits, line.Points, zones);
        ASSERT_EQ(rows.size(), 2u) << name;
        for (const TVisitRow &row : rows) {
            EXPECT_EQ(row.CPNAME, name);
            // All-visits rows are not numbered, unlike those of the layout by geofence.
            EXPECT_EQ(row.NUM, 0);
        }
        EXPECT_EQ(rows[0].OPTNS, 1);
        EXPECT_EQ(rows[1].OPTNS, 0);
        EXPECT_DOUBLE_EQ(rows[1].OUTTIME, Local(At(3600)));
    }
}

TEST_F(GeofenceVisitsTest, PassagesRunFromOneGeofenceToTheNext) {
    TLine line;
    // Stand(10) is a single point, so each geofence is held for two points and left at the third,
    // 20 s after the entry.
    line.Stand(100).Jump(1000).Stand(10).Jump(2000); // in A 100 .. 120 s
    line.Jump(3000).Stand(10).Jump(4000);            // in B 130 .. 150 s
    line.Jump(1000).Stand(10).Jump(0);               // in A 160 .. 180 s
    const TZone a = CircleAt("A", 1000, 100), b = CircleAt("B", 3000, 100);
    const std::vector<TVisitRow> rows = Run(vrPassages, line.Points, {a, b});
    ASSERT_EQ(rows.size(), 2u) << "leaving the first geofence adds no row";
    EXPECT_EQ(rows[0].CPNAME, "A");
    EXPECT_EQ(rows[0].ADDR, "B");
    // A passage row carries three times: PRTIME the entry into the first geofence, INP_TIME the
    // leaving of it, and OUTTIME the entry into the next.
    EXPECT_DOUBLE_EQ(rows[0].PRTIME, Local(At(100)));
    EXPECT_DOUBLE_EQ(rows[0].INP_TIME, Local(At(120)));
    EXPECT_DOUBLE_EQ(rows[0].OUTTIME, Local(At(130)));
    // The points from leaving A to leaving B are at 2000, 3000, 3000 and 4000, so 2 km. The way
    // inside the destination belongs to the passage that led there.
    EXPECT_NEAR(rows[0].RUN, 2.0, 0.01) << "from leaving A to leaving B";
    EXPECT_EQ(rows[0].X, b.Points[0].Lon);
    // The origin's coordinates have been narrowed to float while the destination's X is the full
    // double, so the expected value has to be narrowed the same way for an exact comparison.
    EXPECT_EQ(rows[0].X2, double(float(a.Points[0].Lon)));
    EXPECT_EQ(rows[0].Y2, double(float(synthetic::Lat)));
    EXPECT_EQ(rows[1].CPNAME, "B");
    EXPECT_EQ(rows[1].ADDR, "A");
    EXPECT_DOUBLE_EQ(rows[1].PRTIME, Local(At(130)));
    EXPECT_DOUBLE_EQ(rows[1].INP_TIME, Local(At(150)));
    EXPECT_DOUBLE_EQ(rows[1].OUTTIME, Local(At(160)));
    EXPECT_EQ(rows[1].X2, double(float(b.Points[0].Lon)));
    EXPECT_EQ(rows[1].OPTNS, 1);

    // Ending in A, the last passage is written as on leaving.
    line.Points.pop_back();
    EXPECT_EQ(Run(vrPassages, line.Points, {a, b}).size(), 2u);
}

TEST_F(GeofenceVisitsTest, AStandingObjectsPositionNoiseRunsNothing) {
    synthetic::TTrack track;
    track.Stand(600, 15); // at Lon0
    const std::vector<TVisitRow> rows = Run(vrEachGeofence, track.Points, {CircleAt("Here", 0, 100)});
    ASSERT_EQ(rows.size(), 1u);
    // The comparison is exact: no distance at all may be summed, not merely a small one.
    EXPECT_EQ(rows[0].RUN, 0);
}

TEST_F(GeofenceVisitsTest, PointsWithoutAFixCountOnlyGeofenceByGeofence) {
    TLine line;
    // The one point inside the circle, at 30 s, has no valid fix, and the points before and after
    // it are outside. A layout that skips such points therefore sees no visit at all.
    line.Stand(30).Add(1000, 36, false).Add(2000, 36);
    const TZone c = CircleAt("C", 1000, 100);
    EXPECT_EQ(Run(vrEachGeofence, line.Points, {c}).size(), 1u);
    EXPECT_EQ(Run(vrVisitCounts, line.Points, {c}).size(), 1u);
    EXPECT_TRUE(Run(vrAllVisits, line.Points, {c}).empty());
    EXPECT_TRUE(Run(vrPassages, line.Points, {c, CircleAt("D", 3000, 100)}).empty());
}

// ---- the by-object layout ----

class ZoneVisitsTest : public GeofenceVisitsTest {
protected:
    // Runs the by-object layout for one geofence. The line is taken by reference because
    // AddZoneVisits marks its points as standing or not, and a test may read those flags
    // afterwards. ObjectTotals describe the last call, while ReportTotals keep growing until they
    // are reset.
    std::vector<TVisitRow> Zone(TLine &line, const TZone &zone) {
        TSuperCP geofence(zone);
        visits.Rows.clear();
        visits.AddZoneVisits(line.Points, object, geofence);
        return visits.Rows;
    }
    const TZone big = CircleAt("Big", 0, 5000); // holds -6000 .. 6000
};

TEST_F(ZoneVisitsTest, MovingTimeFollowsTheConfirmedPhases) {
    // A change of phase counts from its confirmation and is not moved back to its beginning: the
    // trip below sets off at 110 s but moves from 160 s, and it stops at 300 s but is parked from
    // 410 s. The recorded speed alone is not enough, since 50 km/h on the spot gives no motion.
    struct Case {
        const char *name;
        std::function<void(TLine &)> track;
        double movingSeconds;
    } cases[] = {
        {"parked throughout", [](TLine &l) { l.Stand(600); }, 0},
        {"a move shorter than MinRun", [](TLine &l) { l.Stand(100).Drive(400).Stand(300); }, 0},
        // moving from the step before 170 s, parked from 420 s: 160 .. 410 s
        {"a confirmed trip", [](TLine &l) { l.Stand(110).Drive(1900).Stand(300); }, 250},
        // the 60 s stop is shorter than MinStay: moving 160 .. 610 s
        {"a stop shorter than MinStay",
         [](TLine &l) { l.Stand(110).Drive(1900).Stand(60).Drive(3300).Stand(300); }, 450},
        {"recorded speed on the spot", [](TLine &l) { l.Stand(600, 50); }, 0},
    };
    for (const Case &c : cases) {
        TLine line;
        c.track(line);
        // The jump leaves the 6000 m reach of the circle and closes the visit. As one step out of
        // a parked phase it is too short to be confirmed as a move and adds no moving time.
        line.Jump(9000).Stand(20); // out, parked
        const std::vector<TVisitRow> rows = Zone(line, big);
        ASSERT_EQ(rows.size(), 1u) << c.name;
        EXPECT_NEAR(rows[0].TOTALMOVE, c.movingSeconds * OneSecond, 1e-9) << c.name;
        EXPECT_NEAR(visits.ObjectTotals.StandTime, rows[0].OUTTIME - rows[0].INP_TIME - rows[0].TOTALMOVE, 1e-12);
        EXPECT_EQ(rows[0].OPTNS, 1);
        EXPECT_EQ(rows[0].NUM, 1);
    }
}

TEST_F(ZoneVisitsTest, TheLeavingStepMovesTheEnteringOneDoesNot) {
    TLine line;
    // The drive puts 1900 m at 210 s, 2100 m at 230 s and 2200 m at 240 s. Motion was confirmed
    // long before the entry, so the three steps from 210 to 240 s are all moving time. The step
    // from 200 to 210 s belongs to the way in and is left out.
    line.Stand(30).Drive(4000); // inside 1900 .. 2100, out at 2200
    const std::vector<TVisitRow> rows = Zone(line, CircleAt("C", 2000, 100));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].OUTTIME - rows[0].INP_TIME, 30 * OneSecond, 1e-9);
    EXPECT_NEAR(rows[0].TOTALMOVE, 30 * OneSecond, 1e-9);
    EXPECT_NEAR(rows[0].RUN, 0.3, 0.003) << "from the entry";
}

TEST_F(ZoneVisitsTest, TheRunRestartsAtAStopAndAtACandidateStart) {
    struct Case {
        const char *name;
        std::function<void(TLine &)> track;
        double km;
    } cases[] = {
        {"after a confirmed stop", [](TLine &l) { l.Stand(30).Drive(1000).Stand(300).Drive(6100); }, 5.1},
        {"after a start that failed", [](TLine &l) { l.Stand(30).Drive(400).Stand(60).Drive(6100); }, 5.7},
    };
    for (const Case &c : cases) {
        TLine line;
        c.track(line);
        const std::vector<TVisitRow> rows = Zone(line, big);
        ASSERT_EQ(rows.size(), 1u) << c.name;
        EXPECT_NEAR(rows[0].RUN, c.km, 0.02) << c.name;
    }
}

TEST_F(ZoneVisitsTest, LowVoltageWithTheCheckStandsWithoutItMoves) {
    for (const bool check : {true, false}) {
        object.Options = check ? ooCheckVoltage : 0;
        TLine line;
        // Thirty points are driven at 5 volts. With the check on, that voltage makes them standing
        // despite the distance covered. Without it the five minutes of driving are confirmed as a
        // move.
        line.Stand(30).Drive(3000, 5).Stand(20).Jump(9000);
        const std::vector<TVisitRow> rows = Zone(line, big);
        ASSERT_EQ(rows.size(), 1u);
        if (check)
            EXPECT_EQ(rows[0].TOTALMOVE, 0);
        else
            EXPECT_GT(rows[0].TOTALMOVE, 2 * OneMinute);
    }
}

TEST_F(ZoneVisitsTest, TheDistanceSpeedOfAPointAtTheSameTimeIsThePreviousOne) {
    TLine line;
    line.Stand(30).Drive(500); // the candidate from 30 s
    // The repeated point does not advance Seconds, so the next one follows 10 s after the pair.
    // With no time between the two, no speed can be worked out from their distance.
    line.Points.push_back(line.Points.back()); // the same time and place again
    line.Drive(1000);                          // to 120 s
    const std::vector<TVisitRow> rows = Zone(line, big);
    // Confirmed at 90 s, past MinRun from the candidate that the repeated
    // point kept; taken as standing, it would have restarted the candidate
    // and the track would end before a confirmation.
    std::size_t confirmed = 0;
    // AddZoneVisits leaves tpStanding set on the points before the confirmation, so the first
    // point without it is where motion was confirmed.
    while (confirmed < line.Points.size() && (line.Points[confirmed].Flags & tpStanding))
        ++confirmed;
    ASSERT_LT(confirmed, line.Points.size());
    EXPECT_DOUBLE_EQ(line.Points[confirmed].REG_TIME, At(90));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].OPTNS, 0);
}

TEST_F(ZoneVisitsTest, TheTotalsAreTheSumsOfTheRows) {
    TLine first;
    // The first line visits West twice and turns at 2500, short of East's edge at 2640. The second
    // visits West once and East twice, standing at 3000 and then passing through towards 5000.
    // That makes the five rows expected below.
    first.Stand(30).Drive(2500).Stand(300).Drive(0).Stand(200);
    TLine second;
    second.Stand(200).Jump(3000).Stand(300).Drive(1000).Stand(30).Drive(5000);
    const std::vector<TZone> zones{CircleAt("West", 0, 200), CircleAt("East", 3000, 300)};
    std::vector<TVisitRow> all;
    TObjectVisitTotals sums;
    visits.ResetReportTotals();
    for (const TZone &zone : zones) {
        for (const TLine *line : {&first, &second}) {
            // Each line is used with both geofences, and a run writes flags into its points, so
            // every run gets a fresh copy.
            TLine copy = *line;
            const std::vector<TVisitRow> rows = Zone(copy, zone);
            TObjectVisitTotals own;
            for (const TVisitRow &row : rows) {
                own.Run += row.RUN;
                own.VisitTime += row.OUTTIME - row.INP_TIME;
                own.MoveTime += row.TOTALMOVE;
            }
            // The object's totals must match the rows of this call alone, without anything from
            // the previous line or geofence.
            EXPECT_NEAR(visits.ObjectTotals.Run, own.Run, 1e-9);
            EXPECT_NEAR(visits.ObjectTotals.VisitTime, own.VisitTime, 1e-12);
            EXPECT_NEAR(visits.ObjectTotals.MoveTime, own.MoveTime, 1e-12);
            EXPECT_NEAR(visits.ObjectTotals.StandTime, own.VisitTime - own.MoveTime, 1e-12);
            sums.Run += own.Run;
            sums.VisitTime += own.VisitTime;
            sums.MoveTime += own.MoveTime;
            all.insert(all.end(), rows.begin(), rows.end());
        }
    }
    EXPECT_GE(all.size(), 5u);
    // The report's totals were reset once before the loops and so add up all four runs.
    EXPECT_NEAR(visits.ReportTotals.Mileage, sums.Run, 1e-9);
    EXPECT_NEAR(visits.ReportTotals.VisitTime, sums.VisitTime, 1e-12);
    EXPECT_NEAR(visits.ReportTotals.MoveTime, sums.MoveTime, 1e-12);
    EXPECT_NEAR(visits.ReportTotals.StandTime, sums.VisitTime - sums.MoveTime, 1e-12);
    visits.ResetReportTotals();
    EXPECT_EQ(visits.ReportTotals.Mileage, 0);
}

// ---- through the hour loop ----

class VisitLoadingTest : public GeofenceVisitsTest {
protected:
    // The line is filled here, after lineSource was set up over the still empty line.Points, so
    // the source has to look at that same list when it is read. For this reason line must also be
    // declared before lineSource.
    VisitLoadingTest() {
        line.Stand(100).Jump(800).Drive(1200).Stand(550).Jump(2000).Stand(200);
        objects[7].MapText = QStringLiteral("Truck");
        loaded.Source = &lineSource;
        loaded.Objects = &objects;
        loaded.PeriodStart = At(0);
        loaded.PeriodEnd = At(3600);
        loaded.Hooks.NowUtc = [] { return At(0) + 10; };
        loaded.Hooks.Pump = [] {};
        loaded.CacheFolder = cache.path();
        // The folder is set but not read from, so the hours come from the source in every run.
        loaded.IgnoreCache = true;
        loaded.Hooks.Status = [this](int code, const QString &text) { statuses.emplace_back(code, text); };
        loaded.Geofences = {TSuperCP(CircleAt("A", 1000, 200))};
    }
    TLine line;
    synthetic::TTrackHours lineSource{line.Points};
    TGeofenceVisits loaded;
    QTemporaryDir cache;
    std::vector<std::pair<int, QString>> statuses;
};

TEST_F(VisitLoadingTest, TheHoursAreAnnouncedThenTheReportIsShown) {
    loaded.ReportType = vrAllVisits;
    loaded.ComputeVisits(7);
    ASSERT_EQ(loaded.Rows.size(), 1u);
    EXPECT_DOUBLE_EQ(loaded.Rows[0].INP_TIME, Local(At(100)));
    const int hours = TReportHourLoader::HourCount(At(0), At(3600));
    // One status for the start, one with the number of hours, one for each hour with its index
    // from 0 as the code, and one at the end: hours + 3.
    ASSERT_EQ(statuses.size(), std::size_t(hours + 3));
    EXPECT_EQ(statuses[0], std::make_pair(int(scStart), QStringLiteral("Loading the data of object: 'Truck'")));
    EXPECT_EQ(statuses[1], std::make_pair(int(scMaximum), QString::number(hours)));
    EXPECT_EQ(statuses[2], std::make_pair(0, QStringLiteral("Preparing the report...")));
    EXPECT_EQ(statuses.back(), std::make_pair(int(scFinishing), QStringLiteral("Display report...")));

    statuses.clear();
    loaded.ComputeZoneVisits(7, 0);
    ASSERT_EQ(loaded.Rows.size(), 1u);
    // The by-object layout also names the geofence, since the same object is loaded once for each
    // of them.
    EXPECT_EQ(statuses[0].second, "Loading the data of object: 'Truck', Geofence:A");
    EXPECT_EQ(loaded.ReportTotals.VisitTime, loaded.ObjectTotals.VisitTime);

    statuses.clear();
    // An unknown id gives no rows, no statuses and zero object totals, so nothing of object 7 from
    // the runs above remains.
    loaded.ComputeVisits(8); // not on the map
    loaded.ComputeZoneVisits(8, 0);
    EXPECT_TRUE(loaded.Rows.empty());
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(loaded.ObjectTotals.VisitTime, 0);

    loaded.Hooks.Stopped = [] { return true; };
    loaded.ComputeVisits(7);
    EXPECT_TRUE(loaded.Rows.empty()) << "a stop computes nothing";
    // A stopped run must leave the report's totals as they were, keeping what earlier objects
    // added.
    const TReportVisitTotals before = loaded.ReportTotals;
    loaded.ComputeZoneVisits(7, 0);
    EXPECT_TRUE(loaded.Rows.empty());
    EXPECT_EQ(loaded.ReportTotals.VisitTime, before.VisitTime);
}

} // namespace
