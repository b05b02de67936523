#include "workstation/core/StaleCopies.h"

#include "platform/files/ContentsStamp.h"

#include <QFile>

#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <time.h>

namespace {

qint64 Nsecs(clockid_t clock) {
    struct timespec now {};
    ::clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A moment that parts the files changed so far from those changed later, in
// nanoseconds since the epoch. The kernel stamps a file with its coarse clock,
// which lags the real time by up to a tick, or (a file whose times were just
// read) with the fine one: every stamp given so far is at most the real time
// now, and once the coarse clock has passed it every later stamp is later.
qint64 FileClockParting() {
    const qint64 now = Nsecs(CLOCK_REALTIME);
    while (Nsecs(CLOCK_REALTIME_COARSE) <= now)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return now + 1;
}

} // namespace

qint64 TStaleCopies::Mark() {
    const qint64 now = FileClockParting();
    Raise(now);
    return now;
}

void TStaleCopies::Raise(qint64 nsecs) {
    qint64 before = before_.load(std::memory_order_relaxed);
    while (before < nsecs && !before_.compare_exchange_weak(before, nsecs, std::memory_order_release))
        ;
}

// Not the change time alone: the sweeper's deletion of an old file that a
// reader has just opened stamps it anew.
bool TStaleCopies::Current(const struct stat &info) const {
    return ContentsStampNsecs(info) >= Before();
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
