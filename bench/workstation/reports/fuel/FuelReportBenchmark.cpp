// The fuel report's whole build (the first page over every object, then the
// chart page with a picture per object) for the demo fleet's 25 objects over
// 31 days from the hour cache, against the same build without the chart
// page: the chart page costs its pictures, never a second computation. Then
// that report exported to .xlsx and .ods, in rows per second, against the
// sheet model writing the same cell values with one shared format.
#include "bench/support/OffscreenApplication.h"
#include "bench/support/QuietDesktop.h"
#include "bench/support/RatioReporter.h"
#include "bench/workstation/reports/CachedFleet.h"
#include "bench/workstation/reports/SheetModelAlone.h"
#include "platform/report/ReportExportFilter.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/fuel/FullChDshRep.h"

#include <QApplication>
#include <QMenu>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Runs the fuel report form offscreen and times two things: its build, with and without the chart
// page, and the export of a finished build. One shared bench owns the application, the object map
// and a one-group tree filled from the cached fleet, and each benchmark function lays its own form
// over them. The form's hour source counts requests, and the build benchmarks fail unless that
// count stays zero. The export benchmarks build once before the timed loop and repeat only the
// export. After the runs, main prints the ratio of the two builds, found by their registered
// names.
struct TBench {
    TBench() {
        const TCachedFleet &fleet = Fleet();
        auto *group = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Demo")));
        ObjectTreeNodes::SetGroupNode(*group, 1, true);
        ObjectTreeNodes::SetStateImage(*group, 2);
        for (const auto &[id, object] : fleet.objects) {
            // The map entry and the tree node get the same id, which ties a chosen node to its
            // object.
            map.Objects[id] = object;
            auto *node = new QTreeWidgetItem(group, QStringList(object.MapText));
            ObjectTreeNodes::SetObjectNode(*node, id, 1);
            ObjectTreeNodes::SetStateImage(*node, 2);
        }
    }
    // Stays the first member: members are initialised in declaration order, and Qt needs the
    // application before the menu, map form and tree are constructed.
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

// The form over the cached month, its hours never asked of a server.
struct TFuelForm {
    explicit TFuelForm(TBench &bench)
        : form(nullptr, nullptr, nullptr, bench.folder.filePath(QStringLiteral("r4.tmp")), {}, {}, false,
               &bench.tree, nullptr, nullptr, &bench.map, bench.folder.path(), shifts, shifts, false) {
        const TCachedFleet &fleet = Fleet();
        auto server = std::make_unique<TNoServer>();
        // The raw pointer is taken before ownership moves into the form, and it stays valid only
        // while the form keeps this hour source.
        requests = server.get();
        form.HourSource = std::move(server);
        form.CacheFolder = fleet.root.path();
        form.Walk.ChooseGroups(bench.tree);
        form.Walk.Pump = [] {};
        form.PeriodStart = fleet.from;
        form.PeriodEnd = fleet.to;
    }
    // Declared ahead of the form because the constructor hands it over twice, so it has to be
    // initialised first.
    const TShiftMinutes shifts{};
    TChDschFReportFrm form;
    TNoServer *requests = nullptr;
};

void Build(benchmark::State &state, bool charts) {
    TBench &bench = Bench();
    const TCachedFleet &fleet = Fleet();
    TFuelForm built(bench);
    TChDschFReportFrm &form = built.form;
    TNoServer &requests = *built.requests;
    form.ShowFuelChart = charts;
    std::size_t computed = 0;
    for (auto _ : state) {
        form.Build();
        // Added after each build, so objects left over from an earlier build would show: two
        // builds of 25 must give 50, while a second build that appended to the first would give 25
        // + 50 = 75.
        computed += form.State.Objects.size();
    }
    if (requests.Requests != 0 || computed != state.iterations() * fleet.objects.size()) {
        state.SkipWithError("an hour missed the cache, or an object was not computed once");
        return;
    }
    state.counters["pages"] = form.Report.PreparedPageCount();
    // Items are object-days: two builds of 25 objects over 31 days count as 50 * 31 = 1550.
    state.SetItemsProcessed(qint64(computed) * TCachedFleet::Days);
}

void BM_FuelBuildWithoutCharts(benchmark::State &state) { Build(state, false); }
void BM_FuelBuildWithCharts(benchmark::State &state) { Build(state, true); }

void ExportFuel(benchmark::State &state, bool excel) {
    static TQuietDesktop desktop;
    TFuelForm built(Bench());
    TChDschFReportFrm &form = built.form;
    // Built outside the timed loop. The library may call this function several times while it
    // settles the iteration count, and each call builds again.
    form.Build();
    form.ExportToExcel = excel;
    form.SheetExport->BaseName = desktop.Path(QStringLiteral("r4"));
    // The exporter is given the address of the form's computed objects, so this follows the build
    // and the form must outlive the exports.
    form.SheetExport->Values = {form.PeriodStart, form.PeriodEnd, &form.State.Objects};
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ReportExport::Run(form.Report.Prepared(), *form.SheetExport, desktop.Path(QStringLiteral("r4.exp")), {});
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const QList<TSheetRow> &rows = form.SheetExport->Rows;
    const double alone = ModelAloneSeconds(rows, desktop.Path(QStringLiteral("alone.xls")), excel);
    state.counters["rows"] = double(rows.size());
    state.counters["rows_per_second"] =
        benchmark::Counter(double(rows.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    // Mean seconds per export over the model's seconds: 10 exports in 5 s are 0.5 s each, and
    // against 0.25 s for the model the counter shows 2.
    state.counters["times_sheet_model_alone"] = total / double(state.iterations()) / alone;
}

void BM_FuelToXlsx(benchmark::State &state) { ExportFuel(state, true); }
void BM_FuelToOds(benchmark::State &state) { ExportFuel(state, false); }

} // namespace

// The fixed count adds "/iterations:2" to the registered name, and main looks the baseline up by
// that full name, so the two change together.
BENCHMARK(BM_FuelBuildWithoutCharts)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FuelBuildWithCharts)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FuelToXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FuelToOds)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    TTimedReporter reporter([](const TTimedReporter::TSeconds &seconds) {
        EachAgainst(seconds, "BM_FuelBuildWithoutCharts/iterations:2",
                    [](const std::string &name, double, double ratio) {
                        // rfind from position 0 is a starts-with test, so the suffix after the
                        // name does not matter.
                        if (name.rfind("BM_FuelBuildWithCharts", 0) == 0)
                            std::printf("%s: %.2f times the build without the chart page\n", name.c_str(), ratio);
                    });
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
