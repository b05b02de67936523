#include "workstation/core/StaleCopies.h"

#include <QFile>

#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <time.h>

namespace {

qint64 FileClockNsecs() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The next tick of the clock the kernel stamps files with, in nanoseconds
// since the epoch; waits for it.
qint64 NextFileClockTick() {
    const qint64 called = FileClockNsecs();
    qint64 now = called;
    while (now == called) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        now = FileClockNsecs();
    }
    return now;
}

} // namespace

qint64 TStaleCopies::Mark() {
    const qint64 now = NextFileClockTick();
    Raise(now);
    return now;
}

void TStaleCopies::Raise(qint64 nsecs) {
    qint64 before = before_.load(std::memory_order_relaxed);
    while (before < nsecs && !before_.compare_exchange_weak(before, nsecs, std::memory_order_release))
        ;
}

// The change time, not the write time: no program sets it back, and a file
// replaced by a rename gets a new one.
bool TStaleCopies::Current(const struct stat &info) const {
    return qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec >= Before();
}

bool TStaleCopies::Current(const QString &path) const {
    struct stat info {};
    return Before() == 0 || ::lstat(QFile::encodeName(path).constData(), &info) != 0 || Current(info);
}

TStaleCopies &TStaleCopies::HourCache() {
    static TStaleCopies copies;
    return copies;
}

TStaleCopies &TStaleCopies::ServerCopies() {
    static TStaleCopies copies;
    return copies;
}
