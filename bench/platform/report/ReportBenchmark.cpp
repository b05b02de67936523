/*
 * Measures report preparation against the cost of formatting alone the numbers it prints. One case
 * is a flat list of 2,000 rows, the other nests groups, objects and rows with totals at each
 * level. Each builds its template and datasets once, answers the report's questions about values
 * through OnGetValue, and passes a plain formatting loop to the shared measuring function. That
 * loop must use the same value formula and formats as the report, or the ratio between the two
 * loses its meaning.
 */
#include "bench/support/OffscreenApplication.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/report/Report.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <vector>

namespace {

constexpr int Rows = 2000;
constexpr int Columns = 10;

// Fonts need the GUI application; the benchmark needs no screen.
void EnsureApplication() { OffscreenApplication<QGuiApplication>(); }

// Prepares the report each iteration and formats the same texts alone with
// `formatAlone`, giving pages per second and the ratio of the two.
void MeasurePreparation(benchmark::State &state, TReport &report, const std::function<void()> &formatAlone) {
    using TClock = std::chrono::steady_clock;
    // Both sums grow over all iterations, since the library chooses how many there are. Its own
    // time includes the formatting loop, so preparation must be read from the counters.
    double prepareSeconds = 0, formatSeconds = 0;
    int pages = 0;
    for (auto _ : state) {
        const auto start = TClock::now();
        report.PrepareReport();
        const auto prepared = TClock::now();
        formatAlone();
        const auto formatted = TClock::now();
        prepareSeconds += std::chrono::duration<double>(prepared - start).count();
        formatSeconds += std::chrono::duration<double>(formatted - prepared).count();
        // Only the last count is kept; the rate below multiplies it by the iterations, which holds
        // because each pass prepares the same report.
        pages = report.PreparedPageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_second"] = pages * double(state.iterations()) / prepareSeconds;
    // How many times longer preparation takes than formatting: 3 s against 0.5 s gives 6.
    state.counters["times_formatting_alone"] = prepareSeconds / formatSeconds;
}

// Shared by the report's callback and the formatting loops so that both produce the same numbers;
// row 3, column 2 gives 4.5 + 0.5 = 5.0.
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
        // Ten cells of width 70 stand edge to edge and fill 700 units.
        cell.X = c * 70;
        cell.Width = 70;
        cell.Height = 30;
        // The name inside the brackets comes back to OnGetValue, which reads the column from its
        // digits.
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
    // The header holds its own copy of the memo, so renaming it leaves the footer's as PageMemo.
    header.Views[0].Name = "HeadMemo";
    // The bands are copied into the page, and the page into the template, so each must be complete
    // before it is put in.
    page.Bands = {header, data, footer};
    report.Template.Pages = {page};
}

void PrepareUserDatasetReport(benchmark::State &state) {
    EnsureApplication();
    TReport report;
    TUserDataset rows("Rows", Rows);
    report.AddDataset(&rows);
    BuildTemplate(report);
    // Dropping the first letter leaves the column: C7 gives 7. The row is the dataset's current
    // record, so the value follows the report as it moves through the rows.
    report.OnGetValue = [&](const QString &name, TReportValue &value) {
        value = TReportValue::Float(CellValue(rows.RecNo(), name.mid(1).toInt()));
    };
    // Fetched once, outside the timed work, so that the formatting loop pays only for formatting
    // its 20,000 texts.
    const QChar separator = SystemDecimalSeparator();
    MeasurePreparation(state, report, [&] {
        std::vector<QString> texts;
        texts.reserve(Rows * Columns);
        for (int row = 1; row <= Rows; ++row)
            for (int column = 0; column < Columns; ++column)
                texts.push_back(FormatFloat("0.0", CellValue(row, column), separator));
        benchmark::DoNotOptimize(texts.data());
    });
}

TReportView NumberMemo(const QString &name, double x, const QString &text) {
    TReportView memo;
    memo.Name = name;
    memo.X = x;
    memo.Width = 100;
    memo.Height = 16;
    memo.Memo = {text};
    memo.DisplayFormat = "0.0";
    return memo;
}

// Gives bands one common height of 16. Footer bands pass an empty dataset name, as they print
// totals and do not step through records.
TReportBand SectionBand(TReportBand::TType type, const QString &name, const QString &dataset, QList<TReportView> views) {
    TReportBand band;
    band.Type = type;
    band.Name = name;
    band.Dataset = dataset;
    band.Height = 16;
    band.Views = std::move(views);
    return band;
}

// 20 groups × 10 objects × 100 rows = 20,000 rows: footers with sums and
// counts at the three levels, a page footer over the page's rows.
void PrepareThreeLevelFooters(benchmark::State &state) {
    EnsureApplication();
    using TType = TReportBand::TType;
    TReport report;
    TUserDataset groups("Groups", 20), objects("Objects", 10), rows("Rows", 100);
    for (TUserDataset *dataset : {&groups, &objects, &rows})
        report.AddDataset(dataset);
    // Builds the pair of total memos used by all four footers. The prefix keeps their names apart:
    // R gives RRun and RCount, P gives PRun and PCount.
    const auto totals = [](const QString &name) {
        return QList<TReportView>{NumberMemo(name + "Run", 0, "[SUM([RUN], Row)]"),
                                  NumberMemo(name + "Count", 100, "[COUNT(Row)]")};
    };
    TReportPage page = TReportPage::A4(false);
    // The nesting runs from master to detail to subdetail, and the footers are listed from the
    // innermost level outwards. The page footer takes the same totals with a page number added.
    page.Bands = {
        SectionBand(TType::MasterData, "Group", "Groups", {NumberMemo("G", 0, "group [LINE#]")}),
        SectionBand(TType::DetailData, "Object", "Objects", {NumberMemo("O", 0, "object [LINE#]")}),
        SectionBand(TType::SubdetailData, "Row", "Rows",
                    {NumberMemo("Line", 0, "[LINE#]"), NumberMemo("Run", 100, "[RUN]"), NumberMemo("Time", 200, "[TIME_OF]")}),
        SectionBand(TType::SubdetailFooter, "RowsFoot", {}, totals("R")),
        SectionBand(TType::DetailFooter, "ObjectsFoot", {}, totals("O")),
        SectionBand(TType::MasterFooter, "GroupsFoot", {}, totals("G")),
        SectionBand(TType::PageFooter, "PageFoot", {}, totals("P") << NumberMemo("Page", 200, "[PAGE#]")),
    };
    report.Template.Pages = {page};
    // Reads both datasets at the moment of the call, so the answer depends on where the report
    // stands: row 100 of object 10 gives 150 + 2.5 = 152.5.
    const auto run = [&] { return CellValue(rows.RecNo(), objects.RecNo()); };
    // Other names leave the value as it was passed in.
    report.OnGetValue = [&](const QString &name, TReportValue &value) {
        if (name == QLatin1String("RUN"))
            value = TReportValue::Float(run());
        else if (name == QLatin1String("TIME_OF"))
            value = TReportValue::Float(rows.RecNo() / 1440.0);
    };
    const QChar separator = SystemDecimalSeparator();
    // The same texts the rows and footers print, formatted alone.
    MeasurePreparation(state, report, [&] {
        std::vector<QString> texts;
        // Three texts for each of 20,000 rows and one for each of 200 objects make 60,200,
        // reserved at once so that regrowth does not count as formatting time.
        texts.reserve(20 * 10 * 100 * 3 + 20 * 10);
        for (int g = 1; g <= 20; ++g)
            for (int o = 1; o <= 10; ++o) {
                for (int r = 1; r <= 100; ++r) {
                    texts.push_back(QString::number(r));
                    texts.push_back(FormatFloat("0.0", CellValue(r, o), separator));
                    texts.push_back(FormatFloat("0.0", r / 1440.0, separator));
                }
                // One fixed number per object stands in for footer formatting; no sums are
                // computed here, so that work shows up only on the report's side.
                texts.push_back(FormatFloat("0.0", 100.0, separator));
            }
        benchmark::DoNotOptimize(texts.data());
    });
}

} // namespace

BENCHMARK(PrepareUserDatasetReport)->Unit(benchmark::kMillisecond);
BENCHMARK(PrepareThreeLevelFooters)->Unit(benchmark::kMillisecond);
