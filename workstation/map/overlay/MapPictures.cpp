/*
 * Loads numbered PNG sets from the program's embedded resources into lists whose index equals the
 * file number.
 */
#include "workstation/map/overlay/MapPictures.h"

#include <QString>

// Stays outside any namespace, because Q_INIT_RESOURCE declares a global function.
static void InitMapPictures() { Q_INIT_RESOURCE(mappictures); }

namespace {

QList<QImage> Load(const QString &folder, int count) {
    InitMapPictures();
    QList<QImage> pictures;
    // An image that fails to load still takes its place as a null QImage, so later indexes hold.
    for (int i = 0; i < count; ++i)
        pictures << QImage(QStringLiteral(":/mappictures/%1/%2.png").arg(folder).arg(i));
    return pictures;
}

} // namespace

namespace MapPictures {

QList<QImage> EventIcons() { return Load(QStringLiteral("events"), 4); }

QList<QImage> ZoneIcons() { return Load(QStringLiteral("zones"), 8); }

} // namespace MapPictures
