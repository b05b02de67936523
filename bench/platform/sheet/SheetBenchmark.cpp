// A sheet of 200,000 cells with 20,000 merges and 5,000 links written as
// .xlsx and .ods, against libxlsxwriter writing the same cells alone (no
// merges, links or styles) in the same run.
#include "bench/support/OffscreenApplication.h"
#include "platform/sheet/OdsWriter.h"
#include "platform/sheet/SheetDocument.h"
#include "platform/sheet/XlsxWriter.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <xlsxwriter.h>

namespace {

constexpr int Rows = 10000;
constexpr int Columns = 20;
// 200,000 cells; the rate counts these alone, not merges or links.
constexpr int Cells = Rows * Columns;
constexpr int MergesPerRow = 2;  // 20,000
constexpr int LinkEvery = 2;     // 5,000 rows of the 10,000 carry a link

QString TextOf(int row, int column) { return QStringLiteral("r%1 c%2").arg(row).arg(column); }
// Odd columns hold numbers and even ones text, so each row has ten of both. The library's run asks
// the same function and so writes the same mix.
bool IsNumber(int column) { return column % 2 == 1; }

// The sheet as an export builds it: values, a framed style over each row,
// merged pairs of cells and a link per other row.
void Fill(TSheetDocument &sheet) {
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            if (IsNumber(column))
                sheet.SetNumber(row, column, row * 0.5 + column);
            else
                sheet.SetText(row, column, TextOf(row, column));
        }
        // One call styles all twenty columns of the row; every third row, starting with row 0,
        // also wraps its text.
        sheet.UpdateStyle({row, 0, row, Columns - 1}, [row](TSheetStyle &style) {
            style.BorderWidth = 0.1;
            style.Wrap = row % 3 == 0;
        });
        // The pairs are columns 2 and 3, then 6 and 7, so they neither overlap nor reach the link
        // in column 10.
        for (int merge = 0; merge < MergesPerRow; ++merge)
            sheet.Merge({row, 2 + 4 * merge, row, 3 + 4 * merge});
        // The link's text equals what the cell already holds, column 10 being a text column, so
        // its content stays comparable with the library's run.
        if (row % LinkEvery == 0)
            sheet.SetHyperlink(row, 10, QStringLiteral("https://example.org/?q=%1").arg(row), QStringLiteral("tip"),
                               TextOf(row, 10));
    }
}

// The yardstick: the same values through libxlsxwriter directly, with no document model between.
// Null formats leave the cells unstyled.
double LibraryAloneSeconds(const QString &path) {
    const auto start = std::chrono::steady_clock::now();
    lxw_workbook *book = workbook_new(path.toLocal8Bit().constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column) {
            if (IsNumber(column))
                worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), row * 0.5 + column, nullptr);
            else
                worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                       TextOf(row, column).toUtf8().constData(), nullptr);
        }
    // The library assembles and writes the file on closing, so this call must lie inside the timed
    // span.
    workbook_close(book);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times filling the document together with writing it, since an export pays for both. A new
// document each pass keeps one pass's cells and merges out of the next.
void Write(benchmark::State &state, bool xlsx) {
    OffscreenApplication<QGuiApplication>();
    QTemporaryDir dir;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TSheetDocument sheet;
        Fill(sheet);
        QString error;
        const bool written = xlsx ? WriteXlsx(sheet, dir.filePath("sheet.xlsx"), &error)
                                  : WriteOds(sheet, dir.filePath("sheet.ods"), &error);
        if (!written)
            state.SkipWithError(error.toStdString().c_str());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Run once, after the loop, so it is a single sample set against an average. It is an .xlsx
    // file even when the case writes .ods.
    const double alone = LibraryAloneSeconds(dir.filePath("alone.xlsx"));
    const double each = total / double(state.iterations());
    state.counters["cells_per_second"] = Cells / each;
    // Above 1 would mean faster than the bare library: 0.2 s alone against 0.5 s here gives 0.4.
    state.counters["ratio_to_library_alone"] = alone / each;
}

void BM_SheetToXlsx(benchmark::State &state) { Write(state, true); }
void BM_SheetToOds(benchmark::State &state) { Write(state, false); }

} // namespace

// Wall time, which includes waiting for the disk, decides the number of iterations.
BENCHMARK(BM_SheetToXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SheetToOds)->Unit(benchmark::kMillisecond)->UseRealTime();
