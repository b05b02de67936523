#include "tests/workstation/core/FuelEventCases.h"
#include "tests/workstation/reports/framework/SyntheticTrack.h"

#include "workstation/core/FuelHelpers.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/reports/fuel/FuelEventsComputation.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    int type;
    TDateTime begin, end;
    float litres;

    bool operator==(const Row &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Row &r) {
    return out << "type " << r.type << ", " << r.litres << " l from " << (r.begin - FuelEventCases::Start) * 86400
               << " s to " << (r.end - FuelEventCases::Start) * 86400 << " s";
}

std::vector<Row> EventRows(const TFuelEventsResult &result) {
    std::vector<Row> rows;
    for (const TFuelEventRow &r : result.Rows)
        if (r.FType != TFuelEventRow::Summary)
            rows.push_back({r.FType, r.BeginTime, r.EndTime, r.OValue});
    return rows;
}

TFuelEventsOptions Period(const TTrackPointSet &points, int system = 0) {
    TFuelEventsOptions options;
    options.From = points.empty() ? synthetic::T0 : points.front().REG_TIME;
    options.To = points.empty() ? synthetic::T0 + 1 : points.back().REG_TIME;
    options.FuelSystem = system;
    return options;
}

class FuelEventsPassTest : public ::testing::Test {
protected:
    void SetUp() override { FuelDeltaSmoothing = true; }
    void TearDown() override { FuelDeltaSmoothing = false; }
};

// A source that must not be asked.
class TNoHours : public TReportHourSource {
public:
    void BeginObject(quint64) override { ADD_FAILURE() << "asked the server"; }
    void FetchHour(qint64, std::vector<TTrackCacheRec> &) override {}
    void EndObject() override {}
};

} // namespace

// The report finds the fills and drains the path analysis finds, on the
// same tracks.
TEST_F(FuelEventsPassTest, TheReportFindsTheLevelMachinesEvents) {
    const TSMovePoint object = FuelEventCases::Object();
    for (const FuelEventCases::Case &c : FuelEventCases::All()) {
        SCOPED_TRACE(c.Name);
        const TTrackPointSet points = FuelEventCases::Points(c);
        std::vector<Row> expected;
        for (const FuelEventCases::Event &e : c.Events)
            if (e.Counts)
                expected.push_back({e.Fill ? TFuelEventRow::Refuelling : TFuelEventRow::Loss, points[e.Start].REG_TIME,
                                    points[e.End].REG_TIME, std::fabs(points[e.End].FUEL - points[e.Start].FUEL)});
        TFuelEventsOptions options = Period(points);
        options.From = FuelEventCases::Start;
        const TFuelEventsResult result = TFuelEventsPass::Run(object, points, options);
        EXPECT_EQ(EventRows(result), expected);
        EXPECT_EQ(result.LossCount, int(std::count_if(expected.begin(), expected.end(),
                                                        [](const Row &r) { return r.type == TFuelEventRow::Loss; })));
    }
}

// The second system reads FUEL_2, its level sensor 2001 and its own limits.
TEST_F(FuelEventsPassTest, TheSecondSystemReadsItsOwnLevelSensorAndLimits) {
    FuelDeltaSmoothing = false;
    TSMovePoint object;
    object.Sensors[2001].Id = 2001;
    object.DeltaFuelPlus = 500;
    object.DeltaFuelPlus2 = 30;
    synthetic::TTrack track;
    track.Stand(120);
    const float second[] = {100, 100, 140, 140, 141, 138};
    for (std::size_t i = 0; i < track.Points.size(); ++i) {
        track.Points[i].FUEL_2 = second[std::min<std::size_t>(i, 5)];
        track.Points[i].FUEL = 50 + 100 * float(i % 2);   // the first tank's wild swings
    }
    const TFuelEventsResult second2 = TFuelEventsPass::Run(object, track.Points, Period(track.Points, 1));
    EXPECT_TRUE(second2.HasLevelSensor);
    ASSERT_EQ(EventRows(second2).size(), 1u);
    EXPECT_EQ(EventRows(second2)[0].type, TFuelEventRow::Refuelling);
    EXPECT_FLOAT_EQ(second2.Rows[0].FromLev, 100);
    EXPECT_FLOAT_EQ(second2.Rows[0].ToLev, 138);

    const TFuelEventsResult first = TFuelEventsPass::Run(object, track.Points, Period(track.Points, 0));
    EXPECT_FALSE(first.HasLevelSensor);
    EXPECT_TRUE(EventRows(first).empty());
    ASSERT_EQ(first.Rows.size(), 1u);
    EXPECT_FLOAT_EQ(first.Rows[0].FromLev, 50);
}

