// The reports over a fleet of the size dispatchers run, against the
// stand-in server on loopback and from the hour cache: KALVISTO_SCALE_OBJECTS
// (500) demo objects over KALVISTO_SCALE_DAYS (31) days up to now, written
// into a fresh stand-in database first. Each report's rows are computed for
// every object from the server (into an empty hour cache, every ended hour
// stored) and then from the cache that run left; one query per object over
// the period, fetching the same rows, is the server's baseline. Each figure
// carries the process's peak memory over it (peak_MB). Minutes at full
// scale, so not run with the others: scripts/run-benchmarks.sh --fleet-scale.

#include "bench/workstation/reports/ServedFleet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/ServiceSettings.h"
#include "standin/generator/FleetModel.h"
#include "standin/generator/FleetWriter.h"
#include "tests/standin/FleetTestSupport.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/ServerSql.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/periodsummaries/YearPeriod.h"
#include "workstation/reports/objectsummary/ObjectSummary.h"
#include "workstation/reports/trips/TripParkingSplit.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

int Setting(const char *name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// The fleet written into a fresh stand-in database, a session with the
// reports' track query through the loopback server, and the hour cache the
// server runs fill.
struct TServedFleet {
    FleetModel model;
    DbConnection session;
    DbTransaction read{&session, DbIsolation::ReadOnlyReadCommitted};
    DbQuery trackQuery{&session, &read};
    std::vector<std::pair<quint64, TSMovePoint>> objects;
    TDateTime from = 0, to = 0;
    std::array<YearPeriod::TMonth, 12> months{};
    std::unique_ptr<QTemporaryDir> cache;

    static FleetOptions Options() {
        FleetOptions options;
        options.Objects = Setting("KALVISTO_SCALE_OBJECTS", 500);
        options.Days = Setting("KALVISTO_SCALE_DAYS", 31);
        options.Seed = 11;
        return options;
    }

    TServedFleet() : model(FleetModel::Demo(Options())) {
        SetLocalTimeZone(QTimeZone(model.UtcOffsetSeconds()));
        FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
        const QString path = sandbox.StandinDatabase();
        const auto start = std::chrono::steady_clock::now();
        qint64 rows = 0;
        WriteServedFleet(model, path, [&](std::size_t i, const ObjectTrack &track) {
            const FleetObject &object = model.Catalogue().Objects[i];
            rows += qint64(track.Rows.size());
            objects.emplace_back(object.Id, ObjectRecord(object));
        });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "fleet of %zu objects over %d days: %lld rows made and written in %.1f s\n",
                     objects.size(), model.Options().Days, static_cast<long long>(rows), seconds);
        ConnectTrackQuery(session, trackQuery, sandbox.ThroughServer(path));
        from = model.From();
        to = model.Until();
        months = YearPeriod::Months(DecodeYear(UTCToLocal(to)));
        WarmUp();
    }

    // The server's own work after the writing (sweeping, index pages into its
    // cache) would otherwise land on whichever measure runs first.
    void WarmUp() {
        const auto start = std::chrono::steady_clock::now();
        FetchOncePerObject();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "warm-up fetch of the whole fleet: %.1f s\n", seconds);
    }

    qint64 FetchOncePerObject() {
        std::vector<quint64> ids;
        for (const auto &[id, object] : objects)
            ids.push_back(id);
        return ::FetchOncePerObject(trackQuery, read, ids, from, to);
    }

    static int DecodeYear(TDateTime local) { return ToQDateTime(local).date().year(); }
};

std::unique_ptr<TServedFleet> theFleet;

TServedFleet &Fleet() {
    if (!theFleet)
        theFleet = std::make_unique<TServedFleet>();
    return *theFleet;
}

// The process's peak memory from now on: the kernel's high-water mark reset.
void ResetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double PeakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

TReportHourHooks QuietHooks(const TServedFleet &fleet) {
    TReportHourHooks hooks;
    hooks.NowUtc = [&fleet] { return fleet.to + 1; };
    hooks.Pump = [] {};
    return hooks;
}

// The trips report's rows of every object over the period.
qint64 TripsRows(TServedFleet &fleet, const QString &cacheRoot) {
    TDbReportHourSource source(fleet.trackQuery, fleet.read);
    TReportHourLoader loader(source, THourStatusTexts::Trips, QuietHooks(fleet));
    qint64 rows = 0;
    for (const auto &[id, object] : fleet.objects) {
        TTrackPointSet points =
            loader.Load({id, object.MapText, fleet.from, fleet.to, false, cacheRoot}).Points;
        rows += qint64(BuildStandardRows(points, &object, fleet.from, fleet.to, false).Rows.size());
    }
    return rows;
}

