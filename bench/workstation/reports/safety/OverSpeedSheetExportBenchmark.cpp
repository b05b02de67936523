// The over-speed report of the demo fleet's month with a low limit (several
// thousand episodes), prepared through its template and exported to .xlsx
// and to .ods; compared with the sheet model writing the same cell values
// with one shared format.
#include "bench/support/OffscreenApplication.h"
#include "bench/support/QuietDesktop.h"
#include "bench/workstation/reports/CachedFleet.h"
#include "bench/workstation/reports/SheetModelAlone.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExportFilter.h"
#include "workstation/reports/safety/OverVelEvents.h"
#include "workstation/reports/safety/OverVelReportExp.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Finds the over-speed episodes of each fleet object from cached hours, runs them through the
// report template and times the sheet export of the result. Prepared() draws on Episodes(), and
// both keep their result in a local static, so the two formats share one computation and one
// prepared report. While the report is prepared, dataset callbacks put one object at a time into a
// shared state, from which the rows dataset and the events work. The limit is a single constant
// because the computation, the report state and the exporter must agree on it.
constexpr int Limit = 60; // km/h: several thousand episodes in the demo month

// Keeps the objects in fleet order, each name with its episodes; rows is the sum of episodes over
// all of them.
struct TFleetEpisodes {
    std::vector<std::pair<QString, TOverSpeedRows>> objects;
    std::size_t rows = 0;
};

const TFleetEpisodes &Episodes() {
    static const TFleetEpisodes episodes = [] {
        const TCachedFleet &fleet = Fleet();
        TNoServer server;
        TFleetEpisodes all;
        for (const auto &[id, object] : fleet.objects) {
            TOverSpeedEpisodes computation(server, float(Limit), {});
            // The clock is set one day past the period's end, so the whole month counts as past
            // whatever the real date is.
            computation.Hooks.NowUtc = [&fleet] { return fleet.to + 1; };
            computation.Hooks.Pump = [] {};
            computation.Hooks.Status = [](int, const QString &) {};
            // An object without a result still gets an entry, with no rows, so the report goes
            // over the full fleet.
            TOverSpeedRows rows =
                computation.Compute(object, {id, QStringLiteral("Demo"), fleet.from, fleet.to, false, fleet.root.path()})
                    .value_or(TOverSpeedRows{});
            // Counted before the move below, which gives the rows away.
            all.rows += rows.size();
            all.objects.emplace_back(object.MapText, std::move(rows));
        }
        return all;
    }();
    return episodes;
}

// The report as the form prepares it: the template over the objects in
// turn, places named without a geocoder.
const TPreparedReport &Prepared() {
    static const TPreparedReport prepared = [] {
        const TFleetEpisodes &episodes = Episodes();
        TOverVelState state;
        state.PeriodStart = Fleet().from;
        state.PeriodEnd = Fleet().to;
        state.MaxVel = Limit;
        TOverVelObjectsSet objectsSet(state);
        objectsSet.RangeEndCount = -1;
        const int count = int(episodes.objects.size());
        objectsSet.OnCheckEOF = [&](bool &eof) { eof = objectsSet.RecNo() > count; };
        const auto turn = [&](int index) {
            // Copies the name and rows, leaving the shared episodes untouched. The bound keeps a
            // step past the last object from reading outside the vector: with 25 objects, index 25
            // changes nothing and the state keeps the last one.
            if (index < count)
                std::tie(state.ObjectName, state.Rows) = episodes.objects[std::size_t(index)];
        };
        objectsSet.OnFirst = [&] { turn(0); };
        objectsSet.OnNext = [&] { turn(objectsSet.RecNo()); };
        TOverVelRowsDataset rows(state);
        TOverVelEvents events(state, rows);
        events.Places.Lookup = [](double lat, double lon) { return QStringLiteral("%1 %2").arg(lat).arg(lon); };
        TReport report;
        report.LoadTemplate(TOverVelEvents::TemplateFile());
        report.AddDataset(&objectsSet);
        report.AddDataset(&rows);
        // The callbacks refer to locals of this lambda and must be in place before PrepareReport,
        // which runs while those locals still exist.
        report.OnBeginDoc = [&events] { events.BeginDoc(); };
        report.OnGetValue = [&events](const QString &name, TReportValue &value) { events.GetValue(name, value); };
        report.OnBeforePrint = [&events](QStringList &memo, TReportView &view) { events.BeforePrint(memo, view); };
        report.OnBeginBand = [&](TReportBand &band, bool &visible) { events.BeginBand(report, band, visible); };
        report.PrepareReport();
        // Returned by value, because the report itself goes away when the lambda ends.
        return report.Prepared();
    }();
    return prepared;
}

void ExportOverSpeed(benchmark::State &state, bool excel) {
    OffscreenApplication<QApplication>();
    static TQuietDesktop desktop;
    const TPreparedReport &report = Prepared();
    TComForm form(nullptr, {}, nullptr, nullptr, QString(), {});
    form.ExportToExcel = excel;
    TOverVelReportExp exporter(&form, desktop.Path(QStringLiteral("r0")));
    // Repeats the period and limit the report was prepared with; a change there has to be made
    // here too.
    exporter.Values = {Fleet().from, Fleet().to, Limit, false};
    double total = 0;
    for (auto _ : state) {
        // A separate stopwatch, because the ratio to the sheet model needs the export seconds
        // inside this function.
        const auto start = std::chrono::steady_clock::now();
        ReportExport::Run(report, exporter, desktop.Path(QStringLiteral("r0.exp")), {});
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Guards against a figure from too small a report: 999 episodes fail the run, 1000 pass.
    if (Episodes().rows < 1000) {
        state.SkipWithError("the fleet's month gave fewer episodes than a fleet-month export should carry");
        return;
    }
    // Measured once, after the loop, so the model's own writing stays out of the export time.
    const double alone = ModelAloneSeconds(exporter.Rows, desktop.Path(QStringLiteral("alone.xls")), excel);
    state.counters["episodes"] = double(Episodes().rows);
    state.counters["rows_per_second"] =
        benchmark::Counter(double(exporter.Rows.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    // Four exports in 2 s average 0.5 s; if the model alone needs 0.2 s, the counter reads 2.5.
    state.counters["times_sheet_model_alone"] = total / double(state.iterations()) / alone;
}

void BM_OverSpeedToXlsx(benchmark::State &state) { ExportOverSpeed(state, true); }
void BM_OverSpeedToOds(benchmark::State &state) { ExportOverSpeed(state, false); }

BENCHMARK(BM_OverSpeedToXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OverSpeedToOds)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
