#include "workstation/core/DatabaseCaches.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/files/AtomicFile.h"
#include "platform/settingsfile/ConnectionText.h"
#include "workstation/core/HourFolder.h"
#include "workstation/core/StaleCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>

#include <limits>

namespace DatabaseCaches {

namespace {

// The folders of the user folder that hold nothing but server data.
constexpr const char *ServerDataFolders[] = {"Objects", "Sensors",  "Commands",   "Reactions",
                                             "Drivers", "Messages", "RoutesCash6"};

QString NormalisedServer(const QString &server) {
    const qsizetype slash = server.indexOf(u'/');
    QString host = server.left(slash).trimmed().toLower();
    const QString port = slash < 0 ? QString() : server.mid(slash + 1).trimmed();
    if (host == QLatin1String("localhost"))
        host = QStringLiteral("127.0.0.1");
    return port.isEmpty() || port == QLatin1String("3050") ? host : host + u'/' + port;
}

QString HourCachePath(const QString &userFolder) { return userFolder + QStringLiteral("/RoutesCash6"); }

// The marker's text: the database's key on its first line, and while an
// emptied hour cache still goes where it lies, the moment it was emptied, so
// that a close or a kill before its end leaves that moment to the next start.
struct TMarker {
    QString Key;
    qint64 HoursStaleBefore = 0;
};

constexpr QByteArrayView HoursStaleLine = "HourCacheEmptiedAt=";

// The marker is changed from the window (the claim, the dispatcher's command)
// and from the sweeper (a deletion ended), each reading it first.
QMutex &MarkerLock() {
    static QMutex lock;
    return lock;
}

TMarker ReadMarker(const QString &userFolder) {
    QFile file(MarkerPath(userFolder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().split('\n');
    TMarker marker{QString::fromUtf8(lines.front()).trimmed()};
    for (const QByteArray &line : lines)
        if (line.startsWith(HoursStaleLine))
            marker.HoursStaleBefore = line.mid(HoursStaleLine.size()).trimmed().toLongLong();
    return marker;
}

enum class TSetAside { Done, LeftInPlace, Lost };

// Moves the folder into `aside` and makes it again, empty. A link, or a
// folder that cannot be moved there, stays where it is.
TSetAside SetAside(const QString &folder, const QString &aside) {
    const QFileInfo info(folder);
    if (!info.exists())
        return QDir().mkpath(folder) ? TSetAside::Done : TSetAside::Lost;
    if (QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return TSetAside::Done;
    if (info.isSymLink() || aside.isEmpty() || !QDir().rename(folder, aside + u'/' + info.fileName()))
        return TSetAside::LeftInPlace;
    if (QDir().mkpath(folder))
        return TSetAside::Done;
    DebugLog(QStringLiteral("The cache folder cannot be made again: ") + folder);
    return TSetAside::Lost;
}

void WriteMarker(const QString &userFolder, const TMarker &marker) {
    QByteArray text = marker.Key.toUtf8() + '\n';
    if (marker.HoursStaleBefore != 0)
        text += HoursStaleLine.toByteArray() + QByteArray::number(marker.HoursStaleBefore) + '\n';
    // Not waiting for the disk: after the moves of a large cache that wait is
    // the login's longest; a marker lost to a system crash only means
    // claiming the folders once more.
    TAtomicFile file(MarkerPath(userFolder), TAtomicFile::SyncLater);
    if (!file.Commit(text))
        DebugLog(QStringLiteral("The cache marker cannot be written: ") + file.ErrorString());
}

// The marker names the database `key` once its copies are all there are; an
// emptied hour cache's moment that this claim's deletion covered goes with it.
void NameDatabase(const QString &userFolder, const QString &key, qint64 coveredBefore) {
    const QMutexLocker locked(&MarkerLock());
    TMarker marker = ReadMarker(userFolder);
    marker.Key = key;
    if (marker.HoursStaleBefore <= coveredBefore)
        marker.HoursStaleBefore = 0;
    WriteMarker(userFolder, marker);
}

void KeepHoursStaleBefore(const QString &userFolder, qint64 nsecs) {
    const QMutexLocker locked(&MarkerLock());
    TMarker marker = ReadMarker(userFolder);
    marker.HoursStaleBefore = std::max(marker.HoursStaleBefore, nsecs);
    WriteMarker(userFolder, marker);
}

// A later emptying keeps its own moment.
void HoursGoneBefore(const QString &userFolder, qint64 nsecs) {
    const QMutexLocker locked(&MarkerLock());
    TMarker marker = ReadMarker(userFolder);
    if (marker.HoursStaleBefore == 0 || marker.HoursStaleBefore > nsecs)
        return;
    marker.HoursStaleBefore = 0;
    WriteMarker(userFolder, marker);
}

// The hour cache emptied where it lies: its files changed before `nsecs` go,
// then the marker forgets the moment.
TInPlaceSweep HourCacheSweep(const QString &userFolder, qint64 nsecs) {
    return {{HourCachePath(userFolder)}, nsecs, [userFolder, nsecs] { HoursGoneBefore(userFolder, nsecs); }};
}

// A new folder of its own inside the discarded ones, empty when none can be made.
QString NewAsideFolder(const QString &userFolder) {
    const QString discarded = DiscardedPath(userFolder);
    QDir().mkpath(discarded);
    QTemporaryDir aside(discarded + QStringLiteral("/XXXXXX"));
    aside.setAutoRemove(false);
    if (!aside.isValid())
        DebugLog(QStringLiteral("No folder to set caches aside in: ") + aside.errorString());
    return aside.isValid() ? aside.path() : QString();
}

// Drops the folders made for setting copies aside when nothing went there.
void DropEmptyAside(const QString &userFolder, const QString &aside) {
    if (!aside.isEmpty())
        QDir().rmdir(aside);
    QDir().rmdir(DiscardedPath(userFolder));
}

} // namespace

QString MarkerPath(const QString &userFolder) {
    return userFolder + QStringLiteral("/CacheDatabase.txt");
}

QString DiscardedPath(const QString &userFolder) {
    return userFolder + QStringLiteral("/DiscardedCaches");
}

QString DatabaseKey(const QString &databaseName) {
    const ConnectionText name = ConnectionText::Split(databaseName.trimmed());
    const QString path = QDir::cleanPath(name.Database.trimmed());
    return name.Server.isEmpty() ? path : NormalisedServer(name.Server) + u':' + path;
}

TInPlaceSweep Claim(const QString &userFolder, const QString &databaseName) {
    const QString key = DatabaseKey(databaseName);
    const TMarker marker = ReadMarker(userFolder);
    if (marker.Key == key) {
        if (marker.HoursStaleBefore == 0)
            return {};
        // An emptying of the hour cache that a close or a kill cut short.
        TStaleCopies::HourCache().Raise(marker.HoursStaleBefore);
        return HourCacheSweep(userFolder, marker.HoursStaleBefore);
    }
    const QString aside = NewAsideFolder(userFolder);
    TInPlaceSweep left;
    bool lost = false;
    for (const char *name : ServerDataFolders) {
        const QString folder = userFolder + u'/' + QLatin1String(name);
        const TSetAside result = SetAside(folder, aside);
        lost = lost || result == TSetAside::Lost;
        if (result == TSetAside::LeftInPlace)
            left.Folders << folder;
    }
    DropEmptyAside(userFolder, aside);
    if (!left.IsEmpty()) {
        left.StaleBeforeNsecs = TStaleCopies::ServerCopies().Mark();
        TStaleCopies::HourCache().Raise(left.StaleBeforeNsecs);
    }
    if (lost)
        return left;
    if (left.IsEmpty())
        NameDatabase(userFolder, key, std::numeric_limits<qint64>::max());
    else
        left.WhenEmpty = [userFolder, key, covered = left.StaleBeforeNsecs] {
            NameDatabase(userFolder, key, covered);
        };
    return left;
}

TInPlaceSweep EmptyHourCache(const QString &userFolder) {
    const QString folder = HourCachePath(userFolder);
    qint64 stale = 0;
    bool leftInPlace = false;
    THourFolder::MoveCache([&] {
        stale = TStaleCopies::HourCache().Mark();
        const QString aside = NewAsideFolder(userFolder);
        leftInPlace = SetAside(folder, aside) == TSetAside::LeftInPlace;
        DropEmptyAside(userFolder, aside);
    });
    if (!leftInPlace)
        return {};
    // Before any file goes, so that a later start goes on deleting and reads
    // none of them meanwhile. A marker that cannot be written (a full disk)
    // stops no deletion: the files go all the same while this run lasts.
    KeepHoursStaleBefore(userFolder, stale);
    return HourCacheSweep(userFolder, stale);
}

} // namespace DatabaseCaches
