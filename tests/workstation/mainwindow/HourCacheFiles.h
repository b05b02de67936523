#pragma once

// An hour cache as the server fills it, and whether a path or report load
// would take an hour from it.

#include "tests/support/ReadOnlyFolder.h"
#include "workstation/core/DatabaseCaches.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/HourFileWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace HourCacheFiles {

// The hours of a week the hour cache holds for each object.
constexpr qint64 FirstHour = 46000 * 24;
constexpr int CachedHours = 7 * 24;
constexpr quint64 FirstObject = 5001;

inline std::vector<TTrackCacheRec> RowsOf(qint64 hour) {
    std::vector<TTrackCacheRec> rows(10);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].REG_TIME = HourStartOf(hour) + double(i) / 1440;
        rows[i].O_X = 37.5f;
        rows[i].O_Y = 55.75f;
        rows[i].NavValid = 1;
    }
    return rows;
}

// Writes `hour` into the object's folder of the hour cache at `root`, as a
// report with the cache on does.
inline bool WriteHour(const QString &root, quint64 object, qint64 hour) {
    THourFileWriter writer(HourCacheFolder(root, object));
    return writer.Write(HourFileName(hour), RowsOf(hour));
}

inline int WriteHourCache(const QString &root, int objects) {
    for (int object = 0; object < objects; ++object) {
        const QString folder = HourCacheFolder(root, FirstObject + object);
        EXPECT_TRUE(QDir().mkpath(folder));
        THourFileWriter writer(folder);
        for (qint64 hour = FirstHour; hour < FirstHour + CachedHours; ++hour)
            EXPECT_TRUE(writer.Write(HourFileName(hour), RowsOf(hour)));
    }
    return objects * CachedHours;
}

inline bool Served(const QString &objectFolder, qint64 hour) {
    TPathPointsBuilder builder(HourStartOf(hour), HourStartOf(hour + 1), TTrackSlots{}, 1);
    return builder.ReadCachedHour(HourFilePath(objectFolder, hour), hour);
}

inline bool ServedThrough(const THourFolder &folder, qint64 hour) {
    TPathPointsBuilder builder(HourStartOf(hour), HourStartOf(hour + 1), TTrackSlots{}, 1);
    return builder.ReadCachedHour(folder, hour);
}

inline int FilesUnder(const QString &folder) {
    int files = 0;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();
         it.next())
        ++files;
    return files;
}

// The user folder's marker naming `database`, as a run on it left it.
inline void WriteMarker(const QString &userFolder, const QString &database) {
    ASSERT_TRUE(QDir().mkpath(userFolder));
    QFile marker(DatabaseCaches::MarkerPath(userFolder));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write(DatabaseCaches::DatabaseKey(database).toUtf8() + '\n');
}

inline QString MarkerText(const QString &userFolder) {
    QFile marker(DatabaseCaches::MarkerPath(userFolder));
    return marker.open(QIODevice::ReadOnly) ? QString::fromUtf8(marker.readAll()).trimmed() : QString();
}

// While it lives, an hour cache of `objects` objects in the user folder that
// neither a change of database nor an emptying can set aside: a link to
// `elsewhere`, or a folder of its own with no room to set it aside in. Its
// last object's folder loses no file until Thaw, so a deletion of the cache
// cannot end before then.
class TUnmovableHourCache {
public:
    TUnmovableHourCache(const QString &userFolder, bool linked, const QString &elsewhere, int objects)
        : routes_(userFolder + "/RoutesCash6"), root_(linked ? elsewhere : routes_),
          files_(WriteHourCache(root_, objects)), held_(HourCacheFolder(root_, FirstObject + objects - 1)) {
        QDir().mkpath(userFolder);
        if (linked) {
            ready_ = QFile::link(root_, routes_);
        } else {
            noRoom_.emplace(DatabaseCaches::DiscardedPath(userFolder));
            ready_ = noRoom_->Mounted();
        }
        ready_ = ready_ && held_.Frozen();
    }
    ~TUnmovableHourCache() {
        held_.Thaw();
        noRoom_.reset();
        QFile::remove(routes_);
        QDir(routes_).removeRecursively();
    }
    TUnmovableHourCache(const TUnmovableHourCache &) = delete;
    TUnmovableHourCache &operator=(const TUnmovableHourCache &) = delete;

    bool Ready() const { return ready_; }
    // Where the cache's files lie.
    const QString &Root() const { return root_; }
    // The files written into it.
    int Files() const { return files_; }
    void Thaw() { held_.Thaw(); }

private:
    QString routes_;
    QString root_;
    int files_;
    TFrozenFolder held_;
    std::optional<TReadOnlyFolder> noRoom_;
    bool ready_ = false;
};

} // namespace HourCacheFiles
