#include "workstation/core/DatabaseCaches.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/files/AtomicFile.h"
#include "platform/folders/FolderTree.h"
#include "platform/settingsfile/ConnectionText.h"

#include <QDir>
#include <QFile>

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

bool EmptyServerDataFolders(const QString &userFolder) {
    bool emptied = true;
    for (const char *name : ServerDataFolders) {
        const QString folder = userFolder + u'/' + QLatin1String(name);
        FolderTree::RemoveContents(folder);
        if (!QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            DebugLog(QStringLiteral("The cache folder of another database cannot be emptied: ") + folder);
            emptied = false;
        }
    }
    return emptied;
}

} // namespace

QString MarkerPath(const QString &userFolder) {
    return userFolder + QStringLiteral("/CacheDatabase.txt");
}

QString DatabaseKey(const QString &databaseName) {
    const ConnectionText name = ConnectionText::Split(databaseName.trimmed());
    const QString path = QDir::cleanPath(name.Database.trimmed());
    return name.Server.isEmpty() ? path : NormalisedServer(name.Server) + u':' + path;
}

void Claim(const QString &userFolder, const QString &databaseName) {
    const QString key = DatabaseKey(databaseName);
    if (MarkedKey(userFolder) == key || !EmptyServerDataFolders(userFolder))
        return;
    TAtomicFile marker(MarkerPath(userFolder));
    if (!marker.Commit((key + u'\n').toUtf8()))
        DebugLog(QStringLiteral("The cache marker cannot be written: ") + marker.ErrorString());
}

} // namespace DatabaseCaches
