#pragma once

#include <QString>

// The user folder's copies of server data: the object, sensor, command,
// reaction and driver lists, the object-state files, the messages and the
// hour cache. Another database may have the same dispatcher group, object
// identifiers and change counters, so nothing in these files tells whose
// they are: a marker file beside them names the database they came from.
namespace DatabaseCaches {

// <user folder>/CacheDatabase.txt, the marker.
QString MarkerPath(const QString &userFolder);

// The database name as the marker holds it, so that the spellings of one
// database agree: the host in lower case ("localhost" as 127.0.0.1), the
// default port 3050 left out, the path cleaned ("//", "/./", "/../").
QString DatabaseKey(const QString &databaseName);

// Makes the copies those of `databaseName` before anything reads them: when
// the marker is missing or names another database, the folders' contents
// go, and then the marker names this database. A folder that could not be
// emptied leaves the marker as it was, so the next start tries again.
void Claim(const QString &userFolder, const QString &databaseName);

} // namespace DatabaseCaches