// With the object's option, an event whose ends both lie in a movement is
// skipped and counted; without it, it is a row.
TEST_F(FuelEventsPassTest, EventsWithinAMovementAreSkippedWhenTheObjectSaysSo) {
    synthetic::TTrack track;
    track.Stand(60).Move(600);
    // A fill big enough to pass the limit of 50 l as the quarter that the
    // change smoother keeps of a change while moving, then driving on.
    const std::size_t jump = track.Points.size() - 20;
    for (std::size_t i = jump; i < track.Points.size(); ++i)
        track.Points[i].FUEL = 400 - 0.05f * float(i - jump);
    for (const bool filter : {false, true}) {
        SCOPED_TRACE(filter);
        TSMovePoint object = FuelEventCases::Object();
        object.Options = filter ? ooFilterMovingFuelEvents : 0;
        const TFuelEventsResult result = TFuelEventsPass::Run(object, track.Points, Period(track.Points));
        EXPECT_EQ(result.FilterMovingEvents, filter);
        EXPECT_EQ(EventRows(result).size(), filter ? 0u : 1u);
        EXPECT_EQ(result.SkippedEvents, filter ? 1 : 0);
    }
}

// Without the level sensor only the summary row comes, but the engine time,
// the counter (restarted from 1500 to 20: +20) and the balances still count.
TEST_F(FuelEventsPassTest, WithoutTheLevelSensorOnlyTheSummaryRowAndTheTotalsStill) {
    synthetic::TTrack track;
    track.Stand(300);
    const float counter[] = {1000, 1500, 20, 25};
    for (std::size_t i = 0; i < track.Points.size(); ++i) {
        track.Points[i].O_RASH = counter[std::min<std::size_t>(i, 3)];
        track.Points[i].FUEL = i < 10 ? 100 : 200;
    }
    TSMovePoint object = FuelEventCases::Object();
    object.Sensors.clear();
    const TFuelEventsResult result = TFuelEventsPass::Run(object, track.Points, Period(track.Points));
    ASSERT_EQ(result.Rows.size(), 1u);
    EXPECT_EQ(result.Rows[0].FType, TFuelEventRow::Summary);
    EXPECT_FLOAT_EQ(result.Rows[0].FromLev, 100);
    EXPECT_FLOAT_EQ(result.Rows[0].ToLev, 200);
    EXPECT_DOUBLE_EQ(result.CounterTotal, 500 + 20 + 5);
    EXPECT_NEAR(result.MotorTime, 290 * OneSecond, 1e-9);
}

TEST_F(FuelEventsPassTest, AOnePointTrackAndAnOpenEventGiveNoEventRows) {
    synthetic::TTrack one;
    one.Stand(10);
    const TFuelEventsResult single = TFuelEventsPass::Run(FuelEventCases::Object(), one.Points, Period(one.Points));
    ASSERT_EQ(single.Rows.size(), 1u);
    EXPECT_EQ(single.Rows[0].FromLev, 0);
    EXPECT_EQ(single.Rows[0].ToLev, 0);
    EXPECT_EQ(single.Rows[0].MotorTime, 0);

    const TTrackPointSet open = FuelEventCases::Points({"open", {{0, 100}, {30, 100}, {30, 170}, {30, 180}}, {}});
    const TFuelEventsResult result = TFuelEventsPass::Run(FuelEventCases::Object(), open, Period(open));
    EXPECT_TRUE(EventRows(result).empty());
    EXPECT_FLOAT_EQ(result.Rows.back().ToLev, 180);
}

// A fill in a stay is added back into the stay's fuel; in a movement the
// fuel is the plain level drop.
TEST_F(FuelEventsPassTest, AFillInAStayCountsAndOneInAMovementDoesNot) {
    synthetic::TTrack track;
    track.Stand(600).Move(600);
    for (std::size_t i = 0; i < track.Points.size(); ++i) {
        TTrackPoint &p = track.Points[i];
        const double second = (p.REG_TIME - synthetic::T0) * 86400;
        if (second < 200)
            p.FUEL = 100;
        else if (second < 590)
            p.FUEL = 200 - float(second - 200) / 100;   // filled, then standing burns a little
        else if (second < 900)
            p.FUEL = 195 - float(second - 590) / 100;
        else
            p.FUEL = 495 - float(second - 900) / 1000;  // a fill while driving, past the smoothed limit
    }
    const TFuelEventsResult result = TFuelEventsPass::Run(FuelEventCases::Object(), track.Points, Period(track.Points));
    const std::vector<Row> rows = EventRows(result);
    ASSERT_EQ(rows.size(), 2u);
    // The stay: 100 l, filled to 200 l, left with 194.9 l; the movement rose
    // by a fill of 300 l, so its plain level drop is none.
    EXPECT_GT(result.StaySpent, 3);
    EXPECT_LT(result.StaySpent, 7);
    EXPECT_EQ(result.MoveSpent, 0);
}

