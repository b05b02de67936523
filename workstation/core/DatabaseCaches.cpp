#include "workstation/core/DatabaseCaches.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/files/AtomicFile.h"
#include "platform/settingsfile/ConnectionText.h"
#include "workstation/core/HourFolder.h"
#include "workstation/core/StaleCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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

QString MarkedKey(const QString &userFolder) {
    QFile marker(MarkerPath(userFolder));
    if (!marker.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(marker.readAll()).trimmed();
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

void WriteMarker(const QString &userFolder, const QString &key) {
    // Not waiting for the disk: after the moves of a large cache that wait is
    // the login's longest; a marker lost to a system crash only means
    // claiming the folders once more.
    TAtomicFile marker(MarkerPath(userFolder), TAtomicFile::SyncLater);
    if (!marker.Commit((key + u'\n').toUtf8()))
        DebugLog(QStringLiteral("The cache marker cannot be written: ") + marker.ErrorString());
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
    if (MarkedKey(userFolder) == key)
        return {};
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
        WriteMarker(userFolder, key);
    else
        left.WhenEmpty = [userFolder, key] { WriteMarker(userFolder, key); };
    return left;
}

TInPlaceSweep EmptyHourCache(const QString &userFolder) {
    const QString folder = userFolder + QStringLiteral("/RoutesCash6");
    TInPlaceSweep left;
    THourFolder::MoveCache([&] {
        const qint64 stale = TStaleCopies::HourCache().Mark();
        const QString aside = NewAsideFolder(userFolder);
        if (SetAside(folder, aside) == TSetAside::LeftInPlace)
            left = {{folder}, stale, {}};
        DropEmptyAside(userFolder, aside);
    });
    return left;
}

} // namespace DatabaseCaches
