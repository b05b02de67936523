#pragma once

#include <QJsonObject>
#include <QString>

// What the independent readers (openpyxl, odfpy) see in a written file.
QJsonObject ReadSheetBack(const QString &path);

// The file converted to CSV by LibreOffice, one text per file, with one
// start of the program for all of them.
QStringList ConvertToCsv(const QStringList &paths, const QString &folder);
