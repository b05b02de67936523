#include "bench/workstation/reports/CachedFleet.h"
#include "workstation/reports/summary/DayRows.h"
#include "workstation/reports/summary/ObjectSummary.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Object-periods per second of the fleet summary of one object over the demo
// fleet's month (the hours from the cache included), against merely reading
// the same hours. The rules select the form.
void Summaries(benchmark::State &state, TSummaryRules rules) {
    const TCachedFleet &fleet = Fleet();
    TNoServer server;
    TObjectSummary summary(server);
    summary.NowUtc = [&fleet] { return fleet.to + 1; };
    summary.Pump = [] {};
    MeasureAgainstReading(
        state, server, qint64(fleet.objects.size()), "summary",
        [&] {
            qint64 rows = 0;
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
            return rows;
        },
        [&] { return ReadFleetSeconds(fleet, server); });
}

void BM_ObjectSummaryFleetMonth(benchmark::State &state) {
    Summaries(state, TSummaryRules::Period);
}
BENCHMARK(BM_ObjectSummaryFleetMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Object-days per second of the summary by days over the demo fleet's
// month: every object-day loads its own hours from the cache and is
// computed in the day form, then pairs a day of driver registrations;
// against reading the month's hours once.
void BM_SummaryByDaysFleetMonth(benchmark::State &state) {
    const TCachedFleet &fleet = Fleet();
    TNoServer server;
    TObjectSummary summary(server);
    summary.NowUtc = [&fleet] { return fleet.to + 1; };
    summary.Pump = [] {};
    const TSummaryDays days(fleet.from, fleet.to);
    double summarySeconds = 0, readSeconds = 0;
    qint64 objectDays = 0, drivers = 0;
    for (auto _ : state) {
        readSeconds += ReadFleetSeconds(fleet, server);
        const auto t1 = std::chrono::steady_clock::now();
        for (const auto &[id, object] : fleet.objects)
            for (int day = 0; day < days.Count(); ++day) {
                TObjectSummaryRequest request;
                request.ObjectId = id;
                request.From = days.DayFrom(day);
                request.To = days.DayTo(day);
                request.Rules = TSummaryRules::Day;
                request.Texts = TSummaryTexts::Day;
                request.CacheRoot = fleet.root.path();
                summary.LoadObjectSummary(&object, request);
                objectDays += summary.HasRow ? 1 : 0;
                // A shift change and a sign-off in the day.
                TDriverRegistrations rows(4);
                for (int r = 0; r < 4; ++r) {
                    rows[std::size_t(r)].OBJ_TIME = request.From + (r + 1) * 0.15;
                    rows[std::size_t(r)].OBJ_ID = id;
                    rows[std::size_t(r)].ELEM_ID = r == 3 ? 0 : 101 + r % 2;
                }
                SortRegistrations(rows);
                drivers += qint64(PairDriverRegistrations(rows, request.To).size());
            }
        const auto t2 = std::chrono::steady_clock::now();
        summarySeconds += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t2 - t1));
    }
    const qint64 expected = qint64(state.iterations()) * qint64(fleet.objects.size()) * days.Count();
    if (server.Requests != 0 || objectDays != expected || drivers != 2 * expected) {
        state.SkipWithError("the hours did not all come from the cache, or an object-day had no row");
        return;
    }
    state.SetItemsProcessed(expected);
    state.counters["object_days"] = double(fleet.objects.size()) * days.Count();
    state.counters["days_to_read_time"] = summarySeconds / readSeconds;
}
BENCHMARK(BM_SummaryByDaysFleetMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
