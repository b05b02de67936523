#pragma once

#include "workstation/core/InPlaceSweep.h"

#include <QString>

// The user folder's copies of server data: the object, sensor, command,
// reaction and driver lists, the object-state files, the messages and the
// hour cache. Another database may have the same dispatcher group, object
// identifiers and change counters, so nothing in these files tells whose
// they are: a marker file beside them names the database they came from.
namespace DatabaseCaches {

// <user folder>/CacheDatabase.txt, the marker.
QString MarkerPath(const QString &userFolder);

// <user folder>/DiscardedCaches: old copies set aside for deletion (another
// database's, or the hour cache the dispatcher emptied); nothing reads them.
// An hour cache may hold hundreds of thousands of files, so they are deleted
// in the background (TCacheSweeper), and what a closed or killed run left,
// the next one.
QString DiscardedPath(const QString &userFolder);

// The database name as the marker holds it, so that the spellings of one
// database agree: the host in lower case ("localhost" as 127.0.0.1), the
// default port 3050 left out, the path cleaned ("//", "/./", "/../").
QString DatabaseKey(const QString &databaseName);

// Makes the copies those of `databaseName` before anything reads them. The
// marker names the database whose copies the folders may serve and, while
// old files still lie there, the moment before which none is read; it is on
// the disk before the first copy of a new database is written or the first
// old one deleted. When it is missing, names another database or cannot be
// read whole, the folders are moved aside whole (a rename, at once) and made
// again empty, and only then the marker names this database. A folder that
// cannot be moved aside (a link, or no room to set it aside in) stays where
// it is, its files stale from the claim's moment (TStaleCopies), which the
// marker holds beside this database's name until the sweeper has emptied
// the folder that is returned. A folder that can be neither moved nor made
// again leaves a marker that names no database, so the next start tries
// again. When the marker names this database with a moment, a deletion cut
// short goes on: what changed before it is stale again and returned.
TInPlaceSweep Claim(const QString &userFolder, const QString &databaseName);

// The dispatcher empties the hour cache: it is moved aside whole while no
// hour is written, and what it held is stale from now on. Returned when it
// cannot be moved: the sweeper then empties it where it is, keeping the
// hours written since; the marker holds the moment until that has ended.
TInPlaceSweep EmptyHourCache(const QString &userFolder);

} // namespace DatabaseCaches
