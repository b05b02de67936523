#pragma once

#include <QtGlobal>

#include <algorithm>
#include <sys/stat.h>

// When a file's contents were last stamped, in nanoseconds since the epoch:
// the earlier of its change and modification times. The change time goes
// back for no program, and a file renamed into place takes a new one with
// the modification time of its writing; but a deletion stamps the change time
// of a file still held open, whose contents are as old as they were.
inline qint64 ContentsStampNsecs(const struct stat &info) {
    const auto nsecs = [](const struct timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return std::min(nsecs(info.st_ctim), nsecs(info.st_mtim));
}
