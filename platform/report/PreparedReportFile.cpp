/*
 * Writes prepared pages to a file and reads them back one record at a time. Save puts a short
 * preamble first and then the pages' records in order; Load checks the preamble before it lets the
 * page count drive its loop. Load fills a report of its own and hands it over only once the whole
 * file has been read, so a failure halfway leaves the caller's pages untouched.
 */
#include "platform/report/PreparedReport.h"

#include "platform/files/AtomicFile.h"

#include <QDataStream>
#include <QFile>

namespace {

constexpr quint32 Magic = 0x4B565052; // "KVPR"
constexpr quint16 FileVersion = 3;
// QDataStream writes the integers without padding: 4 bytes of magic, 2 of version and 4 of page
// count.
constexpr qsizetype PreambleSize = 10;

QByteArray Preamble(quint32 pageCount) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << Magic << FileVersion << pageCount;
    return bytes;
}

// The next page's record, or none for a cut or damaged one.
bool ReadPage(QFile &file, TPreparedPage *page) {
    QByteArray record = file.read(PageRecord::HeaderSize);
    const qsizetype size = PageRecord::SizeOf(record);
    // The size comes from the file, so it is held against the bytes left before they are read; a
    // size of 0 marks a header that cannot be used.
    if (size == 0 || size - record.size() > file.bytesAvailable())
        return false;
    record += file.read(size - record.size());
    return PageRecord::Decode(record, page);
}

} // namespace

namespace PreparedReportFile {

void Save(const TPreparedReport &report, const QString &fileName) {
    // The file stands in for pages still in memory, so it is not synced.
    TAtomicFile file(fileName, TAtomicFile::NoSync);
    bool written = file.Append(Preamble(quint32(report.Pages.size())));
    for (qsizetype i = 0; written && i < report.Pages.size(); ++i)
        written = file.Append(report.Pages.record(i));
    // After a failed Append the loop ends and Commit is not reached.
    if (!written || !file.Commit())
        throw EReportError(TReportText::tr("The prepared report %1 cannot be written: %2").arg(fileName, file.ErrorString()));
}

bool Load(const QString &fileName, TPreparedReport *report) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(file.read(PreambleSize));
    quint32 magic = 0, pageCount = 0;
    quint16 version = 0;
    in >> magic >> version >> pageCount;
    if (in.status() != QDataStream::Ok || magic != Magic || version != FileVersion)
        return false;
    TPreparedReport result;
    for (quint32 p = 0; p < pageCount; ++p) {
        TPreparedPage page;
        if (!ReadPage(file, &page))
            return false;
        result.Pages << std::move(page);
    }
    // Bytes after the last counted page mean that count and content disagree, so the file is
    // refused.
    if (!file.atEnd())
        return false;
    *report = std::move(result);
    return true;
}

} // namespace PreparedReportFile
