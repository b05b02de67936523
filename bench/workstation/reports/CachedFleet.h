#pragma once

// The demo fleet's month in the hour cache, which each report family's
// benchmark builds its report over.

#include "bench/support/ProgramState.h"
#include "bench/workstation/reports/DemoMonth.h"
#include "bench/workstation/reports/HourFiles.h"
#include "workstation/core/TimeConversion.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

#include <utility>
#include <vector>

// The demo fleet's 25 objects over the 31 local days of its month, in the
// fleet's own zone, written as hour files at set-up: the report's period
// runs from the first day's local midnight to the last day's last instant.
struct TCachedFleet {
    static constexpr int Days = 31; // as DemoFleetMonth makes them
    QTemporaryDir root;
    std::vector<std::pair<quint64, TSMovePoint>> objects;
    TDateTime from = 0, to = 0;

    TCachedFleet() {
        const FleetModel model = DemoFleetMonth(25);
        SetLocalTimeZone(QTimeZone(model.UtcOffsetSeconds()));
        from = model.From();
        to = LocalToUTC(UTCToLocal(from) + Days) - 1.0 / MSecsPerDay;
        for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
            const FleetObject &object = model.Catalogue().Objects[i];
            std::vector<TTrackCacheRec> records;
            for (const TrackRow &row : model.Track(i).Rows)
                records.push_back(TrackRecord(row));
            WriteHourFiles(root.path(), object.Id, records, from, model.Until());
            objects.emplace_back(object.Id, ObjectRecord(object));
        }
    }
};

inline const TCachedFleet &Fleet() {
    static const TCachedFleet fleet;
    return fleet;
}

inline TTrackPointSet LoadHours(const TCachedFleet &fleet, quint64 id, TNoServer &server) {
    TReportHourHooks hooks;
    hooks.NowUtc = [&fleet] { return fleet.to + 1; };
    hooks.Pump = [] {};
    hooks.Status = [](int, const QString &) {};
    TReportHourLoader loader(server, THourStatusTexts::Trips, hooks);
    return loader.Load({id, QStringLiteral("Demo"), fleet.from, fleet.to, false, fleet.root.path()}).Points;
}

// Calls `visit(id, object)` for each object of the fleet, each begun in the
// vector state `start`, as the program begins each object's computation
// after the texts and lookups in between.
template <class Visit>
void ForEachObject(const TCachedFleet &fleet, TVectorStart start, Visit visit) {
    for (const auto &[id, object] : fleet.objects) {
        EnterVectorState(start);
        visit(id, object);
    }
}

// A fleet-month benchmark: each iteration timed by hand, a few of them.
inline void FleetMonthSetup(benchmark::internal::Benchmark *b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

// Seconds to merely read every object's hours of the month: what a report's
// computation is measured against.
inline double ReadFleetSeconds(const TCachedFleet &fleet, TNoServer &server) {
    const auto start = std::chrono::steady_clock::now();
    for (const auto &[id, object] : fleet.objects)
        benchmark::DoNotOptimize(LoadHours(fleet, id, server).data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times `compute` (a pass over the fleet giving the rows it made) against
// `read` (merely reading the same hours, giving its seconds) in each
// iteration: items per second are the rows, and `<name>_to_read_time` the
// ratio. A request to the server or a row missing is the benchmark's fault.
template <class Compute, class Read>
void MeasureAgainstReading(benchmark::State &state, const TNoServer &server, qint64 rowsPerPass, const char *name,
                           Compute compute, Read read) {
    double computeSeconds = 0, readSeconds = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        readSeconds += read();
        const auto start = std::chrono::steady_clock::now();
        rows += compute();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        computeSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    if (server.Requests != 0 || rows != qint64(state.iterations()) * rowsPerPass) {
        state.SkipWithError("the hours did not all come from the cache, or a row was missing");
        return;
    }
    state.SetItemsProcessed(rows);
    state.counters[std::string(name) + "_to_read_time"] = computeSeconds / readSeconds;
}

// Each object's row of a summary over the month (its hours from the cache
// included), each object begun in the vector state `start`, against merely
// reading the same hours; `adjust` sets what the form adds to the request.
template <class Request, class Summary, class Adjust>
void MeasureRowPerObject(benchmark::State &state, TVectorStart start, TNoServer &server, Summary &summary,
                         Adjust adjust) {
    const TCachedFleet &fleet = Fleet();
    summary.Hooks.NowUtc = [&fleet] { return fleet.to + 1; };
    summary.Hooks.Pump = [] {};
    MeasureAgainstReading(
        state, server, qint64(fleet.objects.size()), "summary",
        [&] {
            qint64 rows = 0;
            ForEachObject(fleet, start, [&](quint64 id, const TSMovePoint &object) {
                Request request;
                request.ObjectId = id;
                request.From = fleet.from;
                request.To = fleet.to;
                request.CacheRoot = fleet.root.path();
                adjust(request);
                summary.LoadObjectSummary(&object, request);
                rows += summary.HasRow ? 1 : 0;
            });
            return rows;
        },
        [&] { return ReadFleetSeconds(fleet, server); });
}
