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

// While it lives, the folder at `path` shows what it holds but takes no
// write and loses no entry, as if its disk were mounted read-only.
class TFrozenFolder {
public:
    explicit TFrozenFolder(const QString &path) : path_(QFile::encodeName(path)) {
        frozen_ = ::mount(path_.constData(), path_.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (frozen_ && ::mount(nullptr, path_.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            Thaw();
    }
    ~TFrozenFolder() { Thaw(); }
    TFrozenFolder(const TFrozenFolder &) = delete;
    TFrozenFolder &operator=(const TFrozenFolder &) = delete;

    bool Frozen() const { return frozen_; }
    void Thaw() {
        if (frozen_)
            ::umount2(path_.constData(), MNT_DETACH);
        frozen_ = false;
    }

private:
    QByteArray path_;
    bool frozen_ = false;
};
