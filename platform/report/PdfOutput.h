#pragma once

#include "platform/report/PreparedPages.h"

#include <QList>
#include <QString>
#include <functional>

class QPrinter;
class TAtomicFile;

// What a PDF tells of itself besides its pages.
struct TPdfDocument {
    QString Title, Creator;
};

// Prepared pages into a PDF file. Qt's writer makes one document on one
// thread, and its page output (compression above all) takes far longer than
// preparing the pages did; so a long run of pages is painted in parts on
// several threads, each part a PDF of its own in the temporary folder, and
// the parts are then joined in order. Where the temporary folder cannot take
// the parts, the pages go straight into the file in one part.
namespace PdfOutput {

// How many pages a part takes at least (64 unless set): for the whole program.
int PagesPerPart();
void SetPagesPerPart(int pages);

// Whether the printer only writes a PDF file, which Write makes as well.
bool WritesFile(const QPrinter &printer);

// Writes the pages of `order` (indexes into `pages`) into `file`, telling
// `onProgress`, on the calling thread, how many pages are painted. Throws
// EReportError when a page cannot be read back, and lets through whatever
// `onProgress` throws; false with `why` when the file cannot be written.
bool Write(const TPreparedPages &pages, const QList<int> &order, const TPdfDocument &document, TAtomicFile &file,
           const std::function<void(int pages)> &onProgress, QString *why);

} // namespace PdfOutput
