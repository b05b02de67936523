#include "workstation/reports/framework/SheetPictures.h"

#include "workstation/core/WorkstationErrors.h"
#include "workstation/reports/framework/OpenOffice.h"

#include <QFile>
#include <QScopeGuard>

namespace {

constexpr int DotsPerMetreAt96 = 3780;

} // namespace

void TSheetPictures::Save(QImage image, const QString &file) {
    image.setDotsPerMeterX(DotsPerMetreAt96);
    image.setDotsPerMeterY(DotsPerMetreAt96);
    files_.insert(file);
    if (!image.save(file, "PNG"))
        throw EWorkstationError(tr("The picture %1 cannot be written.").arg(file));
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
