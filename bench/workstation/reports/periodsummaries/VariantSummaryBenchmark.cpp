#include "bench/workstation/reports/CachedFleet.h"
#include "workstation/reports/periodsummaries/VariantObjectSummary.h"

#include <benchmark/benchmark.h>

namespace {

// Object-periods per second of the variant summary of one object over the
// demo fleet's month (the hours from the cache included), against merely
// reading the same hours.
void BM_VariantSummaryFleetMonth(benchmark::State &state, TVectorStart start) {
    TNoServer server;
    TVariantObjectSummary summary(server);
    MeasureRowPerObject<TVariantRequest>(state, start, server, summary, [](TVariantRequest &) {});
}
const bool registered =
    (RegisterInBothStates("BM_VariantSummaryFleetMonth", BM_VariantSummaryFleetMonth, FleetMonthSetup), true);

} // namespace
