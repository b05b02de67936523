#include "platform/db/ServiceSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// The keys of section [Common], as a Windows settings file holds them:
// sections and keys in any case, the value the rest of the line.
void ReadCommonSection(const QString &path, QHash<QString, QString> &values) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    bool inCommon = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            inCommon = line.compare(QStringLiteral("[Common]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inCommon && equals > 0 && !line.startsWith(u';'))
            values.insert(line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed());
    }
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
    ReadCommonSection(settingsFile, settings.values_);
    return settings;
}

DbAccount ServiceSettings::Workstation() const {
    return {Value(QStringLiteral("DbUser")), Value(QStringLiteral("DbPassword")), Value(QStringLiteral("DbRole"))};
}

DbAccount ServiceSettings::Messages() const {
    return {Value(QStringLiteral("MessagesDbUser")), Value(QStringLiteral("MessagesDbPassword")), {}};
}
