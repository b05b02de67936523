/*
 * Times the report hour loader over a demo month that already lies in hour files, against feeding
 * the same files straight into a point builder. The files are written once, on first use, and both
 * paths read them. Each iteration runs the direct read and then the loader, and hands only the
 * loader's time to the framework. The figures stand only if the server was never asked and both
 * paths gave the same, non-zero number of points.
 */
#include "bench/workstation/reports/DemoMonth.h"
#include "bench/workstation/reports/HourFiles.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ReportHourLoader.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// The demo month written as hour files at set-up.
struct TCachedMonth {
    QTemporaryDir root;
    // Declared ahead of the two hour fields because their initialisers read it, and members are
    // initialised in order of declaration.
    const TDemoMonth &month = TDemoMonth::Get();
    qint64 firstHour = HourIndexOf(month.From);
    int hours = TReportHourLoader::HourCount(month.From, month.To);

    TCachedMonth() { WriteHourFiles(root.path(), month.ObjectId, month.Records, month.From, month.To); }
};

TCachedMonth &Cached() {
    static TCachedMonth cached;
    return cached;
}

qint64 ThroughLoader(const TCachedMonth &cached, TNoServer &server) {
    TReportHourHooks hooks;
    // One day past the month's end, as TDateTime counts in days, so even the month's last hour has
    // ended by this clock.
    hooks.NowUtc = [&cached] { return cached.month.To + 1; };
    hooks.Pump = [] {};
    hooks.Status = [](int, const QString &) {};
    TReportHourLoader loader(server, THourStatusTexts::Trips, hooks);
    const TReportHourResult result =
        loader.Load({cached.month.ObjectId, QStringLiteral("Demo"), cached.month.From, cached.month.To, false,
                     cached.root.path()});
    benchmark::DoNotOptimize(result.Points.data());
    return qint64(result.Points.size());
}

qint64 Direct(const TCachedMonth &cached) {
    const QString folder = HourCacheFolder(cached.root.path(), cached.month.ObjectId);
    TPathPointsBuilder builder(cached.month.From, cached.month.To, TTrackSlots{}, cached.hours);
    for (int h = 0; h < cached.hours; ++h)
        builder.ReadCachedHour(HourFilePath(folder, cached.firstHour + h), cached.firstHour + h);
    const TTrackPointSet points = builder.TakePoints();
    benchmark::DoNotOptimize(points.data());
    return qint64(points.size());
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Points per second of a report's hour loop over a month of cached hours,
// and its ratio to reading the same files straight into a point list (the
// loop should cost under a tenth more).
void BM_ReportHourLoaderOverCachedMonth(benchmark::State &state) {
    TCachedMonth &cached = Cached();
    TNoServer server;
    double loaderSeconds = 0, directSeconds = 0;
    qint64 loaderPoints = 0, directPoints = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The direct read goes first each time, so if the files are not yet in memory, that cost
        // falls on it and not on the loader.
        directPoints += Direct(cached);
        const auto t1 = std::chrono::steady_clock::now();
        loaderPoints += ThroughLoader(cached, server);
        const auto t2 = std::chrono::steady_clock::now();
        directSeconds += Seconds(t1 - t0);
        loaderSeconds += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t2 - t1));
    }
    // Equal counts alone would also pass if both paths read nothing, hence the separate test for
    // zero.
    if (server.Requests != 0 || loaderPoints != directPoints || loaderPoints == 0) {
        state.SkipWithError("the loader did not take every point from the cache");
        return;
    }
    state.SetItemsProcessed(loaderPoints);
    // Both figures use sums over all iterations: 2.1 s in the loader against 2.0 s direct gives a
    // ratio of 1.05.
    state.counters["direct_points_per_s"] = double(directPoints) / directSeconds;
    state.counters["loader_time_ratio"] = loaderSeconds / directSeconds;
}
BENCHMARK(BM_ReportHourLoaderOverCachedMonth)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
