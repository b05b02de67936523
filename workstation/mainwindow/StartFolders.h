#pragma once

#include <QString>

// The folders the workstation needs before its start goes on.
namespace StartFolders {

// The report templates, groups, caches, zones, messages and hour cache
// folders of the user folder, with their missing parents. False when one
// could not be made.
bool CreateUserFolders(const QString &userFolder);
// The address cache of the common folder.
bool CreateAddressCache(const QString &commonFolder);
// <user folder>/Zones/<dispatcher>, the name made a folder name that stays
// inside Zones; the folder's path.
QString CreateDispatcherZones(const QString &userFolder, const QString &dispatcherName);

} // namespace StartFolders