// The fleet summary's row of every object over each of the periods.
qint64 SummaryRows(TServedFleet &fleet, const QString &cacheRoot,
                   const std::vector<std::pair<TDateTime, TDateTime>> &periods, TSummaryTexts texts) {
    TDbReportHourSource source(fleet.trackQuery, fleet.read);
    TObjectSummary summary(source);
    summary.Hooks = QuietHooks(fleet);
    qint64 rows = 0;
    for (const auto &[id, object] : fleet.objects)
        for (std::size_t m = 0; m < periods.size(); ++m) {
            TObjectSummaryRequest request;
            request.ObjectId = id;
            request.From = periods[m].first;
            request.To = periods[m].second;
            request.Texts = texts;
            request.MonthName = YearPeriod::MonthName(int(m));
            request.Announce = m == 0;
            request.CacheRoot = cacheRoot;
            summary.LoadObjectSummary(&object, request);
            rows += summary.HasRow ? 1 : 0;
        }
    return rows;
}

std::vector<std::pair<TDateTime, TDateTime>> FleetPeriod(const TServedFleet &fleet) { return {{fleet.from, fleet.to}}; }

std::vector<std::pair<TDateTime, TDateTime>> Months(const TServedFleet &fleet) {
    std::vector<std::pair<TDateTime, TDateTime>> months;
    for (const YearPeriod::TMonth &month : fleet.months)
        months.emplace_back(month.From, month.To);
    return months;
}

std::vector<std::pair<TDateTime, TDateTime>> Year(const TServedFleet &fleet) {
    return {{fleet.months.front().From, fleet.months.back().To}};
}

enum class TFrom { Server, Cache };

// Runs `rowsOf(fleet, cacheRoot)` once per iteration: from the server into
// an empty hour cache, which then stays for the runs from the cache.
template <class Rows>
void Measure(benchmark::State &state, TFrom from, Rows rowsOf) {
    TServedFleet &fleet = Fleet();
    qint64 rows = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (from == TFrom::Server || !fleet.cache)
            fleet.cache = std::make_unique<QTemporaryDir>();
        ResetPeakMemory();
        state.ResumeTiming();
        rows = rowsOf(fleet, fleet.cache->path());
        peak = std::max(peak, PeakMegabytes());
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = peak;
}

void OneQueryPerObject(benchmark::State &state) {
    TServedFleet &fleet = Fleet();
    qint64 rows = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        rows = fleet.FetchOncePerObject();
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = PeakMegabytes();
}

void Trips(benchmark::State &state, TFrom from) { Measure(state, from, TripsRows); }

void FleetSummary(benchmark::State &state, TFrom from) {
    Measure(state, from, [](TServedFleet &fleet, const QString &root) {
        return SummaryRows(fleet, root, FleetPeriod(fleet), TSummaryTexts::Period);
    });
}

void YearlySummary(benchmark::State &state, TFrom from) {
    Measure(state, from, [](TServedFleet &fleet, const QString &root) {
        return SummaryRows(fleet, root, Months(fleet), TSummaryTexts::Month);
    });
}

void FleetSummaryOverYear(benchmark::State &state, TFrom from) {
    Measure(state, from, [](TServedFleet &fleet, const QString &root) {
        return SummaryRows(fleet, root, Year(fleet), TSummaryTexts::Period);
    });
}

void Register(const char *name, void (*function)(benchmark::State &, TFrom)) {
    for (const auto &[suffix, from] : {std::pair{"/Server", TFrom::Server}, std::pair{"/Cache", TFrom::Cache}})
        benchmark::RegisterBenchmark((std::string(name) + suffix).c_str(), function, from)
            ->Unit(benchmark::kSecond)
            ->UseRealTime()
            ->Iterations(1);
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("KALVISTO_DEFAULTS_FILE"))
        qputenv("KALVISTO_DEFAULTS_FILE", KALVISTO_DEFAULTS_FILE);
    QCoreApplication application(argc, argv);
    benchmark::RegisterBenchmark("OneQueryPerObject", OneQueryPerObject)
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(1);
    Register("Trips", Trips);
    Register("FleetSummary", FleetSummary);
    Register("YearlySummary", YearlySummary);
    Register("FleetSummaryOverYear", FleetSummaryOverYear);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    theFleet.reset();
    benchmark::Shutdown();
    return 0;
}
