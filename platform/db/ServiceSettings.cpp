/*
 * Merges section [Common] of two ini files into one hash and answers lookups from it. Load fills
 * the hash, and the account and timeout methods read it through Value, so a missing key gives an
 * empty string and a missing timeout its built-in number of seconds.
 */
#include "platform/db/ServiceSettings.h"

#include "platform/inifile/IniFile.h"

#include <QCoreApplication>
#include <QDir>

namespace {

void ReadCommonSection(const QString &path, QHash<QString, QString> &values) {
    // Load's settings path is empty by default, which leaves just the defaults file.
    if (path.isEmpty())
        return;
    const TMemIniFile file(path);
    const QString common = QStringLiteral("Common");
    // Value lowers the key it is asked for, so keys must be stored in lower case to be found.
    for (const QString &key : file.ReadSection(common))
        values.insert(key.toLower(), file.ReadString(common, key, {}).trimmed());
}

} // namespace

QString ServiceSettings::DefaultsFile() {
    const QString configured = qEnvironmentVariable("KALVISTO_DEFAULTS_FILE");
    if (!configured.isEmpty())
        return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kalvisto-defaults.ini"));
}

ServiceSettings ServiceSettings::Load(const QString &settingsFile, const QString &defaultsFile) {
    ServiceSettings settings;
    ReadCommonSection(defaultsFile, settings.values_);
    // Read second on purpose: insert replaces what the defaults file put under the same key.
    ReadCommonSection(settingsFile, settings.values_);
    return settings;
}

DbAccount ServiceSettings::Workstation() const {
    return {Value(QStringLiteral("DbUser")), Value(QStringLiteral("DbPassword")), Value(QStringLiteral("DbRole"))};
}

DbAccount ServiceSettings::Messages() const {
    return {Value(QStringLiteral("MessagesDbUser")), Value(QStringLiteral("MessagesDbPassword")), {}};
}

int ServiceSettings::ConnectTimeout() const {
    bool ok = false;
    const int seconds = Value(QStringLiteral("ConnectTimeout")).toInt(&ok);
    // "20" gives 20; "0" parses but is not positive, and "20s" does not parse, so both give 15.
    return ok && seconds > 0 ? seconds : DefaultConnectTimeout;
}

int ServiceSettings::StatementTimeout() const {
    bool ok = false;
    const int seconds = Value(QStringLiteral("StatementTimeout")).toInt(&ok);
    return ok && seconds > 0 ? seconds : DefaultStatementTimeout;
}
