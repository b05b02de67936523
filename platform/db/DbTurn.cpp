#include "platform/db/DbTurn.h"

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

void DbTurn::Release() {
    {
        const std::lock_guard locked(m_lock);
        m_taken = false;
    }
    m_changed.notify_all();
}

void DbTurn::Wake() {
    { const std::lock_guard locked(m_lock); }
    m_changed.notify_all();
}
