#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <optional>

// The dispatcher's vehicle pictures file: a tag, a count and the pictures
// as PNG, written whole or not at all.
namespace CarImagesFile {

bool Save(const QString &path, const QList<QImage> &pictures);
// None when the file is missing, foreign, cut short or unreadable.
std::optional<QList<QImage>> Load(const QString &path);

} // namespace CarImagesFile
