#include "platform/datetime/FloatFormat.h"
#include "platform/report/Report.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

constexpr int Rows = 2000;
constexpr int Columns = 10;

// Fonts need the GUI application; the benchmark needs no screen.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "bench_report";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

double CellValue(int row, int column) { return row * 1.5 + column * 0.25; }

// A list of 2,000 rows of ten formatted numbers under a page header and footer.
void BuildTemplate(TReport &report) {
    TReportPage page = TReportPage::A4(false);
    TReportBand header{TReportBand::TType::PageHeader, "Head", {}, 30, false, {}, {}};
    TReportBand footer{TReportBand::TType::PageFooter, "Foot", {}, 20, false, {}, {}};
    TReportBand data{TReportBand::TType::MasterData, "Row", "Rows", 30, true, {}, {}};
    for (int c = 0; c < Columns; ++c) {
        TReportView cell;
        cell.Name = QString("Memo%1").arg(c);
        cell.X = c * 70;
        cell.Width = 70;
        cell.Height = 30;
        cell.Memo = {QString("[C%1]").arg(c)};
        cell.DisplayFormat = "0.0";
        cell.Stretch = true;
        cell.Frame.Lines = TReportFrame::All;
        data.Views << cell;
    }
    TReportView pageNumber;
    pageNumber.Name = "PageMemo";
    pageNumber.Width = 200;
    pageNumber.Height = 20;
    pageNumber.Memo = {"Страница [PAGE#]"};
    footer.Views << pageNumber;
    header.Views << pageNumber;
    header.Views[0].Name = "HeadMemo";
    page.Bands = {header, data, footer};
    report.Template.Pages = {page};
}

void PrepareUserDatasetReport(benchmark::State &state) {
    EnsureApplication();
    TReport report;
    TUserDataset rows("Rows", Rows);
    report.AddDataset(&rows);
    BuildTemplate(report);
    report.OnGetValue = [&](const QString &name, TReportValue &value) {
        value = TReportValue::Float(CellValue(rows.RecNo(), name.mid(1).toInt()));
    };
    const QChar separator = SystemDecimalSeparator();
    using TClock = std::chrono::steady_clock;
    double prepareSeconds = 0, formatSeconds = 0;
    int pages = 0;
    for (auto _ : state) {
        const auto start = TClock::now();
        report.PrepareReport();
        const auto prepared = TClock::now();
        std::vector<QString> texts;
        texts.reserve(Rows * Columns);
        for (int row = 1; row <= Rows; ++row)
            for (int column = 0; column < Columns; ++column)
                texts.push_back(FormatFloat("0.0", CellValue(row, column), separator));
        benchmark::DoNotOptimize(texts.data());
        const auto formatted = TClock::now();
        prepareSeconds += std::chrono::duration<double>(prepared - start).count();
        formatSeconds += std::chrono::duration<double>(formatted - prepared).count();
        pages = report.PreparedPageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_second"] = pages * double(state.iterations()) / prepareSeconds;
    state.counters["times_formatting_alone"] = prepareSeconds / formatSeconds;
}

} // namespace

BENCHMARK(PrepareUserDatasetReport)->Unit(benchmark::kMillisecond);
