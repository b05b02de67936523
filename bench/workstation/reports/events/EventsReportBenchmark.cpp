// The events report's build for 25 demo objects over 31 days of events
// (selection through the stand-in's procedures on the embedded engine and
// preparation of the page with a three-zone filter), in events per second,
// against selecting the same rows with the events procedure alone.
#include "bench/support/OffscreenApplication.h"
#include "bench/support/RatioReporter.h"
#include "bench/workstation/reports/DemoMonth.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ServiceSettings.h"
#include "standin/generator/FleetWriter.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/ServerSql.h"
#include "workstation/reports/events/EventsReport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The demo fleet's month of events in a copy of the stand-in database.
struct TEventsMonth {
    QString Database;
    FleetCatalogue Catalogue;
    TDateTime From = 0, To = 0;
    TZoneFilterList Zones; // around three objects' first places, wanted inside

    // The first call fills the database and later calls return the same month, so both benchmarks
    // work on identical rows and neither pays for the writing inside its timed loop.
    static const TEventsMonth &Get() {
        static const TEventsMonth month = Make();
        return month;
    }

private:
    static TEventsMonth Make() {
        const FleetModel model = DemoFleetMonth(25);
        TEventsMonth month;
        month.Database = FirebirdSandbox::Instance().StandinDatabase();
        month.Catalogue = model.Catalogue();
        month.From = model.From();
        month.To = model.Until();
        DbConnection connection;
        connection.SetDatabaseName(month.Database);
        connection.SetAccount(ServiceSettings::Load().Workstation());
        connection.Connect();
        FleetWriter writer(connection);
        writer.ReplaceCatalogue(model.Catalogue());
        for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
            const ObjectTrack track = model.Track(i);
            writer.WriteEvents(model.Catalogue().Objects[i], track);
            // Objects 0, 1 and 2 each give one circle centred on their first track row. An object
            // with an empty track gives none, so the list can hold fewer than three zones. Y goes
            // into the point before X.
            if (i < 3 && !track.Rows.empty()) {
                TZone zone;
                zone.Name = QStringLiteral("Zone %1").arg(i);
                zone.Type = TZone::Circle;
                zone.Points = {{track.Rows.front().Y, track.Rows.front().X, 0}};
                zone.Radius = 2000;
                month.Zones.push_back({zone, TZoneFilter::Inside});
            }
        }
        // The bench reads through a connection of its own, and Firebird shows other transactions
        // only committed rows, so the commit has to come before anyone uses the month.
        writer.Commit();
        return month;
    }
};

// Every source the demo's events come from: the fixed ones and the switch sensors.
std::vector<TEventSourceItem> AllSources() {
    // Five fixed pairs and four more of type 4 for the sensors make nine sources. Both benchmarks
    // open their session with this same list, which keeps their selections comparable.
    std::vector<TEventSourceItem> sources{{1, 100}, {3, 300}, {4, 1000}, {4, 2000}, {9, 550}};
    for (int sensor : {1, 2, 3, 10})
        sources.push_back({4, sensor});
    return sources;
}

// What the two benchmarks share: one open connection, the object tree that the form walks, and a
// temporary folder for the form's files, deleted with the bench.
struct TBench {
    TBench() {
        // Asking for the month first makes sure the database is filled before this connection
        // opens it.
        const TEventsMonth &month = TEventsMonth::Get();
        connection.SetDatabaseName(month.Database);
        connection.SetAccount(ServiceSettings::Load().Workstation());
        connection.Connect();
        // The tree owns the group and the group owns its object nodes, so none of them is deleted
        // by hand.
        auto *group = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Demo")));
        ObjectTreeNodes::SetGroupNode(*group, 1, true);
        ObjectTreeNodes::SetStateImage(*group, 2);
        for (const FleetObject &object : month.Catalogue.Objects) {
            auto *node = new QTreeWidgetItem(group, QStringList(object.Name));
            ObjectTreeNodes::SetObjectNode(*node, object.Id, 1);
            ObjectTreeNodes::SetStateImage(*node, 2);
        }
    }
    DbConnection connection;
    QTreeWidget tree;
    QTemporaryDir folder;
};

TBench &Bench() {
    OffscreenApplication<QApplication>(); // before the bench's tree widget
    static TBench bench;
    return bench;
}

// Rows of one pass of the procedure over all objects. It stays 0 until BM_ProcedureAlone has run,
// and BM_EventsBuild takes its rate from it.
std::int64_t selectedRows = 0;

void BM_EventsBuild(benchmark::State &state) {
    TBench &bench = Bench();
    const TEventsMonth &month = TEventsMonth::Get();
    const TShiftMinutes shifts{};
    // The form, its zones, session and period are set up once outside the loop, so only Build is
    // timed.
    TEventsForm form(nullptr, &bench.connection, nullptr, bench.folder.filePath(QStringLiteral("r2.tmp")), {}, {},
                     false, &bench.tree, nullptr, nullptr, nullptr, bench.folder.path(), shifts, shifts, false);
    form.Walk.ChooseGroups(bench.tree);
    form.FilterZones = month.Zones;
    form.Selection.OpenSession(AllSources());
    form.PeriodStart = month.From;
    form.PeriodEnd = month.To;
    std::int64_t rows = 0;
    form.EventsQuery.OnCallback = nullptr;
    for (auto _ : state) {
        form.Build();
        // The build is credited with the rows the procedure selected without zones, not with those
        // left after the filter. With 1000 rows selected, four builds count as 4000.
        rows += selectedRows;
    }
    // The library divides a rate counter by the CPU time of the benchmark's thread, since neither
    // benchmark asks for real time.
    state.counters["events_per_second"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The same rows with the events procedure alone, one object after another.
void BM_ProcedureAlone(benchmark::State &state) {
    TBench &bench = Bench();
    const TEventsMonth &month = TEventsMonth::Get();
    TEventsSelection selection(&bench.connection);
    selection.OpenSession(AllSources());
    std::int64_t rows = 0;
    for (auto _ : state) {
        // Starts again in each iteration, so that selectedRows ends as one pass and not the sum:
        // three passes of 1000 rows leave 1000 there and 3000 in rows.
        std::int64_t count = 0;
        selection.BeginBuild(month.From, month.To);
        for (const FleetObject &object : month.Catalogue.Objects) {
            // The query is opened anew for each object, after the object is chosen and between
            // BeginBuild and EndBuild.
            selection.SelectObject(object.Id);
            for (selection.EventsQuery.Open(); !selection.EventsQuery.Eof(); selection.EventsQuery.Next())
                ++count;
        }
        selection.EndBuild(true);
        selectedRows = count;
        rows += count;
    }
    state.counters["events_per_second"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

} // namespace

// The procedure alone runs first: it also counts the rows the build selects.
BENCHMARK(BM_ProcedureAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventsBuild)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    TTimedReporter reporter([](const TTimedReporter::TSeconds &seconds) {
        // The baseline is found by its registered name, which BENCHMARK takes from the function,
        // so renaming the function means changing this string too.
        EachAgainst(seconds, "BM_ProcedureAlone", [](const std::string &name, double, double ratio) {
            std::printf("%s: %.2f times the procedure alone\n", name.c_str(), ratio);
        });
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
