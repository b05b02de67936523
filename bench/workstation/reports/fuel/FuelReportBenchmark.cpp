// The fuel report's whole build (the first page over every object, then the
// chart page with a picture per object) for the demo fleet's 25 objects over
// 31 days from the hour cache, against the same build without the chart
// page: the chart page costs its pictures, never a second computation.
#include "bench/support/OffscreenApplication.h"
#include "bench/support/RatioReporter.h"
#include "bench/workstation/reports/CachedFleet.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/fuel/FullChDshRep.h"

#include <QApplication>
#include <QMenu>
#include <QTreeWidget>

#include <cstdio>

namespace {

struct TBench {
    TBench() {
        const TCachedFleet &fleet = Fleet();
        auto *group = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Demo")));
        ObjectTreeNodes::SetGroupNode(*group, 1, true);
        ObjectTreeNodes::SetStateImage(*group, 2);
        for (const auto &[id, object] : fleet.objects) {
            map.Objects[id] = object;
            auto *node = new QTreeWidgetItem(group, QStringList(object.MapText));
            ObjectTreeNodes::SetObjectNode(*node, id, 1);
            ObjectTreeNodes::SetStateImage(*node, 2);
        }
    }
    QApplication &application = OffscreenApplication<QApplication>();
    QMenu menu;
    TIMapShowForm map{nullptr, &menu};
    QTreeWidget tree;
    QTemporaryDir folder;
};

TBench &Bench() {
    static TBench bench;
    return bench;
}

void Build(benchmark::State &state, bool charts) {
    TBench &bench = Bench();
    const TCachedFleet &fleet = Fleet();
    const TShiftMinutes shifts{};
    TChDschFReportFrm form(nullptr, nullptr, nullptr, bench.folder.filePath(QStringLiteral("r4.tmp")), {}, {},
                           false, &bench.tree, nullptr, nullptr, &bench.map, bench.folder.path(), shifts, shifts,
                           false);
    auto server = std::make_unique<TNoServer>();
    TNoServer &requests = *server;
    form.HourSource = std::move(server);
    form.CacheFolder = fleet.root.path();
    form.Walk.ChooseGroups(bench.tree);
    form.Walk.Pump = [] {};
    form.PeriodStart = fleet.from;
    form.PeriodEnd = fleet.to;
    form.ShowFuelChart = charts;
    std::size_t computed = 0;
    for (auto _ : state) {
        form.Build();
        computed += form.State.Objects.size();
    }
    if (requests.Requests != 0 || computed != state.iterations() * fleet.objects.size()) {
        state.SkipWithError("an hour missed the cache, or an object was not computed once");
        return;
    }
    state.counters["pages"] = form.Report.PreparedPageCount();
    state.SetItemsProcessed(qint64(computed) * TCachedFleet::Days);
}

void BM_FuelBuildWithoutCharts(benchmark::State &state) { Build(state, false); }
void BM_FuelBuildWithCharts(benchmark::State &state) { Build(state, true); }

} // namespace

BENCHMARK(BM_FuelBuildWithoutCharts)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FuelBuildWithCharts)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    TTimedReporter reporter([](const TTimedReporter::TSeconds &seconds) {
        EachAgainst(seconds, "BM_FuelBuildWithoutCharts/iterations:2",
                    [](const std::string &name, double, double ratio) {
                        std::printf("%s: %.2f times the build without the chart page\n", name.c_str(), ratio);
                    });
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
