/*
 * A mutex-guarded flag with a condition variable, which lets a waiter leave early through a
 * give-up flag or a time limit.
 */
#include "platform/db/DbTurn.h"

#include <chrono>

bool DbTurn::Take(const std::atomic<bool> &givenUp) {
    std::unique_lock locked(m_lock);
    m_changed.wait(locked, [&] { return !m_taken || givenUp; });
    if (givenUp)
        return false;
    m_taken = true;
    return true;
}

void DbTurn::Take() {
    const std::atomic<bool> never{false};
    Take(never);
}

bool DbTurn::Take(int ms) {
    std::unique_lock locked(m_lock);
    if (!m_changed.wait_for(locked, std::chrono::milliseconds(ms), [this] { return !m_taken; }))
        return false;
    m_taken = true;
    return true;
}

void DbTurn::Release() {
    {
        const std::lock_guard locked(m_lock);
        m_taken = false;
    }
    m_changed.notify_all();
}

// Set the give-up flag first. Passing through the lock ensures that a waiter which saw the flag
// unset is already asleep when the notification comes.
void DbTurn::Wake() {
    { const std::lock_guard locked(m_lock); }
    m_changed.notify_all();
}
