// A report over hours that are not cached yet, against the stand-in server
// on loopback: the demo fleet (25 objects over 14 days) through the reports'
// hour loop into an empty hour cache, against fetching the same rows with
// one query per object over the whole period. Both in the same run.

#include "bench/workstation/reports/ServedFleet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/ServiceSettings.h"
#include "standin/generator/FleetModel.h"
#include "standin/generator/FleetWriter.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/ServerSql.h"
#include "workstation/core/TrackRow.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The demo fleet written into a fresh stand-in database, and a session with
// the reports' track query through the loopback server.
struct TServedFleet {
    FleetModel model = FleetModel::Demo(FleetOptions{});
    DbConnection session;
    DbTransaction read{&session, DbIsolation::ReadOnlyReadCommitted};
    DbQuery trackQuery{&session, &read};
    std::vector<quint64> ids;
    TDateTime from = 0, to = 0;

    TServedFleet() {
        FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
        const QString path = sandbox.StandinDatabase();
        WriteServedFleet(model, path,
                         [&](std::size_t i, const ObjectTrack &) { ids.push_back(model.Catalogue().Objects[i].Id); });
        ConnectTrackQuery(session, trackQuery, sandbox.ThroughServer(path));
        from = model.From();
        to = model.Until();
    }
};

qint64 FetchOncePerObject(TServedFleet &fleet);

// The fleet with the server's caches warm, so that the first benchmark is
// not the one that pays for reading the database from the disk.
struct TWarmFleet : TServedFleet {
    TWarmFleet() { FetchOncePerObject(*this); }
};

std::unique_ptr<TWarmFleet> theFleet;

TServedFleet &Fleet() {
    if (!theFleet)
        theFleet = std::make_unique<TWarmFleet>();
    return *theFleet;
}

qint64 FetchOncePerObject(TServedFleet &fleet) {
    return ::FetchOncePerObject(fleet.trackQuery, fleet.read, fleet.ids, fleet.from, fleet.to);
}

// Every object's hours through the reports' loop into an empty cache; every
// hour has ended, so every hour is stored.
qint64 LoadUncached(TServedFleet &fleet) {
    QTemporaryDir cache;
    TDbReportHourSource source(fleet.trackQuery, fleet.read);
    qint64 points = 0;
    TReportHourHooks hooks;
    hooks.NowUtc = [&fleet] { return fleet.to + 1; };
    hooks.Pump = [] {};
    for (const quint64 id : fleet.ids) {
        TReportHourLoader loader(source, THourStatusTexts::Trips, hooks);
        const TReportHourResult result =
            loader.Load({id, QStringLiteral("Demo"), fleet.from, fleet.to, false, cache.path()});
        points += qint64(result.Points.size());
    }
    return points;
}

void OneQueryPerObject(benchmark::State &state) {
    TServedFleet &fleet = Fleet();
    qint64 rows = 0;
    for (auto _ : state)
        rows = FetchOncePerObject(fleet);
    state.counters["rows"] = double(rows);
}

void ReportOverUncachedHours(benchmark::State &state) {
    TServedFleet &fleet = Fleet();
    const qint64 rows = FetchOncePerObject(fleet);
    qint64 points = 0;
    for (auto _ : state)
        points = LoadUncached(fleet);
    // The period's last instant is the model's end, which the fetch leaves
    // out and the report keeps: at most one point per object more.
    if (points < rows || points > rows + qint64(fleet.ids.size()))
        state.SkipWithError("the report did not get the rows the server has");
    state.counters["points"] = double(points);
}

BENCHMARK(OneQueryPerObject)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ReportOverUncachedHours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("KALVISTO_DEFAULTS_FILE"))
        qputenv("KALVISTO_DEFAULTS_FILE", KALVISTO_DEFAULTS_FILE);
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    theFleet.reset();
    benchmark::Shutdown();
    return 0;
}
