/*
 * Times the fuel events computation over every object of the cached fleet and sets it against two
 * yardsticks from the same iteration. First the hours are merely loaded, then the computation runs
 * and reads them for itself, and last the path analysis works on the points loaded at the start.
 * Only the middle phase is reported as the iteration's time. The result is rejected if the server
 * was asked for an hour or there are fewer rows than objects.
 */
#include "bench/workstation/reports/CachedFleet.h"
#include "workstation/core/TrackAnalysis.h"
#include "workstation/reports/fuel/FuelEventsComputation.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Object-days per second of the fuel report's computation over the demo
// fleet's month (the hours from the cache included), against merely reading
// the same hours, and against the path analysis over the same points.
void BM_FuelEventsFleetMonth(benchmark::State &state, TVectorStart start) {
    const TCachedFleet &fleet = Fleet();
    TNoServer server;
    TSMovePointSet objects(fleet.objects.begin(), fleet.objects.end());
    TFuelEventsComputation computation(server, objects);
    computation.Hooks.NowUtc = [&fleet] { return fleet.to + 1; };
    computation.Hooks.Pump = [] {};
    double reportSeconds = 0, readSeconds = 0, analysisSeconds = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The whole fleet's points stay in memory until the third phase, so the analysis is timed
        // without reading any hours.
        std::vector<TTrackPointSet> loaded;
        for (const auto &[id, object] : fleet.objects)
            loaded.push_back(LoadHours(fleet, id, server));
        const auto t1 = std::chrono::steady_clock::now();
        ForEachObject(fleet, start, [&](quint64 id, const TSMovePoint &) {
            TFuelEventsRequest request;
            request.ObjectId = id;
            request.From = fleet.from;
            request.To = fleet.to;
            request.CacheRoot = fleet.root.path();
            rows += qint64(computation.ComputeObject(request).Rows.size());
        });
        const auto t2 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            TTrackContainer path;
            path.ObjectId = fleet.objects[i].first;
            // Moved, since a copy would be charged to the analysis; the list is built afresh in
            // the next iteration.
            path.Points = std::move(loaded[i]);
            TTrackAnalysis(&fleet.objects[i].second, false).Analyse(path, fleet.from, fleet.to);
            benchmark::DoNotOptimize(path.Events.data());
        }
        const auto t3 = std::chrono::steady_clock::now();
        readSeconds += Seconds(t1 - t0);
        reportSeconds += Seconds(t2 - t1);
        analysisSeconds += Seconds(t3 - t2);
        state.SetIterationTime(Seconds(t2 - t1));
    }
    const qint64 objectDays = qint64(state.iterations()) * qint64(fleet.objects.size()) * TCachedFleet::Days;
    // At least one row per object and iteration is required: 25 objects over 4 iterations need 100
    // rows. The test is on the sum, so it does not tell which object fell short.
    if (server.Requests != 0 || rows < qint64(state.iterations()) * qint64(fleet.objects.size())) {
        state.SkipWithError("the hours did not all come from the cache, or an object had no summary row");
        return;
    }
    state.SetItemsProcessed(objectDays);
    state.counters["rows_per_month"] = double(rows) / double(state.iterations());
    // The computation's time includes its own reading, so a ratio of 1.2 means it took a fifth
    // longer than loading alone.
    state.counters["report_to_read_time"] = reportSeconds / readSeconds;
    state.counters["report_to_analysis_time"] = reportSeconds / analysisSeconds;
}
// The comma expression gives the call a value to initialise the constant with, so registration
// happens during static initialisation.
const bool registered =
    (RegisterInBothStates("BM_FuelEventsFleetMonth", BM_FuelEventsFleetMonth, FleetMonthSetup), true);

} // namespace
