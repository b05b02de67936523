/*
 * Pictures are stored as a short header followed by PNG blocks, each preceded by its length. Save
 * builds the whole content in memory before it touches the disk, and Load reads it back in the
 * same order and gives either the full list or nothing.
 */
#include "workstation/map/overlay/CarImagesFile.h"

#include "platform/files/AtomicFile.h"
#include "platform/folders/DataFolders.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>

namespace CarImagesFile {

namespace {

constexpr quint32 Tag = 0x4B43494D; // "KCIM"
constexpr quint32 Version = 1;
// Bounds the count read from a file, so a damaged header cannot set off a huge loop.
constexpr quint32 MostPictures = 4096;

} // namespace

bool Save(const QString &path, const QList<QImage> &pictures) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixed to the same version in Load, so the encoding does not depend on the Qt in use.
    out.setVersion(QDataStream::Qt_6_0);
    out << Tag << Version << quint32(pictures.size());
    for (const QImage &picture : pictures) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, "PNG"))
            return false;
        out << png;
    }
    return ForceDirectories(QFileInfo(path).absolutePath()) && TAtomicFile(path).Commit(bytes);
}

std::optional<QList<QImage>> Load(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 tag = 0, version = 0, count = 0;
    in >> tag >> version >> count;
    if (in.status() != QDataStream::Ok || tag != Tag || version != Version || count > MostPictures)
        return std::nullopt;
    QList<QImage> pictures;
    for (quint32 i = 0; i < count; ++i) {
        QByteArray png;
        in >> png;
        QImage picture;
        // One bad picture rejects the file, since leaving it out would shift the positions of
        // those after it.
        if (in.status() != QDataStream::Ok || !picture.loadFromData(png, "PNG"))
            return std::nullopt;
        pictures << picture;
    }
    return pictures;
}

} // namespace CarImagesFile
