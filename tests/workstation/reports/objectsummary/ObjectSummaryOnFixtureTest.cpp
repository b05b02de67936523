// The fixture fleet's morning through the reports' hour loop over the
// embedded engine: the summary's figures against what the generator did.

#include "tests/standin/FleetTestSupport.h"
#include "tests/workstation/core/FixtureTrack.h"
#include "tests/workstation/core/ScopedLocalZone.h"

#include "standin/generator/FixtureFleet.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/reports/objectsummary/ObjectSummary.h"

namespace {

class SummaryOnFixture : public FixtureTrack {
protected:
    // The summary of one fixture object over the morning, with the statements
    // it sent; the read transaction is committed after it.
    struct Result {
        TSummaryValues values;
        bool hasRow = false;
        bool stopped = false;
        int trackStatements = 0;
    };
    Result Summarise(int index, TDateTime from, TDateTime to, int stopAtPump = -1) {
        const FleetObject &fleetObject = Model().Catalogue().Objects[std::size_t(index)];
        const TSMovePoint object = ObjectRecord(fleetObject);
        TDbReportHourSource source(*trackQuery, *read);
        TObjectSummary summary(source);
        summary.Hooks.NowUtc = [] { return EncodeDate(2024, 3, 6); };
        int pumps = 0;
        summary.Hooks.Pump = [&pumps] { ++pumps; };
        summary.Hooks.Stopped = [&pumps, stopAtPump] { return pumps == stopAtPump; };
        TObjectSummaryRequest request;
        request.ObjectId = fleetObject.Id;
        request.From = from;
        request.To = to;
        request.CacheRoot = cache.path();
        const int before = trackStatements;
        summary.LoadObjectSummary(&object, request);
        EXPECT_FALSE(read->Active()) << "committed after the object";
        EXPECT_FALSE(trackQuery->Active()) << "the cursor is closed";
        return {summary, summary.HasRow, summary.Stopped, trackStatements - before};
    }
    Result Morning(int index) { return Summarise(index, FixtureFleet::Start(), FixtureFleet::End()); }

    TScopedLocalZone zone_{QTimeZone(3 * 3600)};
};

double Sum(const std::vector<FleetEvent> &events, const std::function<double(const FleetEvent &)> &value) {
    double sum = 0;
    for (const FleetEvent &e : events)
        sum += value(e);
    return sum;
}

} // namespace

TEST_F(SummaryOnFixture, TheTrucksMorning) {
    const Result truck = Morning(FixtureFleet::TruckIndex);
    ASSERT_TRUE(truck.hasRow);
    const TSummaryRow &row = truck.values.ResultSet;
    EXPECT_EQ(row.FTYPE, 1);
    EXPECT_NEAR(row.CHARGED, FixtureFleet::RefuelLitres, 2.0);
    EXPECT_NEAR(row.SPENTF, FixtureFleet::DrainLitres, 2.0);
    EXPECT_NEAR(row.USED, row.FROMLEV - row.TOLEV + row.CHARGED - row.SPENTF, 1e-3);
    EXPECT_NEAR(row.USEDONRUN + row.USEDONSTAY, row.USED, 1e-3);

    const std::vector<FleetEvent> trips = EventsOf(Model().Track(FixtureFleet::TruckIndex), FleetEventKind::Trip);
    const double km = Sum(trips, [](const FleetEvent &e) { return e.Value; }) / 1000;
    const double driving = Sum(trips, [](const FleetEvent &e) { return e.End - e.Start; });
    EXPECT_NEAR(row.RUN, km, km * 0.02);
    EXPECT_NEAR(row.MOTORRUNTIME, driving, driving * 0.02);
    EXPECT_NEAR(row.MOTORRUNTIME + row.MOTORONTIMESTAY + row.MOTOROFFTIMESTAY, 6 * OneHour, 1e-9);
    EXPECT_GT(truck.values.MaxSpeed, 20);
    EXPECT_GT(truck.values.FirstMoveTime, FixtureFleet::DepotDeparture());
    EXPECT_LT(truck.values.FirstMoveTime, FixtureFleet::DepotDeparture() + 3 * OneMinute);
}

// The tracker's half hour of silence counts four minutes of engine time
// (the parked truck's supply stays above 0.8 times its reference, so the
// engine counts as running on both sides of it).
TEST_F(SummaryOnFixture, TheSilenceCountsFourMinutesOfEngineTime) {
    const int truck = FixtureFleet::TruckIndex;
    const TDateTime before = FixtureFleet::GapStart() - 5 * OneMinute;
    const TDateTime end = FixtureFleet::GapEnd() + OneMinute;
    const Result lead = Summarise(truck, before, FixtureFleet::GapStart());
    const Result across = Summarise(truck, before, end);
    const Result after = Summarise(truck, FixtureFleet::GapEnd(), end);
    EXPECT_GT(lead.values.EngineOnTime, 4 * OneMinute) << "the engine ran before the silence";
    EXPECT_NEAR(across.values.EngineOnTime - lead.values.EngineOnTime - after.values.EngineOnTime, 4 * OneMinute,
                0.5 * OneMinute);
}

TEST_F(SummaryOnFixture, TheStationaryAndTheSilentObjects) {
    const Result stationary = Morning(FixtureFleet::StationaryIndex);
    ASSERT_TRUE(stationary.hasRow);
    EXPECT_EQ(stationary.values.ResultSet.RUN, 0);
    EXPECT_EQ(stationary.values.ResultSet.MOTORRUNTIME, 0);
    EXPECT_EQ(stationary.values.FirstMoveTime, 0);
    EXPECT_NE(stationary.values.ResultSet.FROMLEV + stationary.values.ResultSet.MOTOROFFTIMESTAY, 0);

    const Result silent = Morning(FixtureFleet::SilentIndex);
    ASSERT_TRUE(silent.hasRow);
    TSummaryRow zero;
    zero.FUELVOL = silent.values.ResultSet.FUELVOL;
    zero.NORM = silent.values.ResultSet.NORM;
    EXPECT_EQ(silent.values.ResultSet, zero);
}

// The ended hours are stored: a second run asks the server nothing and
// gives the same row.
TEST_F(SummaryOnFixture, ASecondRunReadsTheCacheAndGivesTheSameRow) {
    const Result first = Morning(FixtureFleet::TruckIndex);
    const Result second = Morning(FixtureFleet::TruckIndex);
    EXPECT_EQ(first.trackStatements, 1) << "the morning's hours in one request";
    EXPECT_EQ(second.trackStatements, 0);
    EXPECT_EQ(second.values.ResultSet, first.values.ResultSet);
    EXPECT_EQ(second.values.EngineOnTime, first.values.EngineOnTime);
}

// A stop raised during the second hour ends the object after it: no row,
// the cursor closed and the read transaction committed.
TEST_F(SummaryOnFixture, AStopDuringAnHourGivesNoRow) {
    const Result stopped = Summarise(FixtureFleet::TruckIndex, FixtureFleet::Start(), FixtureFleet::End(), 2);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.hasRow);
    EXPECT_EQ(stopped.trackStatements, 1) << "the period was one request";
}
