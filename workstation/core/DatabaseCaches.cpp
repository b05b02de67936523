#include "workstation/core/DatabaseCaches.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/files/AtomicFile.h"
#include "platform/folders/FolderTree.h"
#include "platform/settingsfile/ConnectionText.h"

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

// Empties the folder where it is: for one that is a link to elsewhere or
// cannot be renamed; this takes as long as the files are many.
bool EmptyInPlace(const QString &folder) {
    FolderTree::RemoveContents(folder);
    if (QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return true;
    DebugLog(QStringLiteral("The cache folder of another database cannot be emptied: ") + folder);
    return false;
}

// Moves the folder into `aside` and makes it again, empty.
bool SetAside(const QString &folder, const QString &aside) {
    const QFileInfo info(folder);
    if (!info.exists())
        return QDir().mkpath(folder);
    if (info.isSymLink() || QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                 QDir::System))
        return EmptyInPlace(folder);
    if (aside.isEmpty() || !QDir().rename(folder, aside + u'/' + info.fileName()))
        return EmptyInPlace(folder);
    if (QDir().mkpath(folder))
        return true;
    DebugLog(QStringLiteral("The cache folder cannot be made again: ") + folder);
    return false;
}

// A new folder of its own inside the discarded ones, empty when none can be made.
QString NewAsideFolder(const QString &userFolder) {
    const QString discarded = DiscardedPath(userFolder);
    QDir().mkpath(discarded);
    QTemporaryDir aside(discarded + QStringLiteral("/XXXXXX"));
    aside.setAutoRemove(false);
    if (!aside.isValid())
        DebugLog(QStringLiteral("No folder for the caches of another database: ") + aside.errorString());
    return aside.isValid() ? aside.path() : QString();
}

bool SetAsideServerDataFolders(const QString &userFolder) {
    const QString aside = NewAsideFolder(userFolder);
    bool cleared = true;
    for (const char *name : ServerDataFolders)
        cleared = SetAside(userFolder + u'/' + QLatin1String(name), aside) && cleared;
    // When nothing had to go.
    QDir().rmdir(aside);
    QDir().rmdir(DiscardedPath(userFolder));
    return cleared;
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

void Claim(const QString &userFolder, const QString &databaseName) {
    const QString key = DatabaseKey(databaseName);
    if (MarkedKey(userFolder) == key || !SetAsideServerDataFolders(userFolder))
        return;
    // Not waiting for the disk: after the moves of a large cache that wait is
    // the login's longest; a marker lost to a system crash only means
    // claiming the folders once more.
    TAtomicFile marker(MarkerPath(userFolder), TAtomicFile::SyncLater);
    if (!marker.Commit((key + u'\n').toUtf8()))
        DebugLog(QStringLiteral("The cache marker cannot be written: ") + marker.ErrorString());
}

} // namespace DatabaseCaches
