#pragma once

#include "platform/report/ReportTemplate.h"

#include <QByteArray>
#include <QByteArrayView>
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

// One page as the page file and the prepared-report file hold it: a header
// of the compressed size, the size before compression and a CRC-32 of the
// compressed bytes, then the page's views compressed. Names, fonts and
// formats repeat from view to view, so a page takes a fraction of its
// memory size.
namespace PageRecord {

constexpr int HeaderSize = 12;

QByteArray Encode(const TPreparedPage &page);
// The size of the whole record a header announces; 0 for a header that
// cannot begin a record.
qsizetype SizeOf(QByteArrayView header);
// Whether the bytes are one whole record whose compressed part is as written.
bool Holds(QByteArrayView record);
// False, leaving `page` alone, for bytes that are not one whole record.
bool Decode(QByteArrayView record, TPreparedPage *page);

} // namespace PageRecord
