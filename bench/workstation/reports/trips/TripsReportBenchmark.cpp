/*
 * Times fleet-wide report computations over a month of cached hours. Each iteration takes three
 * clock readings: the first span merely reads the objects' hours, the second computes the report,
 * and the second alone is handed to SetIterationTime. Both spans are summed, so their ratio shows
 * what the computation costs beyond reading. After the loop the rows and the server's request
 * count are checked, and a run that fails the check ends as an error instead of a figure. The
 * benchmarks register themselves through the initialisers of two constants.
 */
#include "bench/support/ProgramState.h"
#include "bench/workstation/reports/CachedFleet.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/objectdays/LoadingComputation.h"
#include "workstation/reports/trips/TripDetailRows.h"
#include "workstation/reports/workload/WorkloadComputation.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

using TRowsOfObject = qint64 (*)(TTrackPointSet &points, const TSMovePoint &object, TDateTime from, TDateTime to);

qint64 StandardRows(TTrackPointSet &points, const TSMovePoint &object, TDateTime from, TDateTime to) {
    return qint64(BuildStandardRows(points, &object, from, to, false).Rows.size());
}

qint64 DetailRows(TTrackPointSet &points, const TSMovePoint &object, TDateTime from, TDateTime to) {
    return qint64(BuildDetailRows(points, &object, from, to, false).Rows.size());
}

// The loading report's day rows; every day of the month has passed.
qint64 LoadingRows(TTrackPointSet &points, const TSMovePoint &object, TDateTime from, TDateTime to) {
    // TDateTime counts in days, so `to + 2` is a moment two days after the period ends.
    return qint64(ComputeLoading(points, &object, from, to, to + 2, false).Days.size());
}

// Object-days per second of the trips report's computation (the hours from
// the cache, the split, fuel by sensor per row and over the period), and its
// time against merely reading the same hours.
void BM_TripsReportFleetMonth(benchmark::State &state, TVectorStart start, TRowsOfObject rowsOf, bool expectDayRows) {
    const TCachedFleet &fleet = Fleet();
    TNoServer server;
    double reportSeconds = 0, readSeconds = 0;
    qint64 rows = 0, objectDays = 0;
    const int days = TCachedFleet::Days;
    for (auto _ : state) {
        // The reading pass. DoNotOptimize keeps the compiler from dropping loads whose result
        // nobody uses.
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto &[id, object] : fleet.objects)
            benchmark::DoNotOptimize(LoadHours(fleet, id, server).data());
        const auto t1 = std::chrono::steady_clock::now();
        ForEachObject(fleet, start, [&](quint64 id, const TSMovePoint &object) {
            // The hours are loaded again inside the timed span, so the report time contains one
            // read per object and `report_to_read_time` compares like with like. Each object gets
            // its own set because the row builders take it by non-const reference.
            TTrackPointSet points = LoadHours(fleet, id, server);
            rows += rowsOf(points, object, fleet.from, fleet.to);
        });
        const auto t2 = std::chrono::steady_clock::now();
        readSeconds += Seconds(t1 - t0);
        reportSeconds += Seconds(t2 - t1);
        objectDays += qint64(fleet.objects.size()) * days;
        state.SetIterationTime(Seconds(t2 - t1));
    }
    // Standard and detail rows follow the trips and parkings, so they need only be present.
    // Loading gives one row per object and day: 10 objects over 30 days in 3 iterations must give
    // exactly 900.
    if (server.Requests != 0 || rows == 0 || (expectDayRows && rows != objectDays)) {
        state.SkipWithError("the hours did not all come from the cache, or the rows are not the object-days");
        // SkipWithError does not leave the function, so the return keeps the counters from being
        // set for a failed run.
        return;
    }
    state.SetItemsProcessed(objectDays);
    state.counters["rows_per_month"] = double(rows) / double(state.iterations());
    state.counters["report_to_read_time"] = reportSeconds / readSeconds;
}
// The comma expression runs the registrations while the constant is initialised and then yields
// true; the constant exists for that effect.
const bool registered = (RegisterInBothStates("BM_TripsReportFleetMonth/Standard", BM_TripsReportFleetMonth,
                                              FleetMonthSetup, StandardRows, false),
                         RegisterInBothStates("BM_TripsReportFleetMonth/Detail", BM_TripsReportFleetMonth,
                                              FleetMonthSetup, DetailRows, false),
                         RegisterInBothStates("BM_TripsReportFleetMonth/Loading", BM_TripsReportFleetMonth,
                                              FleetMonthSetup, LoadingRows, true),
                         true);

// Object-days per second of the workload report: the fleet as one group,
// each object-day its own row loading its 25 hours from the cache, against
// reading the month's hours once per object.
void BM_WorkloadFleetMonth(benchmark::State &state, TVectorStart start) {
    const TCachedFleet &fleet = Fleet();
    TNoServer server;
    TSMovePointSet objects;
    std::vector<TWorkloadObject> group;
    // The same fleet in two shapes: a map by id for the computation and a list with names for the
    // group.
    for (const auto &[id, object] : fleet.objects) {
        objects[id] = object;
        group.push_back({id, object.Name});
    }
    TWorkloadComputation workload(server, objects);
    workload.Period = TWorkloadPeriod::FromDates(UTCToLocal(fleet.from), UTCToLocal(fleet.to));
    workload.CacheFolder = fleet.root.path();
    // The clock is fixed two days after the period, so the result does not depend on the day the
    // benchmark runs.
    workload.NowLocal = [&fleet] { return UTCToLocal(fleet.to) + 2; };
    workload.Hooks.Pump = [] {};
    double reportSeconds = 0, readSeconds = 0;
    qint64 rows = 0;
    double moving = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto &[id, object] : fleet.objects)
            benchmark::DoNotOptimize(LoadHours(fleet, id, server).data());
        const auto t1 = std::chrono::steady_clock::now();
        // The group is begun anew in each iteration, inside the timed span, and before RecordCount
        // is asked for.
        workload.BeginGroup(QStringLiteral("Demo"), group);
        for (int r = 0; r < workload.RecordCount(); ++r) {
            // Entered before each record, not once per iteration, so that each Compute starts from
            // the state `start` names.
            EnterVectorState(start);
            workload.Compute(r);
        }
        const auto t2 = std::chrono::steady_clock::now();
        rows += workload.RecordCount();
        // Read after the last clock reading, so it costs no measured time. The sum must end above
        // zero, which shows that the rows were computed and not just counted.
        moving += workload.Totals().TotalMoving;
        readSeconds += Seconds(t1 - t0);
        reportSeconds += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t2 - t1));
    }
    const qint64 objectDays = qint64(state.iterations()) * qint64(fleet.objects.size()) * TCachedFleet::Days;
    if (server.Requests != 0 || rows != objectDays || moving <= 0) {
        state.SkipWithError("the hours did not all come from the cache, or the rows are not the object-days");
        return;
    }
    state.SetItemsProcessed(rows);
    state.counters["report_to_read_time"] = reportSeconds / readSeconds;
}
const bool workloadRegistered =
    (RegisterInBothStates("BM_WorkloadFleetMonth", BM_WorkloadFleetMonth, FleetMonthSetup), true);

} // namespace
