#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>

// While it lives, the folder at `path` (made when missing) is an empty file
// system of its own that takes no write, as a read-only disk mounted there.
// Mounting needs the super-user, as the tests here run.
class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(QString path) : path_(std::move(path)) {
        QDir().mkpath(path_);
        mounted_ = ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs",
                           MS_RDONLY | MS_NOSUID | MS_NODEV, "size=64k") == 0;
    }
    ~TReadOnlyFolder() {
        if (mounted_)
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }
    TReadOnlyFolder(const TReadOnlyFolder &) = delete;
    TReadOnlyFolder &operator=(const TReadOnlyFolder &) = delete;

    bool Mounted() const { return mounted_; }

private:
    QString path_;
    bool mounted_ = false;
};
