// The workload report's rows over the fixture fleet's database, against the
// loading report and the trips split.

#include "tests/standin/FleetTestSupport.h"
#include "tests/workstation/core/FixtureTrack.h"

#include "standin/generator/FixtureFleet.h"
#include "tests/workstation/core/ScopedLocalZone.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/trips/TripParkingSplit.h"
#include "workstation/reports/workload/WorkloadComputation.h"

#include <cmath>

namespace {

// Holds copies, so a row stays readable after the computation has moved on to the next record.
struct ComputedRow {
    TDateTime date;
    QString name;
    TObjectDayRow row;
};

class WorkloadOnFixture : public FixtureTrack {
protected:
    // The base SetUp goes first because it supplies trackQuery and read, which are dereferenced
    // here, and the object map is filled before the computation is built on it. The three days
    // from 4 to 6 March with four objects make twelve records.
    void SetUp() override {
        FixtureTrack::SetUp();
        for (const FleetObject &object : Model().Catalogue().Objects) {
            objects_[object.Id] = ObjectRecord(object);
            everyObject_.push_back({object.Id, object.Name});
        }
        source_ = std::make_unique<TDbReportHourSource>(*trackQuery, *read);
        workload_ = std::make_unique<TWorkloadComputation>(*source_, objects_);
        workload_->Period = TWorkloadPeriod::FromDates(EncodeDate(2024, 3, 4), EncodeDate(2024, 3, 6));
        workload_->CacheFolder = cache.path();
        workload_->NowLocal = [] { return EncodeDate(2024, 3, 10); };
        // The computation runs without handling events between its steps.
        workload_->Hooks.Pump = [] {};
    }

    // Computes the records in order and copies each one out before the next Compute. After it
    // returns, workload_ still holds this group's totals and minute bars, until another call
    // begins a new group; tests that need them longer copy them first.
    std::vector<ComputedRow> Group(const QString &name, std::vector<TWorkloadObject> objects) {
        workload_->BeginGroup(name, std::move(objects));
        std::vector<ComputedRow> rows;
        for (int r = 0; r < workload_->RecordCount(); ++r) {
            workload_->Compute(r);
            rows.push_back({workload_->RecordDate(r), workload_->RecordName(r), workload_->Row()});
        }
        return rows;
    }

    // Times are fractions of a day, so a day with the engine off throughout reads 1 and 100
    // percent, with no work counted in any hour.
    static void ExpectAllEngineOff(const ComputedRow &row) {
        SCOPED_TRACE(row.name.toStdString() + ' ' + std::to_string(row.date));
        EXPECT_EQ(row.row.RowMoving, 0);
        EXPECT_EQ(row.row.RowStayOn, 0);
        EXPECT_NEAR(row.row.RowStayOff, 1, 1e-9);
        EXPECT_NEAR(row.row.RowStayOffPct, 100, 1e-9);
        for (int count : row.row.HourCounts)
            EXPECT_EQ(count, 0);
    }

    // Adds the rows up with the same Add into a fresh total, so this checks which rows reached the
    // group's totals, each once and none from another group, rather than the adding itself.
    static void ExpectTotalsOf(const TWorkloadTotals &totals, const std::vector<ComputedRow> &rows) {
        TWorkloadTotals sums;
        for (const ComputedRow &row : rows)
            sums.Add(row.row);
        EXPECT_NEAR(totals.TotalMoving, sums.TotalMoving, 1e-9);
        EXPECT_NEAR(totals.TotalStayOn, sums.TotalStayOn, 1e-9);
        EXPECT_NEAR(totals.TotalStayOff, sums.TotalStayOff, 1e-9);
        EXPECT_NEAR(totals.TotalRun, sums.TotalRun, 1e-6);
        EXPECT_EQ(totals.GroupMinuteSums, sums.GroupMinuteSums);
    }

