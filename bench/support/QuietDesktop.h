/*
 * Sets up a private desktop configuration whose handler for .ods and .xlsx files is a command that
 * exits at once, then points the process's environment at it. Create it before anything opens a
 * file, and keep it until the last opening is done, because its folder disappears with it.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// XDG folders in which one do-nothing application opens spreadsheets.
class TQuietDesktop {
public:
    TQuietDesktop() {
        QDir().mkpath(dir_.filePath("data/applications"));
        QDir().mkpath(dir_.filePath("config"));
        QFile entry(dir_.filePath("data/applications/quiet.desktop"));
        entry.open(QIODevice::WriteOnly);
        entry.write("[Desktop Entry]\nType=Application\nName=Quiet\nExec=true %f\n");
        QFile list(dir_.filePath("config/mimeapps.list"));
        list.open(QIODevice::WriteOnly);
        list.write("[Default Applications]\n"
                   "application/vnd.oasis.opendocument.spreadsheet=quiet.desktop\n"
                   "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet=quiet.desktop\n");
        qputenv("XDG_DATA_HOME", dir_.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toUtf8());
        // This folder is never created, so system-wide associations cannot take precedence or fill
        // in.
        qputenv("XDG_CONFIG_DIRS", dir_.filePath("none").toUtf8());
        qunsetenv("XDG_CURRENT_DESKTOP");
        // A display that is already set is kept.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("DISPLAY", ":97");
    }
    QString Path(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};
