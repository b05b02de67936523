// The memory of a long report: 1,000 pages of forty framed rows of ten
// memos, prepared with pages beyond the window on disk and, for comparison,
// all in memory; then read back once as an export walks them. Counters: the
// peak resident growth during preparation and the walk, kilobytes a page
// takes in memory and in the page file, and the walk's seconds.
#include "bench/support/OffscreenApplication.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExportFilter.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <climits>

namespace {

constexpr int RowsPerPage = 40;
constexpr int Pages = 1000;
constexpr int Columns = 10;

// A figure of /proc/self/status in megabytes, e.g. VmRSS or VmHWM.
double StatusMb(const char *key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Makes the peak resident size start again from the present one.
void ResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BuildTemplate(TReport &report) {
    TReportPage page = TReportPage::A4(false);
    TReportBand data;
    data.Type = TReportBand::TType::MasterData;
    data.Name = "Row";
    data.Dataset = "Rows";
    data.Height = 26;
    for (int c = 0; c < Columns; ++c)
        data.Views << TReportView{.Name = QString("Memo%1").arg(c),
                                  .X = c * 70.0,
                                  .Width = 70,
                                  .Height = 26,
                                  .Memo = {c == 1 ? "ул. Тверская, д. [LINE#], Москва" : QString("[LINE#].%1").arg(c)},
                                  .Tag = c == 1 ? "[LINE#];55,75;37,62" : QString(),
                                  .Frame = {.Lines = TReportFrame::All}};
    page.Bands = {data};
    report.Template.Pages = {page};
}

class TWalk : public TReportExportFilter {
public:
    qint64 Views = 0;
    void OnData(double, double, const TReportView &) override { ++Views; }
};

void BM_ManyPages(benchmark::State &state) {
    OffscreenApplication<QGuiApplication>();
    const int window = state.range(0) ? int(state.range(0)) : INT_MAX;
    const int saved = TPreparedPages::MemoryWindow();
    TPreparedPages::SetMemoryWindow(window);
    QTemporaryDir folder;
    for (auto _ : state) {
        const double before = StatusMb("VmRSS:");
        ResetPeak();
        TReport report;
        TUserDataset rows("Rows", RowsPerPage * Pages);
        report.AddDataset(&rows);
        BuildTemplate(report);
        report.PrepareReport();
        const double prepared = StatusMb("VmRSS:") - before;
        const QString pageFile = report.Prepared().Pages.fileName();
        const double fileKb = pageFile.isEmpty() ? 0 : double(QFileInfo(pageFile).size()) / 1024.0;
        TWalk walk;
        const auto start = std::chrono::steady_clock::now();
        report.ExportTo(walk, folder.filePath("walk.exp"));
        const double walked = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int pages = report.PreparedPageCount();
        state.counters["pages"] = pages;
        state.counters["peak_mb"] = StatusMb("VmHWM:") - before;
        state.counters["kb_per_page_in_memory"] = prepared * 1024 / std::max(1, int(report.Prepared().Pages.resident()));
        state.counters["kb_per_page_in_file"] = fileKb / std::max(1, pages);
        state.counters["walk_s"] = walked;
        benchmark::DoNotOptimize(walk.Views);
    }
    TPreparedPages::SetMemoryWindow(saved);
}

} // namespace

// 50: the program's window; 0: every page in memory.
BENCHMARK(BM_ManyPages)->Arg(50)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
