#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A thread that runs one client call at a time for a connection's bounded
// calls (DbConnection::RunBounded). It lives as long as its connection, so a
// call costs a hand-over, not a new thread.
class DbCallThread {
public:
    DbCallThread();
    ~DbCallThread();
    DbCallThread(const DbCallThread &) = delete;
    DbCallThread &operator=(const DbCallThread &) = delete;

    bool Busy();
    // Hands the call over; the thread must not be busy.
    void Start(std::function<void()> call);
    // Waits at most `ms` (below 0: as long as it takes) for the call to
    // return; true when it has.
    bool Wait(int ms);
    // `ended` runs on this thread once the call has returned; false, and it
    // never runs, when the call has returned already.
    bool NotifyWhenEnded(std::function<void()> ended);

private:
    void Loop();

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::function<void()> m_call;
    std::function<void()> m_ended;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread; // last: it runs on the members above
};
