#include "bench/workstation/reports/CachedFleet.h"
#include "workstation/reports/safety/AccelScoring.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Object-days per second of the road safety computation (the hours from the
// cache, the walk) over the demo fleet's month, against merely reading the
// same hours.
void BM_RoadSafetyFleetMonth(benchmark::State &state) {
    const TCachedFleet &fleet = Fleet();
    TNoServer server;
    const TAccelLimits limits;
    double reportSeconds = 0, readSeconds = 0;
    double run = 0;
    for (auto _ : state) {
        readSeconds += ReadFleetSeconds(fleet, server);
        const auto t1 = std::chrono::steady_clock::now();
        for (const auto &[id, object] : fleet.objects) {
            TTrackPointSet points = LoadHours(fleet, id, server);
            const TAccelScoring scoring(object, limits, false);
            run += scoring.Score(points, id, object.MapText).O_RUN;
        }
        const auto t2 = std::chrono::steady_clock::now();
        reportSeconds += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t2 - t1));
    }
    if (server.Requests != 0 || run <= 0) {
        state.SkipWithError("the hours did not all come from the cache, or the fleet did not move");
        return;
    }
    state.SetItemsProcessed(qint64(state.iterations()) * qint64(fleet.objects.size()) * TCachedFleet::Days);
    state.counters["report_to_read_time"] = reportSeconds / readSeconds;
}
BENCHMARK(BM_RoadSafetyFleetMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
