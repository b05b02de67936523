/*
 * Makes the folders under the user and common folders through one helper, which logs a path it
 * could not make and reports the failure without throwing.
 */
#include "workstation/mainwindow/StartFolders.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/folders/DataFolders.h"
#include "workstation/core/NameAsFileName.h"

namespace StartFolders {

namespace {

bool Create(const QString &path) {
    if (ForceDirectories(path))
        return true;
    DebugLog(QStringLiteral("The folder cannot be made: ") + path);
    return false;
}

} // namespace

bool CreateUserFolders(const QString &userFolder) {
    bool all = true;
    // Create stands before the && so that one failure does not stop the remaining folders from
    // being tried.
    for (const char *name : {"QuorvReports", "Groups", "Objects", "CarImages", "Commands", "Reactions", "Zones",
                             "Sensors", "Drivers", "Messages", "RoutesCash6"})
        all = Create(userFolder + u'/' + QLatin1String(name)) && all;
    return all;
}

bool CreateAddressCache(const QString &commonFolder) { return Create(commonFolder + QStringLiteral("/Map/AdrCash")); }

QString CreateDispatcherZones(const QString &userFolder, const QString &dispatcherName) {
    const QString folder = userFolder + QStringLiteral("/Zones/") + NameAsFileName(dispatcherName);
    // The result is not passed on: the caller gets the path even when the folder could not be
    // made, and only the debug log tells.
    Create(folder);
    return folder;
}

} // namespace StartFolders
