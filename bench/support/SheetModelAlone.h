#pragma once

#include "platform/sheet/CellNames.h"
#include "platform/sheet/SheetDocument.h"
#include "workstation/reports/framework/ReportSheetExporter.h"
#include "workstation/reports/framework/SpreadsheetKind.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <chrono>

// The time the sheet model takes to write an export's collected rows as
// they stand: numbers as numbers, one format for the whole range. An
// export's time is measured against it.
inline double SheetModelAloneSeconds(const QList<TSheetRow> &rows, const QString &path, bool excel) {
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
