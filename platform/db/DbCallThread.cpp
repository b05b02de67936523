/*
 * Keeps one thread asleep until Start hands it a call, which it runs outside the lock. m_lock
 * guards the call, the callback and both flags, and m_changed wakes the thread for work or
 * stopping and the waiters when a call ends.
 */
#include "platform/db/DbCallThread.h"

#include <chrono>

DbCallThread::DbCallThread() : m_thread([this] { Loop(); }) {}

// Waits for a call under way; one handed over but not yet picked up is dropped.
DbCallThread::~DbCallThread() {
    {
        const std::lock_guard locked(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool DbCallThread::Busy() {
    const std::lock_guard locked(m_lock);
    return m_busy;
}

void DbCallThread::Start(std::function<void()> call) {
    {
        const std::lock_guard locked(m_lock);
        m_call = std::move(call);
        m_ended = nullptr;
        // Set here and not in Loop, so that a Wait straight after Start does not find the thread
        // idle.
        m_busy = true;
    }
    m_changed.notify_all();
}

bool DbCallThread::Wait(int ms) {
    std::unique_lock locked(m_lock);
    if (ms < 0) {
        m_changed.wait(locked, [this] { return !m_busy; });
        return true;
    }
    return m_changed.wait_for(locked, std::chrono::milliseconds(ms), [this] { return !m_busy; });
}

bool DbCallThread::NotifyWhenEnded(std::function<void()> ended) {
    const std::lock_guard locked(m_lock);
    if (!m_busy)
        return false;
    m_ended = std::move(ended);
    return true;
}

void DbCallThread::Loop() {
    std::unique_lock locked(m_lock);
    for (;;) {
        m_changed.wait(locked, [this] { return m_stop || m_call; });
        if (m_stop)
            return;
        const std::function<void()> call = std::move(m_call);
        // A moved-from function need not be empty, and the wait above would then take it for a new
        // call.
        m_call = nullptr;
        locked.unlock();
        call();
        locked.lock();
        m_busy = false;
        // Runs with m_lock held, so `ended` must not call back into this object.
        if (m_ended)
            m_ended();
        m_ended = nullptr;
        m_changed.notify_all();
    }
}
