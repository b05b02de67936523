#pragma once

#include "platform/sheet/SheetDocument.h"

#include <QString>

// The file type of each mode: "Excel" writes .xlsx, "Calc" .ods.
struct TSpreadsheetKind {
    QString MimeType;
    QString Suffix;
    bool (*Write)(const TSheetDocument &document, const QString &path, QString *error);
};

const TSpreadsheetKind &SpreadsheetKind(bool isExcel);

// The file name with its extension replaced by the mode's ("r3.xls" → "r3.ods").
QString SpreadsheetFileName(const QString &fileName, bool isExcel);
