/*
 * Builds the default database name and cuts the server part off a name to find the database file
 * and its neighbours.
 */
#include "standin/generator/StandinLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace StandinLocation {

QString DefaultDatabase() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return "127.0.0.1:" + data + "/Kalvisto/standin/standin.fdb";
}

QString DatabaseFile(const QString &name) {
    const int colon = name.indexOf(':');
    return colon > 1 ? name.mid(colon + 1) : name;
}

QString BesideDatabase(const QString &databaseName, const QString &fileName) {
    return QFileInfo(DatabaseFile(databaseName)).dir().filePath(fileName);
}

} // namespace StandinLocation
