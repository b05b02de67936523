/*
 * Times the tanker computation over every object of a cached fleet month. Each iteration reads the
 * month's hours for comparison, then requests the whole month object by object, and only the
 * requests count as the iteration's time. The result is discarded with an error if the server
 * object received any request.
 */
#include "bench/workstation/reports/CachedFleet.h"
#include "workstation/reports/tanker/TankerComputation.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Object-days per second of the fuel-tanker report's computation over the
// demo fleet's month (tankers and trucks alike, the hours from the cache
// included), against merely reading the same hours in the same run.
void BM_TankerFleetMonth(benchmark::State &state, TVectorStart start) {
    const TCachedFleet &fleet = Fleet();
    TNoServer server;
    TSMovePointSet objects(fleet.objects.begin(), fleet.objects.end());
    // The computation gets the whole object set here and each request names its object by id
    // alone, which is why the walk below ignores its object argument.
    TTankerComputation computation(server, objects);
    computation.Hooks.NowUtc = [&fleet] { return fleet.to + 1; };
    computation.Hooks.Pump = [] {};
    double reportSeconds = 0, readSeconds = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        readSeconds += ReadFleetSeconds(fleet, server);
        const auto begun = std::chrono::steady_clock::now();
        ForEachObject(fleet, start, [&](quint64 id, const TSMovePoint &) {
            TTankerRequest request;
            request.ObjectId = id;
            request.From = fleet.from;
            request.To = fleet.to;
            request.CacheRoot = fleet.root.path();
            request.MinIssueVolume = 16;
            rows += qint64(computation.ComputeObject(request).Rows.size());
        });
        const double seconds = Seconds(std::chrono::steady_clock::now() - begun);
        reportSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    if (server.Requests != 0) {
        state.SkipWithError("the hours did not all come from the cache");
        return;
    }
    state.SetItemsProcessed(qint64(state.iterations()) * qint64(fleet.objects.size()) * TCachedFleet::Days);
    // The row count builds up over all iterations, so it is divided by their number to give one
    // month's rows.
    state.counters["rows_per_month"] = double(rows) / double(state.iterations());
    state.counters["report_to_read_time"] = reportSeconds / readSeconds;
}
// The comma expression runs the registration during static initialisation, before the benchmarks
// start, and leaves true as the value.
const bool registered = (RegisterInBothStates("BM_TankerFleetMonth", BM_TankerFleetMonth, FleetMonthSetup), true);

} // namespace
