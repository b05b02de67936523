#include "bench/workstation/reports/CachedFleet.h"
#include "workstation/reports/safety/AccelScoring.h"
#include "workstation/reports/safety/OverSpeedEpisodes.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Object-days per second of the road safety computation (the hours from the
// cache, the walk) over the demo fleet's month, against merely reading the
// same hours.
void BM_RoadSafetyFleetMonth(benchmark::State &state, TVectorStart start) {
    const TCachedFleet &fleet = Fleet();
    TNoServer server;
    const TAccelLimits limits;
    double reportSeconds = 0, readSeconds = 0;
    double run = 0;
    for (auto _ : state) {
        readSeconds += ReadFleetSeconds(fleet, server);
        const auto t1 = std::chrono::steady_clock::now();
        ForEachObject(fleet, start, [&](quint64 id, const TSMovePoint &object) {
            TTrackPointSet points = LoadHours(fleet, id, server);
            const TAccelScoring scoring(object, limits, false);
            run += scoring.Score(points, id, object.MapText).O_RUN;
        });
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
const bool roadSafetyRegistered =
    (RegisterInBothStates("BM_RoadSafetyFleetMonth", BM_RoadSafetyFleetMonth, FleetMonthSetup), true);

// Three circles of 2 km around points of the first object's month: the
// episodes' tops are tested against each, as a filter of a few geofences.
TZoneFilterList ThreeZones(const TCachedFleet &fleet, TNoServer &server) {
    const TTrackPointSet points = LoadHours(fleet, fleet.objects.front().first, server);
    TZoneFilterList zones;
    for (int i = 1; i <= 3; ++i) {
        const TTrackPoint &p = points[points.size() * std::size_t(i) / 4];
        TZoneFilter filter;
        filter.Zone.Name = QStringLiteral("Zone %1").arg(i);
        filter.Zone.Type = TZone::Circle;
        filter.Zone.Points = {{p.O_Y, p.O_X, 0}};
        filter.Zone.Radius = 2000;
        filter.Mode = i == 3 ? TZoneFilter::Outside : TZoneFilter::Inside;
        zones.push_back(filter);
    }
    return zones;
}

// Object-days per second of the over-speed computation (the hours from the
// cache, the scan, a three-geofence filter) over the demo fleet's month,
// against merely reading the same hours.
void BM_OverSpeedFleetMonth(benchmark::State &state, TVectorStart start) {
    const TCachedFleet &fleet = Fleet();
    TNoServer server;
    const TZoneFilterList zones = ThreeZones(fleet, server);
    double reportSeconds = 0, readSeconds = 0;
    qint64 episodes = 0;
    for (auto _ : state) {
        readSeconds += ReadFleetSeconds(fleet, server);
        const auto t1 = std::chrono::steady_clock::now();
        ForEachObject(fleet, start, [&](quint64 id, const TSMovePoint &object) {
            TOverSpeedEpisodes computation(server, 60.0f, zones);
            computation.Hooks.NowUtc = [&fleet] { return fleet.to + 1; };
            computation.Hooks.Pump = [] {};
            computation.Hooks.Status = [](int, const QString &) {};
            const std::optional<TOverSpeedRows> rows =
                computation.Compute(object, {id, QStringLiteral("Demo"), fleet.from, fleet.to, false, fleet.root.path()});
            episodes += rows ? qint64(rows->size()) : 0;
        });
        const auto t2 = std::chrono::steady_clock::now();
        reportSeconds += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t2 - t1));
    }
    if (server.Requests != 0) {
        state.SkipWithError("the hours did not all come from the cache");
        return;
    }
    state.SetItemsProcessed(qint64(state.iterations()) * qint64(fleet.objects.size()) * TCachedFleet::Days);
    state.counters["episodes_per_month"] = double(episodes) / double(state.iterations());
    state.counters["report_to_read_time"] = reportSeconds / readSeconds;
}
const bool overSpeedRegistered =
    (RegisterInBothStates("BM_OverSpeedFleetMonth", BM_OverSpeedFleetMonth, FleetMonthSetup), true);

} // namespace
