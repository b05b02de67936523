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

#include <fcntl.h>
#include <unistd.h>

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

QString HourCachePath(const QString &userFolder) {
    return userFolder + QStringLiteral("/RoutesCash6");
}

// The marker's text, a line each: the moments, then the database's key last,
// so that a marker cut short anywhere names no database.
struct TMarker {
    QString Key;
    // A claim whose folders stayed where they lie: every copy changed before
    // it is another database's.
    qint64 CopiesStaleBefore = 0;
    // The dispatcher emptied the hour cache where it lies: every hour changed
    // before it is gone.
    qint64 HoursStaleBefore = 0;
};

constexpr QByteArrayView CopiesStaleLine = "CachesClaimedAt=";
constexpr QByteArrayView HoursStaleLine = "HourCacheEmptiedAt=";

// The marker is changed from the window (the claim, the dispatcher's command)
// and from the sweeper (a deletion ended), each reading it first.
QMutex &MarkerLock() {
    static QMutex lock;
    return lock;
}

bool ReadMoment(const QByteArray &line, QByteArrayView name, qint64 &nsecs) {
    if (!line.startsWith(name))
        return false;
    bool number = false;
    nsecs = line.mid(name.size()).trimmed().toLongLong(&number);
    return number && nsecs > 0;
}

// A marker that cannot be read whole (cut short, empty, a line that is not
// ours) names no database, so its folders are claimed anew: a moment lost
// would serve what it made stale.
TMarker ReadMarker(const QString &userFolder) {
    QFile file(MarkerPath(userFolder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError || !text.endsWith('\n'))
        return {};
    QList<QByteArray> lines = text.chopped(1).split('\n');
    const QByteArray key = lines.takeLast();
    if (key.startsWith(CopiesStaleLine) || key.startsWith(HoursStaleLine))
        return {};
    TMarker marker;
    for (const QByteArray &line : lines)
        if (!ReadMoment(line, CopiesStaleLine, marker.CopiesStaleBefore) &&
            !ReadMoment(line, HoursStaleLine, marker.HoursStaleBefore))
            return {};
    marker.Key = QString::fromUtf8(key).trimmed();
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

// The renames and removals in the folder reach the disk.
void SyncFolder(const QString &folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A marker that names a database or a moment reaches the disk before any
// copy of that database is written or any old one deleted, else a system
// crash could bring back the previous marker over them. One that drops a
// moment need not wait: losing it only means deleting again. A marker that
// cannot be written goes, so that the folders are no database's.
void WriteMarker(const QString &userFolder, const TMarker &marker, TAtomicFile::TSync sync) {
    QByteArray text;
    if (!marker.Key.isEmpty()) {
        if (marker.CopiesStaleBefore != 0)
            text += CopiesStaleLine.toByteArray() + QByteArray::number(marker.CopiesStaleBefore) + '\n';
        if (marker.HoursStaleBefore != 0)
            text += HoursStaleLine.toByteArray() + QByteArray::number(marker.HoursStaleBefore) + '\n';
        text += marker.Key.toUtf8() + '\n';
    }
    TAtomicFile file(MarkerPath(userFolder), sync);
    if (!file.Commit(text)) {
        DebugLog(QStringLiteral("The cache marker cannot be written: ") + file.ErrorString());
        QFile::remove(MarkerPath(userFolder));
    }
    if (sync == TAtomicFile::Durable)
        SyncFolder(userFolder);
}

enum class TCovered { HourCache, AllCopies };

// A deletion covering what changed before `coveredBefore` has ended: the
// moments it covered go; a later one stays for its own deletion.
void ForgetMoments(const QString &userFolder, qint64 coveredBefore, TCovered covered) {
    const QMutexLocker locked(&MarkerLock());
    TMarker marker = ReadMarker(userFolder);
    bool changed = false;
    const auto forget = [&](qint64 &moment) {
        if (moment != 0 && moment <= coveredBefore) {
            moment = 0;
            changed = true;
        }
    };
    if (covered == TCovered::AllCopies)
        forget(marker.CopiesStaleBefore);
    forget(marker.HoursStaleBefore);
    if (changed && !marker.Key.isEmpty())
        WriteMarker(userFolder, marker, TAtomicFile::SyncLater);
}

// The hour cache emptied where it lies: its files changed before `nsecs` go,
// then the marker forgets the moment.
TInPlaceSweep HourCacheSweep(const QString &userFolder, qint64 nsecs) {
    return {{HourCachePath(userFolder)}, nsecs, [userFolder, nsecs] {
                ForgetMoments(userFolder, nsecs, TCovered::HourCache);
            }};
}

// Every folder of server data: those a claim left in place are not known.
TInPlaceSweep CopiesSweep(const QString &userFolder, qint64 nsecs) {
    TInPlaceSweep sweep{
        {}, nsecs, [userFolder, nsecs] { ForgetMoments(userFolder, nsecs, TCovered::AllCopies); }};
    for (const char *name : ServerDataFolders)
        sweep.Folders << userFolder + u'/' + QLatin1String(name);
    return sweep;
}

// The marker names this database, and a deletion a close or a kill cut
// short goes on from its moment; an emptying of the hour cache later than a
// claim's moment takes the other copies from that moment too.
TInPlaceSweep Resumed(const QString &userFolder, const TMarker &marker) {
    if (marker.CopiesStaleBefore != 0) {
        const qint64 before = std::max(marker.CopiesStaleBefore, marker.HoursStaleBefore);
        TStaleCopies::ServerCopies().Raise(before);
        TStaleCopies::HourCache().Raise(before);
        return CopiesSweep(userFolder, before);
    }
    if (marker.HoursStaleBefore == 0)
        return {};
    TStaleCopies::HourCache().Raise(marker.HoursStaleBefore);
    return HourCacheSweep(userFolder, marker.HoursStaleBefore);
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
    const QMutexLocker locked(&MarkerLock());
    const TMarker marker = ReadMarker(userFolder);
    if (!marker.Key.isEmpty() && marker.Key == key)
        return Resumed(userFolder, marker);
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
    TMarker claimed{lost ? QString() : key};
    if (!left.IsEmpty()) {
        left.StaleBeforeNsecs = TStaleCopies::ServerCopies().Mark();
        TStaleCopies::HourCache().Raise(left.StaleBeforeNsecs);
        claimed.CopiesStaleBefore = left.StaleBeforeNsecs;
        left.WhenEmpty = [userFolder, covered = left.StaleBeforeNsecs] {
            ForgetMoments(userFolder, covered, TCovered::AllCopies);
        };
    }
    WriteMarker(userFolder, claimed, TAtomicFile::Durable);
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
    // goes, and stops no deletion: the files go all the same while this run
    // lasts, and the next start claims the folders anew.
    {
        const QMutexLocker locked(&MarkerLock());
        TMarker marker = ReadMarker(userFolder);
        if (!marker.Key.isEmpty()) {
            marker.HoursStaleBefore = std::max(marker.HoursStaleBefore, stale);
            WriteMarker(userFolder, marker, TAtomicFile::Durable);
        }
    }
    return HourCacheSweep(userFolder, stale);
}

} // namespace DatabaseCaches
