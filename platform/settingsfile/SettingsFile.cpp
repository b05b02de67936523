#include "platform/settingsfile/SettingsFile.h"

#include "platform/folders/DataFolders.h"
#include "platform/inifile/IniFile.h"

#include <QFile>

namespace {

const QString Section = QStringLiteral("Common");

// The settings layer reads an unreadable file as an empty one; here that
// would look like "no database chosen yet", so it is reported instead.
void CheckReadable(const QString &path) {
    QFile file(path);
    if (file.exists() && !file.open(QIODevice::ReadOnly))
        throw EIniFileException::Unreadable(path);
}

} // namespace

QString SettingsFile::BesideProgram() {
    return ProgramFolder() + QStringLiteral("/settings.ini");
}

QString SettingsFile::ForWorkstation(const QString &commandLine) {
    return commandLine.isEmpty() ? BesideProgram() : commandLine;
}

QString SettingsFile::Read(const QString &key, const QString &defaultValue) const {
    CheckReadable(path_);
    return TIniFile(path_).ReadString(Section, key, defaultValue);
}

QString SettingsFile::BaseName() const { return Read(QStringLiteral("BaseName"), QString()); }

QString SettingsFile::BaseName2() const { return Read(QStringLiteral("BaseName2"), BaseName()); }

QString SettingsFile::BaseName3() const { return Read(QStringLiteral("BaseName3"), BaseName()); }

void SettingsFile::WriteBaseName(const QString &value) {
    TIniFile(path_).WriteString(Section, QStringLiteral("BaseName"), value);
}
