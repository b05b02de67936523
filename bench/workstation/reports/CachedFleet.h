#pragma once

// The demo fleet's month in the hour cache, which each report family's
// benchmark builds its report over.

#include "bench/workstation/reports/HourFiles.h"
#include "standin/generator/FleetModel.h"
#include "tests/standin/FleetTestSupport.h"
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
    static constexpr int Days = 31;
    QTemporaryDir root;
    std::vector<std::pair<quint64, TSMovePoint>> objects;
    TDateTime from = 0, to = 0;

    TCachedFleet() {
        FleetOptions options;
        options.Objects = 25;
        options.Days = Days;
        options.Seed = 11;
        options.Until = EncodeDate(2024, 4, 1);
        const FleetModel model = FleetModel::Demo(options);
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
    TReportHourLoader loader(server, THourStatusTexts::Trips);
    loader.NowUtc = [&fleet] { return fleet.to + 1; };
    loader.Pump = [] {};
    loader.Status = [](int, const QString &) {};
    return loader.Load({id, QStringLiteral("Demo"), fleet.from, fleet.to, false, fleet.root.path()}).Points;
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
