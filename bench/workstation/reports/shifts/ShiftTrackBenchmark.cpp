/*
 * Times the shift track computation over a fleet's cached month. Each iteration first loads every
 * object's shift hours with a plain hour loader, then runs the shift track loader over the same
 * object and shift pairs; only the second part is reported as the iteration's time. Both parts
 * share one server object and the same hooks, and the run ends in an error unless the server saw
 * no request and every pair gave a track.
 */
#include "bench/workstation/reports/CachedFleet.h"
#include "workstation/reports/shifts/ShiftTrackComputation.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Two shifts a local day, 06:00-14:00 and 14:00-22:00, over the month.
std::vector<std::pair<TDateTime, TDateTime>> Shifts(const TCachedFleet &fleet) {
    std::vector<std::pair<TDateTime, TDateTime>> shifts;
    for (int day = 0; day < TCachedFleet::Days; ++day) {
        // Days are added in local time and each bound is converted to UTC by itself, so a shift
        // keeps its local clock hours.
        const TDateTime midnight = UTCToLocal(fleet.from) + day;
        shifts.emplace_back(LocalToUTC(midnight + 6 * OneHour), LocalToUTC(midnight + 14 * OneHour));
        shifts.emplace_back(LocalToUTC(midnight + 14 * OneHour), LocalToUTC(midnight + 22 * OneHour));
    }
    return shifts;
}

// Shifts per second of the shift track computation (the hours from the cache
// included) over 25 objects x 31 days, against reading the same hours
// through the reports' hour loop.
void BM_ShiftTrackFleetMonth(benchmark::State &state, TVectorStart start) {
    const TCachedFleet &fleet = Fleet();
    const auto shifts = Shifts(fleet);
    TNoServer server;
    TShiftTrackLoader loader(server);
    // The clock stands one day past the month's end, so every shift lies in the past whatever the
    // real date.
    loader.Hooks.NowUtc = [&fleet] { return fleet.to + 1; };
    loader.Hooks.Pump = [] {};
    double shiftSeconds = 0, readSeconds = 0;
    qint64 computed = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto &[id, object] : fleet.objects)
            for (const auto &[from, to] : shifts) {
                // A new reader for each shift, given the loader's own hooks, so both sides work by
                // the same clock.
                TReportHourLoader reader(server, THourStatusTexts::Trips, loader.Hooks);
                benchmark::DoNotOptimize(
                    reader.Load({id, QStringLiteral("Demo"), from, to, false, fleet.root.path()}).Points.data());
            }
        const auto t1 = std::chrono::steady_clock::now();
        ForEachObject(fleet, start, [&](quint64 id, const TSMovePoint &object) {
            for (const auto &[from, to] : shifts) {
                TShiftTrackRequest request;
                request.ObjectId = id;
                request.Start = from;
                request.End = to;
                request.CacheRoot = fleet.root.path();
                computed += loader.LoadShiftTrack(&object, request).has_value() ? 1 : 0;
            }
        });
        const auto t2 = std::chrono::steady_clock::now();
        readSeconds += Seconds(t1 - t0);
        shiftSeconds += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t2 - t1));
    }
    // With 25 objects and 62 shifts in 31 days this is 1550 tracks an iteration.
    const qint64 expected = qint64(state.iterations()) * qint64(fleet.objects.size()) * qint64(shifts.size());
    if (server.Requests != 0 || computed != expected) {
        state.SkipWithError("the hours did not all come from the cache, or a shift was not computed");
        return;
    }
    state.SetItemsProcessed(expected);
    state.counters["shift_to_read_time"] = shiftSeconds / readSeconds;
}
const bool registered =
    (RegisterInBothStates("BM_ShiftTrackFleetMonth", BM_ShiftTrackFleetMonth, FleetMonthSetup), true);

} // namespace
