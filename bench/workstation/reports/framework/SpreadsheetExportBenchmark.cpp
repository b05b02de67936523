// A 30 × 5,000 sheet filled the way the export filters fill one (FormatRange
// and SetCellText per cell), written as .xlsx and as .ods; compared with
// libxlsxwriter writing the same values with one shared format.
#include "bench/support/QuietDesktop.h"
#include "workstation/core/Messenger.h"
#include "workstation/reports/framework/OpenOffice.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <xlsxwriter.h>

namespace {

constexpr int Columns = 30;
constexpr int Rows = 5000;

// The column picks the kind of value: in row 2, column 0 gives 62, column 1 the word with the
// number 2, and column 2 gives 2.5. The last kind wraps at 997, so row 1000 gives 3.5.
QString Value(int row, int column) {
    switch (column % 3) {
    case 0: return QString::number(row * 31 + column);
    case 1: return QStringLiteral("Объект %1").arg(row);
    default: return QStringLiteral("%1.5").arg(row % 997);
    }
}

// An error ends the program at once, so a failed export cannot pass for a fast one. Questions are
// answered with no, so nothing waits for a user.
class TSilent : public TMessenger {
public:
    void ShowError(const QString &text) override { qFatal("%s", qPrintable(text)); }
    void ShowMessage(const QString &) override {}
    bool Ask(const QString &) override { return false; }
};

double LibraryAloneSeconds(const QString &path) {
    // The lambda runs only on the first call; later calls return the same seconds and ignore their
    // path, so both export formats are compared with one baseline.
    static double seconds = [&] {
        const auto start = std::chrono::steady_clock::now();
        lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        lxw_format *format = workbook_add_format(book);
        format_set_border(format, LXW_BORDER_THIN);
        format_set_text_wrap(format);
        for (int row = 0; row < Rows; ++row)
            for (int column = 0; column < Columns; ++column) {
                // Making the text and parsing it back is part of the baseline's time. The parse
                // also chooses the cell type: 62 and 2.5 are written as numbers, the word with its
                // number as a string.
                const QString text = Value(row, column);
                bool number = false;
                const double value = text.toDouble(&number);
                if (number)
                    worksheet_write_number(sheet, row, column, value, format);
                else
                    worksheet_write_string(sheet, row, column, text.toUtf8().constData(), format);
            }
        // The library assembles and writes the file on closing, so this call has to stay within
        // the timed span.
        workbook_close(book);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }();
    return seconds;
}

void ExportSheet(benchmark::State &state, bool excel) {
    int argc = 1;
    char name[] = "bench";
    char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static TQuietDesktop desktop;
    // Taken before the loop, so the baseline's own run is not counted in the export's time.
    const double alone = LibraryAloneSeconds(desktop.Path("alone.xlsx"));
    TSilent messenger;
    const TOfficeFont font{"DejaVu Sans", 9, 0, false, false, false, false};
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TOpenOffice office(&messenger);
        office.IsExcel = excel;
        // Matches the point that Value puts into its decimals, such as 2.5.
        office.DecimalSeparator = u'.';
        office.NewDocument("bench", desktop.Path("r1.xls"));
        // Rows and columns count from 1 here and from 0 in the baseline. Both still write 150,000
        // cells, with ten columns of each kind of value.
        for (int row = 1; row <= Rows; ++row)
            for (int column = 1; column <= Columns; ++column) {
                const QString cell = ColumnLetters(column) + QString::number(row);
                office.FormatRange(cell, 0x808080, QString(), true, false, 2, 1, font, 1, 0xFFFFFF);
                office.SetCellText(cell, Value(row, column), 0);
            }
        office.SetVisible(true);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The framework divides this total by the measured time: 10 iterations in 5 s make 300,000
    // cells per second.
    state.counters["cells_per_second"] =
        benchmark::Counter(double(Rows) * Columns * state.iterations(), benchmark::Counter::kIsRate);
    // The mean export time over the baseline: 3 s for 2 iterations against 0.5 s alone gives 3.
    state.counters["times_libxlsxwriter_alone"] = total / state.iterations() / alone;
}

void BM_ExportXlsx(benchmark::State &state) { ExportSheet(state, true); }
void BM_ExportOds(benchmark::State &state) { ExportSheet(state, false); }

// Wall-clock time is used, as in the baseline, so that time spent waiting or outside the main
// thread counts too.
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportOds)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
