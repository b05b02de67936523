#include "tests/workstation/core/FuelEventCases.h"
#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/reports/framework/SyntheticTrack.h"

#include "workstation/core/FuelHelpers.h"
#include "workstation/reports/objectsummary/SummaryPass.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using synthetic::At;

TSMovePoint Object() {
    TSMovePoint object = synthetic::Object();
    object.MinStay = float(120 * OneSecond);
    object.MinRun = float(60 * OneSecond);
    object.FuelVol = 400;
    object.Sensors[1001].Id = 1001;
    return object;
}

TSummaryPassOptions Whole(const TTrackPointSet &points, TSummaryRules rules = TSummaryRules::Period) {
    TSummaryPassOptions options;
    options.From = points.front().REG_TIME;
    options.To = points.back().REG_TIME;
    options.Rules = rules;
    return options;
}

TSummaryValues Pass(const TSMovePoint &object, TTrackPointSet points, TSummaryRules rules = TSummaryRules::Period) {
    return RunSummaryPass(object, points, Whole(points, rules));
}

// Levels falling by `perPoint` at every point.
void Falling(TTrackPointSet &points, float from, float perPoint) {
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i].FUEL = from - perPoint * float(i);
}

class SummaryPassTest : public ::testing::Test {
protected:
    TScopedLocalZone zone_{QTimeZone(3 * 3600)};
};

} // namespace

// A movement must last longer than MIN_RUN to split the stay; a stop of
// MIN_STAY or less does not end the movement.
TEST_F(SummaryPassTest, TheLeastDurationsOfAMovementAndOfAStop) {
    for (const auto &[seconds, moves] : {std::pair{50.0, false}, {80.0, true}}) {
        SCOPED_TRACE(seconds);
        synthetic::TTrack track;
        track.Stand(300).Move(seconds).Stand(300);
        Falling(track.Points, 200, 0.1f);
        const TSummaryValues v = Pass(Object(), track.Points);
        EXPECT_EQ(v.ResultSet.MOTORRUNTIME > 0, moves);
        EXPECT_EQ(v.ResultSet.RUN > 0, moves);
        EXPECT_EQ(v.FirstMoveTime, At(300)) << "a moving point is seen either way";
        if (!moves) {
            EXPECT_NEAR(v.StayFuel, track.Points.front().FUEL - track.Points.back().FUEL, 1e-3) << "one whole stay";
        }
    }
    // Stops of 120 s (MIN_STAY) and 130 s between two drives: points every
    // 1/1024 day, so that the durations compare exactly.
    for (const auto &[stopSteps, movements] : {std::pair{2, 1}, {3, 2}}) {
        SCOPED_TRACE(stopSteps);
        const TDateTime step = 1.0 / 1024;
        TSMovePoint object = Object();
        object.MinStay = float(2 * step);
        TTrackPointSet points;
        double lon = 37.6;
        const auto add = [&](bool moving) {
            TTrackPoint &p = points.emplace_back();
            p.REG_TIME = synthetic::T0 + double(points.size()) * step;
            lon += moving ? 0.02 : 0;
            p.O_X = float(lon);
            p.O_Y = float(synthetic::Lat);
            p.O_VEL = moving ? 50 : 0;
            p.Flags = tpNavValid;
        };
        for (int i = 0; i < 3; ++i)
            add(false);
        for (int i = 0; i < 4; ++i)
            add(true);
        for (int i = 0; i < stopSteps; ++i)
            add(false);
        for (int i = 0; i < 4; ++i)
            add(true);
        for (int i = 0; i < 4; ++i)
            add(false);
        // The first movement runs from its first moving point to the stop's
        // start, the last moving point; one movement covers both drives.
        const TSummaryValues v = Pass(object, points);
        const double oneDrive = 3 * step;
        const double expected = movements == 1 ? 3 * step + stopSteps * step + 4 * step : 2 * oneDrive;
        EXPECT_NEAR(v.ResultSet.MOTORRUNTIME, expected, 1e-9);
    }
}

