#include "bench/workstation/reports/CachedFleet.h"
#include "workstation/reports/summaries/VariantObjectSummary.h"

#include <benchmark/benchmark.h>

namespace {

// Object-periods per second of the variant summary of one object over the
// demo fleet's month (the hours from the cache included), against merely
// reading the same hours.
void BM_VariantSummaryFleetMonth(benchmark::State &state) {
    const TCachedFleet &fleet = Fleet();
    TNoServer server;
    TVariantObjectSummary summary(server);
    summary.NowUtc = [&fleet] { return fleet.to + 1; };
    summary.Pump = [] {};
    MeasureAgainstReading(
        state, server, qint64(fleet.objects.size()), "summary",
        [&] {
            qint64 rows = 0;
            for (const auto &[id, object] : fleet.objects) {
                TVariantRequest request;
                request.ObjectId = id;
                request.From = fleet.from;
                request.To = fleet.to;
                request.CacheRoot = fleet.root.path();
                summary.LoadObjectSummary(&object, request);
                rows += summary.HasRow ? 1 : 0;
            }
            return rows;
        },
        [&] { return ReadFleetSeconds(fleet, server); });
}
BENCHMARK(BM_VariantSummaryFleetMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
