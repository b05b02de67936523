#pragma once

#include "platform/report/ReportTemplate.h"

#include <QList>

// A prepared page: the views as they print, in band order and, within a
// band, in template order, at page positions (template pixels at 96 dpi).
// Memo lines hold the expanded, broken text; a line that ends a paragraph of
// a word-wrapped memo ends in ParagraphEnd.
struct TPreparedPage {
    double Width = 794, Height = 1123;
    bool Landscape = false;
    QList<TReportView> Views;
    bool operator==(const TPreparedPage &) const = default;
};

struct TPreparedReport {
    QList<TPreparedPage> Pages;
    bool operator==(const TPreparedReport &) const = default;
};

// The prepared-report file: magic, version, the pages and a CRC-32 of them.
namespace PreparedReportFile {

// Replaces the file atomically; throws EReportError when it cannot.
void Save(const TPreparedReport &report, const QString &fileName);
// False, leaving `report` alone, for a missing, foreign, damaged or cut file.
bool Load(const QString &fileName, TPreparedReport *report);

} // namespace PreparedReportFile