// A point at the time of the one before it is tested with the last speed:
// here it keeps a movement's first point, so the movement begins.
TEST_F(SummaryPassTest, APointAtTheSameTimeTakesTheLastSpeed) {
    TSMovePoint object = Object();
    object.MinRun = float(15 * OneSecond);
    TTrackPointSet points(6);
    const double seconds[] = {0, 10, 10, 20, 30, 40};
    const float recorded[] = {0, 50, 0, 50, 50, 50};
    const double metres[] = {0, 0, 0, 100, 200, 300};
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].REG_TIME = At(seconds[i]);
        points[i].O_VEL = recorded[i];
        points[i].O_X = float(37.6 + metres[i] * synthetic::MetreLon);
        points[i].O_Y = float(synthetic::Lat);
        points[i].Flags = tpNavValid;
    }
    const TSummaryValues v = Pass(object, points);
    EXPECT_NEAR(v.ResultSet.MOTORRUNTIME, 30 * OneSecond, 1e-9) << "from the second point to the last";
}

// A period that begins while the object drives: no time has passed before
// its first point, so that point stands and the movement begins at the
// second, whatever speed the first one recorded.
TEST_F(SummaryPassTest, APeriodBegunWhileDrivingMovesFromItsSecondPoint) {
    synthetic::TTrack track;
    track.Move(300).Stand(300);
    const TSummaryValues v = Pass(Object(), track.Points);
    EXPECT_NEAR(v.ResultSet.MOTORRUNTIME, 280 * OneSecond, 1e-9) << "from 10 s to the stop's start at 290 s";
}

// Neither a point without a fix nor a powerless one (voltage check on) adds
// distance, however far its position has jumped.
TEST_F(SummaryPassTest, InvalidFixesAndPowerLossAddNoDistance) {
    synthetic::TTrack clean;
    clean.Stand(100).Move(600).Stand(200);
    TSMovePoint checked = Object();
    checked.Options = ooCheckVoltage;
    const double run = Pass(checked, clean.Points).ResultSet.RUN;
    ASSERT_NEAR(run, clean.MovingMetres * 0.001, 0.01);
    for (const bool powerLoss : {false, true}) {
        SCOPED_TRACE(powerLoss);
        TTrackPointSet points = clean.Points;
        for (const std::size_t i : {std::size_t(30), std::size_t(50)}) {
            points[i].O_X += 0.5f; // some 30 km east
            if (powerLoss)
                points[i].O_POW = 5;
            else
                points[i].Flags = 0;
        }
        EXPECT_NEAR(Pass(checked, points).ResultSet.RUN, run, 0.001);
    }
}

// The counter's increases are summed; a counter that went back restarted,
// and its new reading is what it counted.
TEST_F(SummaryPassTest, ACounterThatDropsAddsItsNewReading) {
    synthetic::TTrack track;
    track.Stand(40);
    const float readings[] = {100, 150, 20, 30};
    for (std::size_t i = 0; i < 4; ++i)
        track.Points[i].O_RASH = readings[i];
    EXPECT_DOUBLE_EQ(Pass(Object(), track.Points).ResultSet.USED2, 50 + 20 + 10);
}

// A fall counts as drained when it took less than 30 minutes from its found
// start or its ends lie within 5 km; a rise always counts as filled.
TEST_F(SummaryPassTest, TheFallRuleDecidesWhatIsDrained) {
    const auto fall = [](int minutes, double km) {
        const int unchanged = minutes * 2 - 2; // points 30 s apart
        const double metres = km * 1000 / (unchanged + 2);
        std::vector<FuelEventCases::Point> points{{0, 300}};
        FuelEventCases::Repeat(points, 19, 300, metres);
        points.push_back({30, 200, metres});
        FuelEventCases::Repeat(points, unchanged, 200, metres);
        points.push_back({30, 201, metres}); // ends the fall
        FuelEventCases::Repeat(points, 3, 201, metres);
        return FuelEventCases::Points({"fall", points, {}});
    };
    const struct {
        int minutes;
        double km;
        double drained;
    } cases[] = {{40, 6, 0}, {25, 6, 99}, {40, 3, 99}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.minutes);
        SCOPED_TRACE(c.km);
        const TSummaryValues v = Pass(FuelEventCases::Object(), fall(c.minutes, c.km));
        EXPECT_FLOAT_EQ(v.ResultSet.SPENTF, c.drained);
        EXPECT_EQ(v.ResultSet.CHARGED, 0);
    }
    const TTrackPointSet rise =
        FuelEventCases::Points({"rise", {{0, 100}, {30, 100}, {1800, 170, 20000}, {30, 168}, {30, 167}, {30, 166}}, {}});
    const TSummaryValues v = Pass(FuelEventCases::Object(), rise);
    EXPECT_FLOAT_EQ(v.ResultSet.CHARGED, 66) << "over 20 km and half an hour";
}

