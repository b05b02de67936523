#include "bench/support/OffscreenApplication.h"
#include "bench/workstation/reports/CachedFleet.h"
#include "workstation/reports/framework/ReportStatusPanel.h"
#include "workstation/reports/periodsummaries/YearPeriod.h"
#include "workstation/reports/objectsummary/ObjectSummary.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>

#include <chrono>

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The demo fleet's year 2024: its month in the hour cache as the fleet has
// it, every other hour of the year an empty hour file.
struct TCachedYear {
    const TCachedFleet &fleet = Fleet();
    std::array<YearPeriod::TMonth, 12> months = YearPeriod::Months(2024);

    TCachedYear() {
        const qint64 first = HourIndexOf(months.front().From);
        const qint64 last = HourIndexOf(months.back().To);
        for (const auto &[id, object] : fleet.objects) {
            const QString folder = HourCacheFolder(fleet.root.path(), id);
            for (qint64 hour = first; hour <= last; ++hour)
                if (const QString file = HourFilePath(folder, hour); !QFileInfo::exists(file))
                    WriteHourFile(file, {});
        }
    }
};

const TCachedYear &Year() {
    static const TCachedYear year;
    return year;
}

// Seconds to merely read every object's hours of every month.
double ReadYearSeconds(const TCachedYear &year, TNoServer &server) {
    TReportHourHooks hooks;
    hooks.NowUtc = [&year] { return year.fleet.to + 1; };
    hooks.Pump = [] {};
    TReportHourLoader loader(server, THourStatusTexts::Loading, hooks);
    const auto start = std::chrono::steady_clock::now();
    for (const auto &[id, object] : year.fleet.objects)
        for (const YearPeriod::TMonth &month : year.months)
            benchmark::DoNotOptimize(
                loader.Load({id, object.MapText, month.From, month.To, false, year.fleet.root.path()}).Points.data());
    return Seconds(std::chrono::steady_clock::now() - start);
}

// Object-months per second of the yearly summary's month rows for the demo
// fleet's 25 objects over 2024 (the hours from the cache included), against
// merely reading the same hours.
void BM_YearlySummaryFleetYear(benchmark::State &state, TVectorStart start) {
    const TCachedYear &year = Year();
    TNoServer server;
    TObjectSummary summary(server);
    summary.Hooks.NowUtc = [&year] { return year.fleet.to + 1; };
    summary.Hooks.Pump = [] {};
    MeasureAgainstReading(
        state, server, qint64(year.fleet.objects.size()) * 12, "summary",
        [&] {
            qint64 rows = 0;
            ForEachObject(year.fleet, start, [&](quint64 id, const TSMovePoint &object) {
                for (int m = 0; m < 12; ++m) {
                    TObjectSummaryRequest request;
                    request.ObjectId = id;
                    request.From = year.months[std::size_t(m)].From;
                    request.To = year.months[std::size_t(m)].To;
                    request.Texts = TSummaryTexts::Month;
                    request.MonthName = YearPeriod::MonthName(m);
                    request.Announce = m == 0;
                    request.CacheRoot = year.fleet.root.path();
                    summary.LoadObjectSummary(&object, request);
                    rows += summary.HasRow ? 1 : 0;
                }
            });
            return rows;
        },
        [&] { return ReadYearSeconds(year, server); });
}
const bool registered =
    (RegisterInBothStates("BM_YearlySummaryFleetYear", BM_YearlySummaryFleetYear, FleetMonthSetup), true);

// A report window's preview with its status panel, shown, as the hours of a
// report report to it.
struct TStatusWindow {
    QWidget window;
    QWidget *preview = new QWidget(&window);
    TReportStatusPanel *panel = new TReportStatusPanel(&window, preview);

    TStatusWindow() {
        window.resize(1100, 760);
        preview->setGeometry(0, 40, 1100, 720);
        window.show();
    }
};

// The fleet's year as the report window computes it: every hour's status on
// the window's panel and the message loop run after each hour, from the
// cache. The yearly summary asks each object's months one by one, the fleet
// summary the year at once; in between, the hours are the same.
void YearInWindow(benchmark::State &state, bool byMonths) {
    OffscreenApplication<QApplication>();
    const TCachedYear &year = Year();
    TStatusWindow window;
    TNoServer server;
    TObjectSummary summary(server);
    summary.Hooks.NowUtc = [&year] { return year.fleet.to + 1; };
    summary.Hooks.Status = [&window](int code, const QString &text) {
        window.panel->Status(code, text, TStatusVariant::Numbered);
    };
    std::vector<std::pair<TDateTime, TDateTime>> periods;
    if (byMonths)
        for (const YearPeriod::TMonth &month : year.months)
            periods.emplace_back(month.From, month.To);
    else
        periods.emplace_back(year.months.front().From, year.months.back().To);
    qint64 rows = 0;
    for (auto _ : state) {
        for (const auto &[id, object] : year.fleet.objects)
            for (std::size_t m = 0; m < periods.size(); ++m) {
                TObjectSummaryRequest request;
                request.ObjectId = id;
                request.From = periods[m].first;
                request.To = periods[m].second;
                request.Texts = byMonths ? TSummaryTexts::Month : TSummaryTexts::Period;
                request.MonthName = YearPeriod::MonthName(int(m));
                request.Announce = m == 0;
                request.CacheRoot = year.fleet.root.path();
                summary.LoadObjectSummary(&object, request);
                rows += summary.HasRow ? 1 : 0;
            }
    }
    if (server.Requests != 0)
        state.SkipWithError("the hours did not all come from the cache");
    state.SetItemsProcessed(rows);
}

BENCHMARK_CAPTURE(YearInWindow, YearlySummary, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(YearInWindow, FleetSummaryOverYear, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

} // namespace
