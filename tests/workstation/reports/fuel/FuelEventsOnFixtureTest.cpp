// The fixture truck's day through the reports' hour loop: the fuel report
// and the path analysis agree on its fills and drains.

#include "tests/standin/FleetTestSupport.h"
#include "tests/workstation/core/FixtureTrack.h"

#include "standin/generator/FixtureFleet.h"
#include "workstation/core/FuelHelpers.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/TrackAnalysis.h"
#include "workstation/reports/fuel/FuelEventsComputation.h"

namespace {

// Runs the fixture's track with level change smoothing switched on. The switch is global, so
// TearDown turns it off again to keep it from reaching later tests.
class FuelEventsOnFixture : public FixtureTrack {
protected:
    void SetUp() override {
        FixtureTrack::SetUp();
        FuelDeltaSmoothing = true;
    }
    void TearDown() override { FuelDeltaSmoothing = false; }
};

// A common shape for events from both sources, so that a path analysis point and a report row can
// be compared field by field.
struct Event {
    bool fill;
    TDateTime start, end;
    float litres;
};

} // namespace

// The same loaded points go through TTrackAnalysis and TFuelEventsPass, once with the truck's
// level smoothing option added and once without. The two results are first compared with each
// other, then with the times and amounts the fixture was generated from.
TEST_F(FuelEventsOnFixture, TheReportAndThePathAnalysisFindTheSameRefuelAndDrain) {
    for (const bool smoothing : {false, true}) {
        SCOPED_TRACE(smoothing);
        // A fresh record for each round, so the option added below does not carry over.
        TSMovePoint truck = ObjectRecord(Truck());
        if (smoothing)
            truck.Options |= ooLevelSmoothing;
        const Run run = Load(Truck().Id, FixtureFleet::Start(), FixtureFleet::End());
        // Guards against a nearly empty track, on which the comparisons below would mean little.
        ASSERT_GT(run.result.Points.size(), 150u);

        TTrackContainer path;
        path.ObjectId = Truck().Id;
        path.Points = run.result.Points;
        TTrackAnalysis(&truck, false).Analyse(path, FixtureFleet::Start(), FixtureFleet::End());
        std::vector<Event> analysed;
        // The path holds other kinds of interest points too; just the fuel events are taken.
        for (const TInterestPoint &e : path.Events)
            if (e.Kind == ikRefuelling || e.Kind == ikLossOfFuel)
                analysed.push_back({e.Kind == ikRefuelling, e.StartTime, e.EndTime, e.Value});

        TFuelEventsOptions options;
        options.From = FixtureFleet::Start();
        options.To = FixtureFleet::End();
        const TFuelEventsResult report = TFuelEventsPass::Run(truck, run.result.Points, options);
        std::vector<Event> reported;
        // The summary row is not an event and has no counterpart in the path analysis.
        for (const TFuelEventRow &r : report.Rows)
            if (r.FType != TFuelEventRow::Summary)
                reported.push_back({r.FType == TFuelEventRow::Refuelling, r.BeginTime, r.EndTime, r.OValue});

        // Both counts must hold before the loop and the checks below index the two lists.
        ASSERT_EQ(reported.size(), 2u);
        ASSERT_EQ(analysed.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(reported[i].fill, analysed[i].fill);
            // Times are compared exactly, since both sides work on the same points; only the
            // litres get a tolerance.
            EXPECT_EQ(reported[i].start, analysed[i].start);
            EXPECT_EQ(reported[i].end, analysed[i].end);
            EXPECT_NEAR(reported[i].litres, analysed[i].litres, 0.01);
        }
        // A start is searched back from the opening at most 6.5 minutes for a
        // fill and 8 for a drain; an event ends at the first change against
        // it once the pump has stopped, before the truck drives on (the fill)
        // or the tracker falls silent (the drain).
        EXPECT_TRUE(reported[0].fill);
        // Two litres of slack, because the amount is measured from the level readings and not
        // taken from the generator.
        EXPECT_NEAR(reported[0].litres, FixtureFleet::RefuelLitres, 2.0);
        EXPECT_LE(reported[0].start, FixtureFleet::RefuelStart());
        EXPECT_GE(reported[0].start, FixtureFleet::RefuelStart() - 6.5 * OneMinute);
        // The end must lie more than two minutes after the refuelling starts, so an event closed
        // at the first rise would fail here.
        EXPECT_GT(reported[0].end, FixtureFleet::RefuelStart() + 2 * OneMinute);
        EXPECT_LT(reported[0].end, FixtureFleet::StationDeparture());
        EXPECT_FALSE(reported[1].fill);
        EXPECT_NEAR(reported[1].litres, FixtureFleet::DrainLitres, 2.0);
        EXPECT_LE(reported[1].start, FixtureFleet::DrainStart());
        EXPECT_GE(reported[1].start, FixtureFleet::DrainStart() - 8 * OneMinute);
        EXPECT_GT(reported[1].end, FixtureFleet::DrainStart() + OneMinute);
        EXPECT_LT(reported[1].end, FixtureFleet::GapStart());
        // The fill is not counted as a loss, so the drain alone makes one.
        EXPECT_EQ(report.LossCount, 1);
        EXPECT_GT(report.MotorTime, 0);
        EXPECT_GT(report.Rows.back().Run, 10) << "km";
    }
}

// A stop raised during an hour ends the object after it, with no rows.
TEST_F(FuelEventsOnFixture, AStopWhileTheHoursLoadGivesNoRows) {
    // The computation looks the truck up by its identifier here; an object not in the set would
    // give just a zero summary row.
    const TSMovePointSet objects{{Truck().Id, ObjectRecord(Truck())}};
    TDbReportHourSource source(*trackQuery, *read);
    TFuelEventsComputation computation(source, objects);
    int pumps = 0;
    computation.Hooks.Pump = [&pumps] { ++pumps; };
    // The stop shows only while the count is exactly two, so the computation has to notice it
    // during the loading and remember it.
    computation.Hooks.Stopped = [&pumps] { return pumps == 2; };
    // A fixed clock, the day after 5 March 2024, keeps the result independent of the day the test
    // is run.
    computation.Hooks.NowUtc = [] { return EncodeDate(2024, 3, 6); };
    TFuelEventsRequest request;
    request.ObjectId = Truck().Id;
    request.From = FixtureFleet::Start();
    request.To = FixtureFleet::End();
    request.CacheRoot = cache.path();
    const TFuelEventsResult stopped = computation.ComputeObject(request);
    EXPECT_TRUE(stopped.Stopped);
    EXPECT_TRUE(stopped.Rows.empty());

    // The same computation is used again, which also shows that the earlier stop leaves nothing
    // behind.
    computation.Hooks.Stopped = [] { return false; };
    const TFuelEventsResult whole = computation.ComputeObject(request);
    EXPECT_FALSE(whole.Stopped);
    // The fill, the drain and the summary row.
    EXPECT_EQ(whole.Rows.size(), 3u);
}