// FTYPE follows the level sensor and the counter; without the level sensor
// no fill or drain counts.
TEST_F(SummaryPassTest, TheFuelTypeAndTheLevelSensor) {
    const TTrackPointSet points =
        FuelEventCases::Points({"fill", {{0, 100}, {30, 100}, {30, 170}, {30, 168}, {30, 167}, {30, 166}}, {}});
    const struct {
        bool sensor;
        int counter;
        int type;
    } cases[] = {{false, 0, 0}, {true, 0, 1}, {true, 1, 2}, {false, 1, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        TSMovePoint object = FuelEventCases::Object();
        object.FullProvider = c.counter;
        if (!c.sensor)
            object.Sensors.clear();
        const TSummaryRow row = Pass(object, points).ResultSet;
        EXPECT_EQ(row.FTYPE, c.type);
        EXPECT_FLOAT_EQ(row.CHARGED, c.sensor ? 66 : 0);
        EXPECT_EQ(row.SPENTF, 0);
    }
}

// One point gives the zero row with the tank volume and the month's norm.
TEST_F(SummaryPassTest, OnePointGivesZerosWithTheVolumeAndTheNorm) {
    synthetic::TTrack track;
    track.Stand(10);
    TSMovePoint object = Object();
    object.FullProvider = 1;
    TTrackPointSet points = track.Points;
    TSummaryPassOptions options;
    options.From = At(0);
    options.To = At(3600);
    const TSummaryValues v = RunSummaryPass(object, points, options);
    TSummaryRow expected;
    expected.FUELVOL = 400;
    expected.NORM = 100.0 * NormForMonth(object, 3, false);
    ASSERT_GT(expected.NORM, 0);
    EXPECT_EQ(v.ResultSet, expected);
}

// The consumption per 100 km needs a run over 5 km.
TEST_F(SummaryPassTest, TheConsumptionPer100KmNeedsARunOver5Km) {
    synthetic::TTrack track;
    track.Stand(100).Move(600).Stand(200);
    Falling(track.Points, 300, 0.05f);
    const double metres = Pass(Object(), track.Points).ResultSet.RUN * 1000;
    for (const auto &[km, rated] : {std::pair{4.99, false}, {5.01, true}}) {
        SCOPED_TRACE(km);
        TSMovePoint object = Object();
        object.OdoCoeff = float(km * 1000 / metres);
        const TSummaryRow row = Pass(object, track.Points).ResultSet;
        ASSERT_NEAR(row.RUN, km, 0.001);
        ASSERT_GT(row.USEDONRUN, 0);
        EXPECT_EQ(row.RASH_ON100 > 0, rated);
        if (rated) {
            EXPECT_NEAR(row.RASH_ON100, 100 * row.USEDONRUN / row.RUN, 1e-9);
        }
    }
}

// The fuel used splits into the movements' and the stays' share; when the
// stays' balance exceeds what was used, the movements' balance is taken
// instead, and when that too exceeds it, neither share is known.
TEST_F(SummaryPassTest, TheSplitOfTheFuelUsedFallsBackToTheMovements) {
    const struct {
        const char *name;
        float stay, move, after; // level changes: the first stay, the drive, the last stay
        double onRun, onStay;
    } cases[] = {
        {"as measured", -10, -8, -2, 8, 12},            // used 20, stays 12
        {"the movement's balance", -10, 5, 0, 0, 5},    // used 5, stays 10, drive 0
        {"neither", -10, -10, 15, 0, 0},                // used 5, stays 10, drive 10
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        synthetic::TTrack track;
        track.Stand(600);
        const std::size_t driveFrom = track.Points.size();
        track.Move(600);
        const std::size_t driveTo = track.Points.size();
        track.Stand(600);
        float level = 200;
        for (std::size_t i = 0; i < track.Points.size(); ++i) {
            const float change = i < driveFrom ? c.stay : i < driveTo ? c.move : c.after;
            const std::size_t length = i < driveFrom ? driveFrom : i < driveTo ? driveTo - driveFrom : 60;
            if (i > 0)
                level += change / float(length);
            track.Points[i].FUEL = level;
        }
        const TSummaryRow row = Pass(Object(), track.Points).ResultSet;
        EXPECT_NEAR(row.USEDONRUN, c.onRun, 0.3);
        EXPECT_NEAR(row.USEDONSTAY, c.onStay, 0.3);
    }
}

// An engine that ran for less than the movement took: the period raises it
// to the movement time, the day keeps it and only zeroes its time standing.
TEST_F(SummaryPassTest, AnEngineTimeBelowTheMovementTime) {
    synthetic::TTrack track;
    track.Stand(600).Move(600).Stand(600);
    for (TTrackPoint &p : track.Points)
        p.O_POW = 0;
    for (const TSummaryRules rules : {TSummaryRules::Period, TSummaryRules::Day}) {
        const bool day = rules == TSummaryRules::Day;
        SCOPED_TRACE(day);
        const TSummaryValues v = Pass(Object(), track.Points, rules);
        const TSummaryRow &row = v.ResultSet;
        const double period = track.Points.back().REG_TIME - track.Points.front().REG_TIME;
        ASSERT_GT(row.MOTORRUNTIME, 0);
        EXPECT_EQ(row.MOTORONTIMESTAY, 0);
        EXPECT_DOUBLE_EQ(v.EngineOnTime, day ? 0 : row.MOTORRUNTIME);
        EXPECT_DOUBLE_EQ(row.MOTOROFFTIMESTAY, day ? period : period - row.MOTORRUNTIME);
        EXPECT_NEAR(row.MOVETIME_PROC + row.ONTIME_PROC + row.OFFTIME_PROC, 100, 1e-9);
        // Averaged over the points the movement handled, its closing stop included.
        EXPECT_EQ(v.AverageSpeed == 0, !day);
        EXPECT_LT(v.AverageSpeed, 36);
        EXPECT_GT(v.AverageSpeed, day ? 25 : -1);
    }
}

// A step counts at most four minutes of engine and unit time.
TEST_F(SummaryPassTest, EngineAndUnitStepsAreCappedAtFourMinutes) {
    for (const auto &[minutes, counted] : {std::pair{10, 4}, {3, 3}}) {
        SCOPED_TRACE(minutes);
        TTrackPointSet points =
            FuelEventCases::Points({"engine", {{0, 100}, {minutes * 60.0, 100}, {30, 100}}, {}});
        for (TTrackPoint &p : points) {
            p.O_POW = 13;
            p.Digital[1] = 1;
        }
        points[0].O_POW = 0;
        const TSummaryValues v = Pass(Object(), points);
        EXPECT_NEAR(v.EngineOnTime, (counted + 0.5) * OneMinute, 1e-9);
        EXPECT_NEAR(v.Unit2Time, (counted + 0.5) * OneMinute, 1e-9);
        EXPECT_EQ(v.Unit1Time, 0);
        EXPECT_NEAR(v.FuelPerEngineHour, 0, 1e-9);
    }
}

// The balance of an interval: its first level minus its last, with the
// fills and drains inside added back and taken off for a stay only.
TEST_F(SummaryPassTest, TheFuelBalanceOfAStayAndOfAMovement) {
    const TSMovePoint object = FuelEventCases::Object();
    // The fill of 40 l ends at 160 l, where its smoothed change turns negative.
    const TTrackPointSet points = FuelEventCases::Points(
        {"fill", {{0, 120}, {30, 120}, {30, 120}, {30, 180}, {30, 160}, {30, 159}, {30, 158}, {30, 157}}, {}});
    const TDateTime from = points.front().REG_TIME, to = points.back().REG_TIME;
    EXPECT_FLOAT_EQ(ComputeFuelBalance(points, object, from, to, false), 3) << "120 - 157 + 40";
    EXPECT_EQ(ComputeFuelBalance(points, object, from, to, true), 0) << "120 - 157, no less than 0";
    // Both ends are inside; a single point gives nothing.
    const TTrackPointSet falling = FuelEventCases::Points({"fall", {{0, 120}, {30, 119}, {30, 117}, {30, 114}}, {}});
    EXPECT_FLOAT_EQ(ComputeFuelBalance(falling, object, falling[0].REG_TIME, falling[3].REG_TIME, true), 6);
    EXPECT_FLOAT_EQ(ComputeFuelBalance(falling, object, falling[1].REG_TIME, falling[2].REG_TIME, true), 2);
    EXPECT_EQ(ComputeFuelBalance(falling, object, falling[1].REG_TIME, falling[1].REG_TIME, true), 0);
    EXPECT_EQ(ComputeFuelBalance(std::span(falling).first(1), object, from, to, false), 0);
}

// With level smoothing the pass smooths the points once; the balances read
// them as they are, so their order or repetition changes nothing.
TEST_F(SummaryPassTest, BalancesNeitherSmoothAgainNorDependOnTheirOrder) {
    synthetic::TTrack track;
    track.Stand(600).Move(900).Stand(600).Move(300).Stand(300);
    for (std::size_t i = 0; i < track.Points.size(); ++i)
        track.Points[i].FUEL = 250 - 0.02f * float(i) + ((i % 3) ? 1.5f : -2.0f);
    TSMovePoint object = Object();
    object.Options = ooLevelSmoothing;
    TTrackPointSet points = track.Points;
    const TSummaryValues first = RunSummaryPass(object, points, Whole(track.Points));
    const TTrackPointSet smoothed = points;
    ASSERT_NE(smoothed[5].FUEL, track.Points[5].FUEL);
    std::vector<std::pair<TDateTime, TDateTime>> intervals;
    for (std::size_t i = 0; i + 40 < points.size(); i += 37)
        intervals.emplace_back(points[i].REG_TIME, points[i + 40].REG_TIME);
    std::vector<float> forward, backward;
    for (const auto &[from, to] : intervals)
        forward.push_back(ComputeFuelBalance(points, object, from, to, false));
    for (auto it = intervals.rbegin(); it != intervals.rend(); ++it)
        backward.insert(backward.begin(), ComputeFuelBalance(points, object, it->first, it->second, false));
    EXPECT_EQ(forward, backward);
    for (std::size_t i = 0; i < points.size(); ++i)
        ASSERT_EQ(points[i].FUEL, smoothed[i].FUEL) << i;
    // The same track again gives the same row and shares.
    TTrackPointSet again = track.Points;
    const TSummaryValues second = RunSummaryPass(object, again, Whole(track.Points));
    EXPECT_EQ(second.ResultSet, first.ResultSet);
    EXPECT_EQ(second.StayFuel, first.StayFuel);
    EXPECT_GT(first.StayFuel, 0);
}

// Each point leaves the phase it closed in on its standing flag: set in a
// stay, clear in a movement, from the point that confirmed the movement to
// the one before the point that confirmed the stop.
TEST_F(SummaryPassTest, PointsCarryThePhaseTheyClosedIn) {
    synthetic::TTrack track;
    track.Stand(300).Move(200).Stand(300);
    for (TTrackPoint &p : track.Points)
        p.Flags |= tpStanding; // what a stale flag would keep
    track.Points[2].Flags &= quint16(~tpStanding);
    const TSMovePoint object = Object();
    RunSummaryPass(object, track.Points, Whole(track.Points));
    for (const TTrackPoint &p : track.Points) {
        const double second = std::round((p.REG_TIME - synthetic::T0) / OneSecond);
        // The movement starts at 300 s and is confirmed past MIN_RUN (60 s) at
        // 370 s; its stop starts at the last moving point (490 s) and is
        // confirmed past MIN_STAY (120 s) at 620 s.
        const bool moving = second >= 370 && second < 620;
        EXPECT_EQ((p.Flags & tpStanding) == 0, moving) << second;
        EXPECT_TRUE(p.Flags & tpNavValid) << "the other flags are kept";
    }
}
