#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// The data folders (user and common) below a temporary data home while it
// lives, so that windows which make their folders leave the real home alone.
class TScopedDataHome {
public:
    TScopedDataHome() : saved_(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", folder_.path().toUtf8()); }
    ~TScopedDataHome() { qputenv("XDG_DATA_HOME", saved_); }
    TScopedDataHome(const TScopedDataHome &) = delete;
    TScopedDataHome &operator=(const TScopedDataHome &) = delete;

    QString FilePath(const QString &name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
    QByteArray saved_;
};
