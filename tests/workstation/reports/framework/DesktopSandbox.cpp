/*
 * Points the XDG variables of the process at a temporary folder and puts the old values back on
 * destruction. When a recorder is wanted, the constructor also writes a shell script, a desktop
 * entry that runs it and a list that makes it the default for the given types. Opened() reads the
 * text file that the script appends to, so its answer depends on that separate process having run.
 */
#include "DesktopSandbox.h"

#include <QDir>
#include <QFile>

namespace {

void WriteFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

const QString TDesktopSandbox::OdsType = QStringLiteral("application/vnd.oasis.opendocument.spreadsheet");
const QString TDesktopSandbox::XlsxType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

TDesktopSandbox::TDesktopSandbox(bool withRecorder, const QStringList &types) {
    const QString root = dir_.path();
    QDir().mkpath(root + "/share");
    // XDG_DATA_DIRS is about to hide the system folders, so the MIME database is linked in to keep
    // file types recognisable.
    QFile::link("/usr/share/mime", root + "/share/mime");
    const std::pair<const char *, QString> settings[] = {
        {"XDG_DATA_HOME", root + "/data"},   {"XDG_CONFIG_HOME", root + "/config"},
        {"XDG_DATA_DIRS", root + "/share"},  {"XDG_CONFIG_DIRS", root + "/none"},
        {"XDG_CURRENT_DESKTOP", QString()},  {"DESKTOP_SESSION", QString()},
        {"DISPLAY", QStringLiteral(":97")}, // the opener asks for a display, never uses it
    };
    for (const auto &[name, value] : settings) {
        // An unset variable is saved as a null array and one set to nothing as an empty array; the
        // destructor tells them apart by isNull().
        saved_.append({name, qgetenv(name)});
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    if (!withRecorder)
        return;
    const QString script = root + "/record.sh";
    WriteFile(script, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1/opened.txt'\n").arg(root).toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteFile(root + "/data/applications/recorder.desktop",
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Recorder\nExec=%1 %f\n").arg(script).toUtf8());
    // The desktop entry has no MimeType line, so this list alone ties the types to the recorder.
    QString defaults = QStringLiteral("[Default Applications]\n");
    for (const QString &type : types)
        defaults += type + QStringLiteral("=recorder.desktop\n");
    WriteFile(root + "/config/mimeapps.list", defaults.toUtf8());
}

// The body runs before dir_ is destroyed, so the variables are restored before their folder is
// removed.
TDesktopSandbox::~TDesktopSandbox() {
    for (const auto &[name, value] : saved_)
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
}

QStringList TDesktopSandbox::Opened() const {
    QFile file(dir_.path() + "/opened.txt");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Each path ends in a newline; skipping empty parts drops the piece after the last one.
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
