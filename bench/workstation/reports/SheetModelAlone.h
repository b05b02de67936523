#pragma once

// The baseline of the sheet export benchmarks.

#include "platform/sheet/CellNames.h"
#include "platform/sheet/SheetDocument.h"
#include "workstation/reports/framework/ReportSheetExporter.h"
#include "workstation/reports/framework/SpreadsheetKind.h"

#include <chrono>

// The rows' field texts written straight into the sheet model, numbers as
// numbers, with one format for the whole range.
inline double ModelAloneSeconds(const QList<TSheetRow> &rows, const QString &path, bool excel) {
    const auto start = std::chrono::steady_clock::now();
    TSheetDocument document;
    int columns = 1;
    for (int r = 0; r < rows.size(); ++r)
        for (int k = 1; k <= rows[r].Fields.size(); ++k) {
            const QString &text = rows[r].Text(k);
            bool number = false;
            const double value = QString(text).replace(u',', u'.').toDouble(&number);
            if (number)
                document.SetNumber(r, k - 1, value);
            else
                document.SetText(r, k - 1, text);
            columns = std::max(columns, k);
        }
    document.UpdateStyle(TCellRange{0, 0, int(rows.size()) - 1, columns - 1}, [](TSheetStyle &style) {
        style.Wrap = true;
        style.BorderWidth = 0.1;
    });
    QString error;
    SpreadsheetKind(excel).Write(document, path, &error);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

