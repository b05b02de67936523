#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>

// While it lives, a folder on a file system of its own that holds `bytes`
// bytes, so a write past that fails as on a full disk, with the system's
// own reason. Mounting needs the super-user, as the tests here run.
class TSmallFolder {
public:
    explicit TSmallFolder(qint64 bytes) {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           options.constData()) == 0;
    }
    ~TSmallFolder() {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    TSmallFolder(const TSmallFolder &) = delete;
    TSmallFolder &operator=(const TSmallFolder &) = delete;

    bool Mounted() const { return mounted_; }
    QString Path() const { return dir_.path(); }
    QString FilePath(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};
