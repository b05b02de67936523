#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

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

// While it lives, the file at `path` cannot be deleted, renamed or written,
// wherever its folder is moved meanwhile (it is held open, so the flag is
// taken off where it then lies). Needs the super-user and a disk that keeps
// the immutable flag.
class TUndeletableFile {
public:
    explicit TUndeletableFile(const QString &path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
        held_ = fd_ >= 0 && SetImmutable(true);
    }
    ~TUndeletableFile() {
        if (held_)
            SetImmutable(false);
        if (fd_ >= 0)
            ::close(fd_);
    }
    TUndeletableFile(const TUndeletableFile &) = delete;
    TUndeletableFile &operator=(const TUndeletableFile &) = delete;

    bool Held() const { return held_; }

private:
    bool SetImmutable(bool on) const {
        int flags = 0;
        if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0)
            return false;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        return ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }

    int fd_;
    bool held_ = false;
};