    // Members are destroyed in reverse order, so the computation goes before the source and the
    // object map it was built on.
    TSMovePointSet objects_;
    std::vector<TWorkloadObject> everyObject_;
    std::unique_ptr<TDbReportHourSource> source_;
    std::unique_ptr<TWorkloadComputation> workload_;

private:
    // Made with the fixture, before SetUp runs. With UTC as the local zone a local midnight equals
    // the UTC one, which lets the tests subtract plain dates from track times.
    TScopedLocalZone zone_{QTimeZone::utc()};
};

TEST_F(WorkloadOnFixture, TheFleetsRowsAgreeWithTheLoadingReportAndTheTrips) {
    const std::vector<ComputedRow> rows = Group(QStringLiteral("Fleet"), everyObject_);
    // Three days of four objects, day by day: record 6 is 6 / 4 = 1, the 5 March, and 6 % 4 = 2,
    // the third object.
    ASSERT_EQ(rows.size(), 12u);
    const std::size_t truckRow = 4 + FixtureFleet::TruckIndex; // 5 March, the truck
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].date, EncodeDate(2024, 3, 4 + int(i / 4)));
        EXPECT_EQ(rows[i].name, everyObject_[i % 4].Name);
        // Only 5 March has work, and the silent object has none even then. The other objects' rows
        // of that day aren't checked here.
        const bool fifth = i / 4 == 1;
        if (!fifth || i % 4 == FixtureFleet::SilentIndex)
            ExpectAllEngineOff(rows[i]);
    }
    const TObjectDayRow &truck = rows[truckRow].row;
    const TSMovePoint truckRecord = ObjectRecord(Truck());

    // the loading report's row of the same day (its first engine step counts from the day's start, as here)
    const TDateTime from = LocalToUTC(EncodeDate(2024, 3, 5));
    // One millisecond short of midnight, so that the range touches a single day and the loading
    // report gives one row.
    const TDateTime to = LocalToUTC(EncodeDate(2024, 3, 6)) - 1.0 / MSecsPerDay;
    Run run = Load(Truck().Id, from, to);
    TTrackPointSet points = run.result.Points;
    const TLoadingResult loading =
        ComputeLoading(points, &truckRecord, from, to, EncodeDate(2024, 3, 10), false);
    ASSERT_EQ(loading.Days.size(), 1u);
    const TLoadingDayRow &day = loading.Days[0];
    EXPECT_GT(truck.RowMoving, 0);
    EXPECT_NEAR(truck.RowMoving, day.MOVETIME, 1e-9);
    EXPECT_NEAR(truck.RowStayOn, day.STAYONTIME, 1e-9);
    EXPECT_NEAR(truck.RowStayOff, day.STAYOFFTIME, 1e-9);
    // RowRun is a thousand times the loading report's figure: 12500 here matches 12.5 there.
    EXPECT_NEAR(truck.RowRun * 0.001, day.MOVER2, 1e-9);

    // its hours with work are the hours of its trips
    TTrackPointSet tripPoints = run.result.Points;
    const TTripObjectReport trips =
        BuildStandardRows(tripPoints, &truckRecord, FixtureFleet::Start(), FixtureFleet::End(), false);
    std::array<bool, 24> tripHours{};
    for (const TTripRow &trip : trips.Rows) {
        if (trip.PTYPE != ptTrip)
            continue;
        // Marks each hour a trip touches, its last one included: from 08:20 to 10:05 the values
        // 8.33 and 10.08 floor to 8 and 10, which marks 8, 9 and 10. The trips have to lie within
        // 5 March, as h is used as an index without a check.
        const int first = int(std::floor((trip.BEGINTIME - EncodeDate(2024, 3, 5)) * 24));
        const int last = int(std::floor((trip.ENDTIME - EncodeDate(2024, 3, 5)) * 24));
        for (int h = first; h <= last; ++h)
            tripHours[std::size_t(h)] = true;
    }
    // Only whether an hour has work is compared, since the trips give no count to hold against
    // HourCounts.
    for (int h = 0; h < 24; ++h)
        EXPECT_EQ(truck.HourCounts[std::size_t(h)] != 0, tripHours[std::size_t(h)]) << "hour " << h;
    EXPECT_NEAR(truck.RowMovingPct + truck.RowStayOnPct + truck.RowStayOffPct, 100, 1e-9);

    ExpectTotalsOf(workload_->Totals(), rows);
}

TEST_F(WorkloadOnFixture, GroupsKeepTheirOwnTotalsAndMinuteCharts) {
    const std::vector<ComputedRow> fleet = Group(QStringLiteral("Fleet"), everyObject_);
    // Copied by value, because the next group replaces the totals and bars in workload_.
    const TWorkloadTotals fleetTotals = workload_->Totals();
    const std::vector<TMinuteBar> fleetBars = workload_->MinuteBars();
    ExpectTotalsOf(fleetTotals, fleet);

    const std::vector<ComputedRow> trucks =
        Group(QStringLiteral("Trucks"), {everyObject_[FixtureFleet::TruckIndex]});
    ASSERT_EQ(trucks.size(), 3u);
    ExpectTotalsOf(workload_->Totals(), trucks);
    // One object over three days makes three object-days, and each day's three times add up to 1.
    EXPECT_NEAR(workload_->Totals().TotalStayOff + workload_->Totals().TotalStayOn +
                    workload_->Totals().TotalMoving,
                3, 1e-9);
    EXPECT_LT(workload_->Totals().TotalStayOff, fleetTotals.TotalStayOff);
    // the truck's moving minutes weigh a third of its three object-days, a twelfth of the fleet's
    const std::vector<TMinuteBar> truckBars = workload_->MinuteBars();
    // Without this the loop below would pass on an empty chart.
    ASSERT_FALSE(truckBars.empty());
    for (const TMinuteBar &bar : truckBars)
        EXPECT_NEAR(bar.Percent, 100.0 / 3, 1e-9) << bar.Hour;
    // One object-day of twelve weighs 100 / 12 = 8.33 percent, so the limit of 16.67 allows for
    // two objects at work in the same minute.
    for (const TMinuteBar &bar : fleetBars)
        EXPECT_LE(bar.Percent, 2 * 100.0 / 12 + 1e-9) << bar.Hour;
}

TEST_F(WorkloadOnFixture, AGroupWithoutAChosenObjectHasNoRowsAndAsksNothing) {
    std::vector<std::pair<int, QString>> statuses;
    workload_->Hooks.Status = [&statuses](int code, const QString &text) { statuses.emplace_back(code, text); };
    EXPECT_TRUE(Group(QStringLiteral("Empty"), {}).empty());
    // Asking for a record of an empty group has to be harmless: no statement is run and no second
    // status is sent.
    workload_->Compute(0);
    EXPECT_EQ(trackStatements, 0);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].first, -5);
    EXPECT_EQ(statuses[0].second, QStringLiteral("Loading the data of group: 'Empty'..."));

    // an object no longer among the map's objects reads zeros without a request
    const std::vector<ComputedRow> gone = Group(QStringLiteral("Gone"), {{987654, QStringLiteral("Gone")}});
    // The group still gets one row per day, but a time with the engine off of 0 tells it from a
    // silent object, which reads 1.
    ASSERT_EQ(gone.size(), 3u);
    EXPECT_EQ(gone[1].row.RowStayOff, 0);
    EXPECT_EQ(trackStatements, 0);

    // The counter does move for a known object, so the zeros above mean that nothing was asked.
    Group(QStringLiteral("Truck"), {everyObject_[FixtureFleet::TruckIndex]});
    EXPECT_GT(trackStatements, 0);
}

} // namespace
