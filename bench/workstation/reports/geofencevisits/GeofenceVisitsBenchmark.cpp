#include "bench/workstation/reports/CachedFleet.h"
#include "workstation/reports/geofencevisits/GeofenceVisits.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

constexpr int GeofenceCount = 10;

// Ten 300 m circles where ten of the fleet's objects begin their month (their
// bases), so that the objects come and go through them.
std::vector<TSuperCP> Geofences(const TCachedFleet &fleet, TNoServer &server) {
    std::vector<TSuperCP> geofences;
    for (const auto &[id, object] : fleet.objects) {
        const TTrackPointSet points = LoadHours(fleet, id, server);
        if (points.empty())
            continue;
        TZone zone;
        zone.Name = QStringLiteral("Base %1").arg(geofences.size() + 1);
        zone.Points = {{points.front().O_Y, points.front().O_X, 0}};
        zone.Radius = 300;
        geofences.emplace_back(zone);
        if (geofences.size() == GeofenceCount)
            break;
    }
    return geofences;
}

// Object-days per second of the geofence visits of one report type over the
// fleet's month from the hour cache, each object's hours through the
// report's own hour loop, and its time against merely reading the same
// hours in the same run: the by-object type loads an object's hours once per
// geofence, so it is set against ten reads.
void BM_GeofenceVisitsFleetMonth(benchmark::State &state, TVectorStart start, int type) {
    const TCachedFleet &fleet = Fleet();
    TNoServer server;
    TSMovePointSet objects;
    for (const auto &[id, object] : fleet.objects)
        objects[id] = object;
    TGeofenceVisits visits;
    visits.Source = &server;
    visits.Objects = &objects;
    visits.ReportType = type;
    visits.PeriodStart = fleet.from;
    visits.PeriodEnd = fleet.to;
    visits.CacheFolder = fleet.root.path();
    visits.Hooks.NowUtc = [&fleet] { return fleet.to + 1; };
    visits.Hooks.Pump = [] {};
    visits.Geofences = Geofences(fleet, server);
    const int reads = type == vrByObject ? GeofenceCount : 1;
    double reportSeconds = 0, readSeconds = 0;
    qint64 rows = 0, objectDays = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < reads; ++i)
            for (const auto &[id, object] : fleet.objects)
                benchmark::DoNotOptimize(LoadHours(fleet, id, server).data());
        const auto t1 = std::chrono::steady_clock::now();
        ForEachObject(fleet, start, [&](quint64 id, const TSMovePoint &) {
            if (type == vrByObject) {
                for (std::size_t g = 0; g < visits.Geofences.size(); ++g) {
                    visits.ComputeZoneVisits(id, g);
                    rows += qint64(visits.Rows.size());
                }
            } else {
                visits.ComputeVisits(id);
                rows += qint64(visits.Rows.size());
            }
        });
        const auto t2 = std::chrono::steady_clock::now();
        readSeconds += Seconds(t1 - t0);
        reportSeconds += Seconds(t2 - t1);
        objectDays += qint64(fleet.objects.size()) * TCachedFleet::Days;
        state.SetIterationTime(Seconds(t2 - t1));
    }
    if (server.Requests != 0 || rows == 0 || visits.Geofences.size() != GeofenceCount) {
        state.SkipWithError("the hours did not all come from the cache, or no object visited a geofence");
        return;
    }
    state.SetItemsProcessed(objectDays);
    state.counters["rows_per_month"] = double(rows) / double(state.iterations());
    state.counters["report_to_read_time"] = reportSeconds / readSeconds;
}
const bool registered =
    (RegisterInBothStates("BM_GeofenceVisitsFleetMonth/AllVisits", BM_GeofenceVisitsFleetMonth, FleetMonthSetup,
                          int(vrAllVisits)),
     RegisterInBothStates("BM_GeofenceVisitsFleetMonth/EachGeofence", BM_GeofenceVisitsFleetMonth, FleetMonthSetup,
                          int(vrEachGeofence)),
     RegisterInBothStates("BM_GeofenceVisitsFleetMonth/ByObject", BM_GeofenceVisitsFleetMonth,
                          [](benchmark::internal::Benchmark *b) {
                              b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
                          },
                          int(vrByObject)),
     true);

} // namespace
