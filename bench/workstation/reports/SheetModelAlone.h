#pragma once

// The baseline of the sheet export benchmarks.

#include "platform/report/ReportExportFilter.h"
#include "platform/sheet/CellNames.h"
#include "platform/sheet/SheetDocument.h"
#include "workstation/reports/framework/ReportSheetExporter.h"
#include "workstation/reports/framework/SpreadsheetKind.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

// A view of a synthetic prepared report.
inline TReportView SheetView(const char *name, const QStringList &memo, const QString &tag = QString()) {
    TReportView view;
    view.Name = QLatin1String(name);
    view.Memo = memo;
    view.Tag = tag;
    return view;
}

// A one-page prepared report of a fleet as the sheet exports read it: the
// title views, then per object its name, its column header, its rows and its
// totals.
struct TSyntheticFleetReport {
    QList<TReportView> Title;
    const char *ObjectView = nullptr;
    TReportView ColumnHeader;
    std::function<void(QList<TReportView> &views, int object)> Rows;
    QList<const char *> Totals;

    TPreparedReport Build(int objects) const {
        TPreparedPage page;
        page.Views << Title;
        for (int object = 0; object < objects; ++object) {
            page.Views << SheetView(ObjectView, {QStringLiteral(" Object Truck %1").arg(object)}) << ColumnHeader;
            Rows(page.Views, object);
            for (const char *total : Totals)
                page.Views << SheetView(total, {QStringLiteral("12,5")});
        }
        TPreparedReport prepared;
        prepared.Pages << page;
        return prepared;
    }
};

// The rows' field texts written straight into the sheet model, numbers as
// numbers, with one format for the whole range.
inline double ModelAloneSeconds(const QList<TSheetRow> &rows, const QString &path, bool excel) {
    const auto start = std::chrono::steady_clock::now();
    TSheetDocument document;
    int columns = 1;
    for (const TSheetRow &row : rows)
        columns = std::max(columns, int(row.Fields.size()));
    // Row by row, as the exporters write: the sheet keeps only its latest rows.
    for (int r = 0; r < rows.size(); ++r) {
        for (int k = 1; k <= rows[r].Fields.size(); ++k) {
            const QString &text = rows[r].Text(k);
            bool number = false;
            const double value = QString(text).replace(u',', u'.').toDouble(&number);
            if (number)
                document.SetNumber(r, k - 1, value);
            else
                document.SetText(r, k - 1, text);
        }
        document.UpdateStyle(TCellRange{r, 0, r, columns - 1}, [](TSheetStyle &style) {
            style.Wrap = true;
            style.BorderWidth = 0.1;
        });
    }
    QString error;
    SpreadsheetKind(excel).Write(document, path, &error);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}


// Exports the report into `base` + ".exp" each iteration, then counts the
// rows written a second and the time against the sheet model alone.
inline void MeasureSheetExport(benchmark::State &state, TReportSheetExporter &exporter, const TPreparedReport &report,
                               const QString &base, bool excel) {
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ReportExport::Run(report, exporter, base + QStringLiteral(".exp"), {});
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double alone = ModelAloneSeconds(exporter.Rows, base + QStringLiteral("-alone.xls"), excel);
    state.counters["rows_per_second"] =
        benchmark::Counter(double(exporter.Rows.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["times_sheet_model_alone"] = total / double(state.iterations()) / alone;
}
