#include "bench/workstation/reports/CachedFleet.h"
#include "workstation/reports/objectsummary/DayRows.h"
#include "workstation/reports/objectsummary/ObjectSummary.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Object-periods per second of the fleet summary of one object over the demo
// fleet's month (the hours from the cache included), against merely reading
// the same hours. The rules select the form.
void Summaries(benchmark::State &state, TVectorStart start, TSummaryRules rules) {
    TNoServer server;
    TObjectSummary summary(server);
    MeasureRowPerObject<TObjectSummaryRequest>(state, start, server, summary,
                                               [rules](TObjectSummaryRequest &request) { request.Rules = rules; });
}

const bool summaryRegistered = (RegisterInBothStates("BM_ObjectSummaryFleetMonth", Summaries, FleetMonthSetup,
                                                     TSummaryRules::Period),
                                true);

// Object-days per second of the summary by days over the demo fleet's
// month: every object-day loads its own hours from the cache and is
// computed in the day form, then pairs a day of driver registrations;
// against reading the month's hours once.
void BM_SummaryByDaysFleetMonth(benchmark::State &state, TVectorStart start) {
    const TCachedFleet &fleet = Fleet();
    TNoServer server;
    TObjectSummary summary(server);
    summary.Hooks.NowUtc = [&fleet] { return fleet.to + 1; };
    summary.Hooks.Pump = [] {};
    const TSummaryDays days(fleet.from, fleet.to);
    double summarySeconds = 0, readSeconds = 0;
    qint64 objectDays = 0, drivers = 0;
    for (auto _ : state) {
        readSeconds += ReadFleetSeconds(fleet, server);
        const auto t1 = std::chrono::steady_clock::now();
        ForEachObject(fleet, start, [&](quint64 id, const TSMovePoint &object) {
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
        });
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
const bool byDaysRegistered =
    (RegisterInBothStates("BM_SummaryByDaysFleetMonth", BM_SummaryByDaysFleetMonth, FleetMonthSetup), true);

} // namespace
