#pragma once

#include "platform/http/HttpRequest.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>
#include <deque>
#include <functional>
#include <optional>

// One event of a request, in the order the request went.
struct THttpEvent {
    enum class Kind { Begin, Progress, End };
    Kind Type = Kind::Begin;
    qint64 Received = 0;
    qint64 Total = -1;    // -1: the server did not say
    THttpResult Result;   // End only
};

// One request between the client's own thread, which pushes its events, and
// the thread that runs them, which takes them. Once cancelled, nothing is
// pushed or taken any more, so a reset request never reports again.
class THttpExchange {
public:
    // notify runs in the pushing thread whenever an event arrives in an empty
    // queue; it runs under the exchange's lock, so that after Cancel() returns
    // no notification is under way. Set it before the first Push().
    void SetNotify(std::function<void()> notify) { m_notify = std::move(notify); }

    void Push(THttpEvent event);
    std::optional<THttpEvent> Take();
    // Waits for the next event until the deadline; none when it passed or the
    // exchange was cancelled.
    std::optional<THttpEvent> WaitTake(QDeadlineTimer deadline);
    void Cancel();
    bool Cancelled() const;

    // Used only by the thread that runs the events: set while it runs them, so
    // that a handler that lets the event loop run does not run the rest early.
    bool Delivering = false;

private:
    std::optional<THttpEvent> TakeLocked();

    mutable QMutex m_lock;
    QWaitCondition m_arrived;
    std::deque<THttpEvent> m_events;
    std::function<void()> m_notify;
    bool m_cancelled = false;
};
