#include "bench/workstation/reports/CachedFleet.h"
#include "workstation/reports/summary/ObjectSummary.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Object-periods per second of the fleet summary of one object over the demo
// fleet's month (the hours from the cache included), against merely reading
// the same hours. The rules select the form (the summary by days will add
// its case).
void Summaries(benchmark::State &state, TSummaryRules rules) {
    const TCachedFleet &fleet = Fleet();
    TNoServer server;
    TObjectSummary summary(server);
    summary.NowUtc = [&fleet] { return fleet.to + 1; };
    summary.Pump = [] {};
    double summarySeconds = 0, readSeconds = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        readSeconds += ReadFleetSeconds(fleet, server);
        const auto t1 = std::chrono::steady_clock::now();
        for (const auto &[id, object] : fleet.objects) {
            TObjectSummaryRequest request;
            request.ObjectId = id;
            request.From = fleet.from;
            request.To = fleet.to;
            request.Rules = rules;
            request.CacheRoot = fleet.root.path();
            summary.LoadObjectSummary(&object, request);
            rows += summary.HasRow ? 1 : 0;
        }
        const auto t2 = std::chrono::steady_clock::now();
        summarySeconds += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t2 - t1));
    }
    if (server.Requests != 0 || rows != qint64(state.iterations()) * qint64(fleet.objects.size())) {
        state.SkipWithError("the hours did not all come from the cache, or an object had no row");
        return;
    }
    state.SetItemsProcessed(qint64(state.iterations()) * qint64(fleet.objects.size()));
    state.counters["summary_to_read_time"] = summarySeconds / readSeconds;
}

void BM_ObjectSummaryFleetMonth(benchmark::State &state) {
    Summaries(state, TSummaryRules::Period);
}
BENCHMARK(BM_ObjectSummaryFleetMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
