#pragma once

#include <QString>

// Where the stand-in keeps its database when no one says otherwise.
namespace StandinLocation {

// "127.0.0.1:<data folder>/Kalvisto/standin/standin.fdb"
QString DefaultDatabase();
// The file path of a database name "server:path" or "server/port:path".
QString DatabaseFile(const QString &name);
// A file beside the database.
QString BesideDatabase(const QString &databaseName, const QString &fileName);

} // namespace StandinLocation
