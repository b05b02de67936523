#pragma once

#include <QString>

#include <atomic>

struct stat;

// Copies of server data that stopped being valid at a moment while they
// still lie where they are read, because they could not be moved out of the
// way at once (another database's, or the hour cache the dispatcher
// emptied): until the sweeper has deleted them, a file last changed before
// that moment is not read, and one written since is.
class TStaleCopies {
public:
    // From now on every file changed so far is stale. Returns the moment, on
    // the files' clock: a file changed before it bears an earlier time, one
    // changed after never does. Takes up to one tick of that clock.
    qint64 Mark();
    // Makes stale what changed before `nsecs`, unless a later moment is marked.
    void Raise(qint64 nsecs);
    // Nanoseconds since the epoch; 0 while nothing is stale.
    qint64 Before() const { return before_.load(std::memory_order_acquire); }

    bool Current(const struct stat &info) const;
    // A file that is not there is not stale.
    bool Current(const QString &path) const;

    // The hour cache.
    static TStaleCopies &HourCache();
    // The lists, object states and messages.
    static TStaleCopies &ServerCopies();

private:
    std::atomic<qint64> before_{0};
};
