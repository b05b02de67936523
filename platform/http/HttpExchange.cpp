/*
 * Passes a request's events between two threads through one locked queue. Push adds at the back,
 * Take and WaitTake remove from the front through TakeLocked, and Cancel empties the queue for
 * good and wakes a waiter.
 */
#include "platform/http/HttpExchange.h"

void THttpExchange::Push(THttpEvent event) {
    QMutexLocker locker(&m_lock);
    if (m_cancelled)
        return;
    // Progress the receiver has not seen yet is replaced: only the newest count matters.
    if (event.Type == THttpEvent::Kind::Progress && !m_events.empty()
        && m_events.back().Type == THttpEvent::Kind::Progress) {
        m_events.back() = event;
        return;
    }
    // Three events pushed before the receiver runs give one notification, so the receiver has to
    // take until the queue is empty.
    const bool wasEmpty = m_events.empty();
    m_events.push_back(std::move(event));
    m_arrived.wakeAll();
    if (wasEmpty && m_notify)
        m_notify();
}

std::optional<THttpEvent> THttpExchange::Take() {
    QMutexLocker locker(&m_lock);
    return TakeLocked();
}

std::optional<THttpEvent> THttpExchange::WaitTake(QDeadlineTimer deadline) {
    QMutexLocker locker(&m_lock);
    // Checked again after each wake-up, which may be spurious; after the deadline TakeLocked still
    // returns an event that came just in time.
    while (!m_cancelled && m_events.empty()) {
        if (!m_arrived.wait(&m_lock, deadline))
            break;
    }
    return TakeLocked();
}

std::optional<THttpEvent> THttpExchange::TakeLocked() {
    if (m_cancelled || m_events.empty())
        return std::nullopt;
    THttpEvent event = std::move(m_events.front());
    m_events.pop_front();
    return event;
}

void THttpExchange::Cancel() {
    QMutexLocker locker(&m_lock);
    m_cancelled = true;
    m_events.clear();
    m_arrived.wakeAll();
}

bool THttpExchange::Cancelled() const {
    QMutexLocker locker(&m_lock);
    return m_cancelled;
}