// A period that begins while the object drives: its first point stands, so
// the movement's fuel runs from the second point.
TEST_F(FuelEventsPassTest, APeriodBegunWhileDrivingMovesFromItsSecondPoint) {
    synthetic::TTrack track;
    track.Move(300).Stand(600);
    for (std::size_t i = 0; i < track.Points.size(); ++i)
        track.Points[i].FUEL = 100 - 0.1f * float(std::min<std::size_t>(i, 29));
    const TFuelEventsResult result = TFuelEventsPass::Run(FuelEventCases::Object(), track.Points, Period(track.Points));
    EXPECT_NEAR(result.MoveSpent, 2.8, 1e-3) << "10 s to 290 s";
}

// The report smooths every level change, whoever opened it: the switch the
// path analysis reads, which only the main window sets, changes nothing. A
// standing fill of 70 l passes the limit of 50 l; the same fill while
// driving keeps a quarter of its change and does not.
TEST_F(FuelEventsPassTest, TheFiguresDoNotHangOnThePathAnalysisSwitch) {
    synthetic::TTrack track;
    track.Stand(600).Move(600);
    for (std::size_t i = 0; i < track.Points.size(); ++i) {
        const double second = (track.Points[i].REG_TIME - synthetic::T0) * 86400;
        track.Points[i].FUEL = float(100 + (second >= 200 ? 70 : 0) + (second >= 900 ? 70 : 0) - second / 1000);
    }
    for (const bool smoothing : {false, true}) {
        SCOPED_TRACE(smoothing);
        FuelDeltaSmoothing = smoothing;
        const std::vector<Row> rows =
            EventRows(TFuelEventsPass::Run(FuelEventCases::Object(), track.Points, Period(track.Points)));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_LE(rows[0].begin, synthetic::At(200)) << "the standing fill";
        EXPECT_NEAR(rows[0].litres, 70, 1);
    }
}

// A step counts at most four minutes of engine time; a ten-minute gap gets a
// copy of the point before it halfway, so it counts twice four minutes.
TEST_F(FuelEventsPassTest, EngineStepsAreCappedAtFourMinutes) {
    for (const auto &[minutes, engine] : {std::pair{5, 4}, {10, 8}, {3, 3}}) {
        SCOPED_TRACE(minutes);
        const TTrackPointSet points =
            FuelEventCases::Points({"engine", {{0, 100}, {minutes * 60.0, 100}}, {}});
        TTrackPointSet powered = points;
        for (TTrackPoint &p : powered)
            p.O_POW = 13;
        const TFuelEventsResult result =
            TFuelEventsPass::Run(FuelEventCases::Object(), powered, Period(powered));
        EXPECT_NEAR(result.MotorTime, engine * OneMinute, 1e-9);
        EXPECT_DOUBLE_EQ(result.Rows.back().MotorTime, result.MotorTime);
    }
}

TEST_F(FuelEventsPassTest, TheBarLabelAndTheValidityOfAnEvent) {
    EXPECT_TRUE(TFuelEventsPass::ChartLabel(EncodeDate(2024, 3, 5) + EncodeTime(10, 15, 0), 35)
                    .startsWith(QStringLiteral("35")));
    TTrackPoint start, end;
    start.Flags = end.Flags = tpNavValid | tpStanding;
    start.O_X = 37.6f;
    end.O_X = 37.6f + 0.01f;   // about 630 m
    start.O_Y = end.O_Y = 55.75f;
    start.REG_TIME = synthetic::T0;
    end.REG_TIME = synthetic::T0 + OneHour;   // 15 km a day
    EXPECT_FALSE(TFuelEventsPass::IsEventValid(start, end));
    end.REG_TIME = synthetic::T0 + 5;         // five days: 0.13 km a day
    EXPECT_TRUE(TFuelEventsPass::IsEventValid(start, end));
    end.Flags = tpNavValid;
    EXPECT_TRUE(TFuelEventsPass::IsEventValid(start, end)) << "one end standing";
    start.Flags = tpNavValid;
    EXPECT_FALSE(TFuelEventsPass::IsEventValid(start, end)) << "both in a movement";
}

// Every value starts afresh: an object the map does not hold, after one with
// events, gives a zero summary row and asks the server nothing.
TEST_F(FuelEventsPassTest, AMissingObjectGivesAZeroSummaryRow) {
    TNoHours source;
    const TSMovePointSet objects;
    TFuelEventsComputation computation(source, objects);
    TFuelEventsRequest request;
    request.ObjectId = 77;
    const TFuelEventsResult result = computation.ComputeObject(request);
    ASSERT_EQ(result.Rows.size(), 1u);
    EXPECT_EQ(result.Rows[0].FType, TFuelEventRow::Summary);
    EXPECT_EQ(result.Rows[0].FromLev, 0);
    EXPECT_EQ(result.SkippedEvents, 0);
    EXPECT_TRUE(result.Points.empty());
}
