#include "workstation/reports/framework/SheetPictures.h"

#include "platform/files/AtomicFile.h"
#include "workstation/core/WorkstationErrors.h"
#include "workstation/reports/framework/OpenOffice.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QScopeGuard>

namespace {

constexpr int DotsPerMetreAt96 = 3780;

} // namespace

// Encoded first and then written through TAtomicFile: a full disk shows as a
// short write with the system's reason, where a direct save may report
// success for a file the disk did not take.
void TSheetPictures::Save(QImage image, const QString &file) {
    image.setDotsPerMeterX(DotsPerMetreAt96);
    image.setDotsPerMeterY(DotsPerMetreAt96);
    files_.insert(file);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter encoder(&buffer, "PNG");
    if (!encoder.write(image))
        throw EWorkstationError(tr("The picture %1 cannot be written: %2").arg(file, encoder.errorString()));
    TAtomicFile written(file, TAtomicFile::NoSync);
    if (!written.Commit(bytes))
        throw EWorkstationError(tr("The picture %1 cannot be written: %2").arg(file, written.ErrorString()));
}

void TSheetPictures::Insert(TOpenOffice &office, const QString &cell, const QString &file) {
    if (!files_.contains(file))
        return;
    const auto remove = qScopeGuard([this, &file] {
        QFile::remove(file);
        files_.remove(file);
    });
    office.InsertPicture(cell, file);
}

void TSheetPictures::RemoveAll() {
    for (const QString &file : std::as_const(files_))
        QFile::remove(file);
    files_.clear();
}
