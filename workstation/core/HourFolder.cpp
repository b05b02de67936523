/*
 * Holds a directory descriptor that follows the cache through a move: MoveCache raises a shared
 * count, and the next Fd() call sees the difference and opens the path again.
 */
#include "workstation/core/HourFolder.h"

#include <QDir>
#include <QFile>
#include <QReadWriteLock>

#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace {

QReadWriteLock &MoveLock() {
    static QReadWriteLock lock;
    return lock;
}

// Counted after each move: a folder opened while it read an older count may
// be the one moved away.
std::atomic<unsigned> Moves{0};

} // namespace

THourFolder::THourFolder(const QString &objectFolder) : path_(objectFolder) { Open(); }

THourFolder::~THourFolder() {
    if (fd_ >= 0)
        ::close(fd_);
}

void THourFolder::Open() const {
    // Read before the open, so a move finishing between the two lines still makes the next Fd()
    // reopen.
    moves_ = Moves.load(std::memory_order_acquire);
    fd_ = ::open(QFile::encodeName(path_).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

int THourFolder::Fd() const {
    if (moves_ != Moves.load(std::memory_order_acquire)) {
        if (fd_ >= 0)
            ::close(fd_);
        QDir().mkpath(path_);
        Open();
    }
    return fd_;
}

// Writers share the lock: they run side by side, and a move waits until the last has finished.
THourFolder::TWriting::TWriting() { MoveLock().lockForRead(); }

THourFolder::TWriting::~TWriting() { MoveLock().unlock(); }

void THourFolder::MoveCache(const std::function<void()> &move) {
    const QWriteLocker locked(&MoveLock());
    move();
    Moves.fetch_add(1, std::memory_order_release);
}
