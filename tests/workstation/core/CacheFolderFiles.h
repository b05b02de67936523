#pragma once

// Copies of server data in a user folder, tagged with the database they came
// from, and the marker beside them, as the claim's tests write and read them.

#include "tests/support/Eventually.h"
#include "workstation/core/CacheSweeper.h"
#include "workstation/core/DatabaseCaches.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace CacheFolderFiles {

inline void WriteFile(const QString &path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("kept");
}

// The files under `folder`, as paths relative to it.
inline QStringList FilesUnder(const QString &folder) {
    QStringList files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A hour cache and list copies of one database, each file holding its name.
inline QStringList CacheOf(const char *database, int objects, int hours) {
    QStringList files{QStringLiteral("Objects/1.tmp"), QStringLiteral("Sensors/1.tmp")};
    for (int object = 0; object < objects; ++object)
        for (int hour = 0; hour < hours; ++hour)
            files << QStringLiteral("RoutesCash6/%1/%2_12_26_%3_%4")
                         .arg(1001 + object)
                         .arg(1 + hour / 24, 2, 10, QChar(u'0'))
                         .arg(hour % 24, 2, 10, QChar(u'0'))
                         .arg(QLatin1String(database));
    return files;
}

inline void WriteFiles(const QString &root, const QStringList &files) {
    for (const QString &file : files)
        WriteFile(root + u'/' + file);
}

inline void WriteMarker(const QString &userFolder, const QString &database) {
    QFile marker(DatabaseCaches::MarkerPath(userFolder));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write(DatabaseCaches::DatabaseKey(database).toUtf8() + '\n');
}

// The files of `folder` whose names end with the database's tag.
inline QStringList FilesOf(const QString &folder, const char *database) {
    return FilesUnder(folder).filter(QRegularExpression(QStringLiteral("(^|/)[^/]*_%1$").arg(database)));
}

inline const QString DatabaseA = "127.0.0.1:/srv/a.fdb";
inline const QString DatabaseB = "127.0.0.1:/srv/b.fdb";

// The marker's whole text.
inline QString MarkerText(const QString &userFolder) {
    QFile marker(DatabaseCaches::MarkerPath(userFolder));
    return marker.open(QIODevice::ReadOnly) ? QString::fromUtf8(marker.readAll()).trimmed() : QString();
}

// Runs the sweeper over `sweep` and what is set aside to its end; it is not
// started when there is nothing to do.
inline void SweepToTheEnd(const QString &user, TInPlaceSweep sweep) {
    TCacheSweeper sweeper(user);
    sweeper.Add(std::move(sweep));
    sweeper.Start();
    ASSERT_EVENTUALLY(!sweeper.isRunning());
}

} // namespace CacheFolderFiles
