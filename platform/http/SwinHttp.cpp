/*
 * Runs web requests for a client whose network side, a THttpWorker, lives on a pooled thread.
 * Start registers the request and posts it to the worker, which reports back through the request's
 * THttpExchange. The events then reach Run either in the blocking loop of Await or, for in-thread
 * requests, through calls of RunQueued queued to this object. Both ways end in the same handlers,
 * and m_runningLock guards the list of running requests.
 */
#include "platform/http/SwinHttp.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/http/HttpWorker.h"
#include "platform/http/NetworkThreads.h"

#include <QPointer>

TSwinHttp::TSwinHttp(QObject *owner) : QObject(owner) {}

TSwinHttp::~TSwinHttp() {
    // Must come before Give: the aborts it posts then run ahead of the worker's deletion.
    Reset();
    if (!m_worker)
        return;
    // The worker's thread runs on for what Qt's HTTP thread may still leave
    // to its loop.
    NetworkThreads::Give(m_thread, m_worker);
}

// Created at the first web address, so a client that never fetches takes no thread. The worker has
// no parent, since an object with one cannot change threads.
THttpWorker *TSwinHttp::Worker() {
    if (!m_worker) {
        m_thread = NetworkThreads::Take();
        m_worker = new THttpWorker;
        m_worker->moveToThread(m_thread);
    }
    return m_worker;
}

TSwinHttp::TRequestId TSwinHttp::Get(const QString &address) { return Start(address, false); }

TSwinHttp::TRequestId TSwinHttp::GetOnce(const QString &address) { return Start(address, true); }

TSwinHttp::TRequestId TSwinHttp::Start(const QString &address, bool once) {
    // Without a total bound the plain time-out bounds the whole request too: a total of 0 and a
    // time-out of 30000 give 30000 ms.
    const THttpRequest request{QUrl(address), RequestHeadersFromLines(RequestHeaders, Agent), TimeoutMs, Proxy,
                               MaxBodyBytes, BodyFile, TotalTimeoutMs > 0 ? TotalTimeoutMs : TimeoutMs, once};
    const bool inThread = InThread;
    const TRunning running = NewRequest(inThread);
    const std::shared_ptr<THttpExchange> &exchange = running.Exchange;
    if (request.IsHttpAddress()) {
        THttpWorker *worker = Worker();
        QMetaObject::invokeMethod(
            worker, [worker, exchange, request] { worker->Start(exchange, request); }, Qt::QueuedConnection);
    } else {
        // A refused address takes the same way as a failed request, as an End event, so the end
        // handler and the error treatment apply to it as well.
        THttpResult refused;
        refused.Unsent = true;
        refused.ErrorText = THttpText::tr("Not a web address: %1")
                                .arg(request.Url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
        exchange->Push(THttpEvent{THttpEvent::Kind::End, 0, 0, refused});
    }
    if (!inThread)
        Await(running, request.Url, request.TotalMs);
    return running.Id;
}

// The handlers are copied here, so changing them later does not affect a request already started.
TSwinHttp::TRunning TSwinHttp::NewRequest(bool inThread) {
    TRunning running{0, std::make_shared<THttpExchange>(), OnWorkBegin, OnWork, OnWorkEnd};
    if (inThread) {
        // A plain pointer, because a shared one held by the exchange's own notify would keep the
        // exchange alive for ever. RunQueued only compares it with the listed requests.
        THttpExchange *key = running.Exchange.get();
        running.Exchange->SetNotify([this, key] {
            QMetaObject::invokeMethod(this, [this, key] { RunQueued(key); }, Qt::QueuedConnection);
        });
    }
    QMutexLocker locker(&m_runningLock);
    running.Id = ++m_lastId;
    m_running.append(running);
    return running;
}

void TSwinHttp::Await(const TRunning &request, const QUrl &url, int timeoutMs) {
    const std::shared_ptr<THttpExchange> &exchange = request.Exchange;
    // One deadline for the whole request; events that arrive do not extend it.
    const QDeadlineTimer deadline = timeoutMs > 0 ? QDeadlineTimer(timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    for (;;) {
        std::optional<THttpEvent> event = exchange->WaitTake(deadline);
        if (!event) {
            if (exchange->Cancelled())
                return; // reset by one of its handlers
            // Cancelled before the late End is made up here, so the worker can no longer push an
            // End of its own and the request ends once.
            exchange->Cancel();
            AbortOnWorker(exchange);
            THttpResult late;
            late.ErrorText = NoAnswerWithinText(url, timeoutMs);
            event = THttpEvent{THttpEvent::Kind::End, 0, 0, late};
        }
        const bool failed = Run(request, *event);
        if (event->Type == THttpEvent::Kind::End) {
            if (failed)
                throw EHttpError(m_result.ErrorText);
            return;
        }
    }
}

// Finds the request by its exchange; one that was cancelled or has ended meanwhile is no longer
// listed, and the call does nothing. The copy keeps the exchange alive while its handlers run.
void TSwinHttp::RunQueued(THttpExchange *key) {
    TRunning request;
    {
        QMutexLocker locker(&m_runningLock);
        for (const TRunning &running : std::as_const(m_running)) {
            if (running.Exchange.get() == key)
                request = running;
        }
    }
    const std::shared_ptr<THttpExchange> &exchange = request.Exchange;
    // A handler that lets the event loop run must not see the next events before it returns.
    if (!exchange || exchange->Delivering)
        return;
    exchange->Delivering = true;
    // A handler may delete this client, after which no member may be touched.
    const QPointer<TSwinHttp> alive(this);
    // Takes until the queue is empty, as events added to a non-empty queue bring no further
    // notification. A cancel from a handler ends the loop too.
    while (std::optional<THttpEvent> event = exchange->Take()) {
        const bool failed = Run(request, *event);
        if (!alive)
            return;
        if (failed)
            DebugLog(QStringLiteral("HTTP: ") + m_result.ErrorText);
    }
    exchange->Delivering = false;
}

// Calls the handler for one event and returns true only for an End without an answer on a client
// that is not silent. Await turns that into an exception, RunQueued into a log line.
bool TSwinHttp::Run(const TRunning &request, const THttpEvent &event) {
    switch (event.Type) {
    case THttpEvent::Kind::Begin:
        if (const TWorkBeginEvent handler = request.OnWorkBegin)
            handler(this, event.Total);
        return false;
    case THttpEvent::Kind::Progress:
        if (const TWorkEvent handler = request.OnWork)
            handler(this, event.Received, event.Total);
        return false;
    case THttpEvent::Kind::End:
        break;
    }
    // Forgotten before the end handler runs, so the handler no longer finds this request among the
    // running ones, and a Reset there does not stop it.
    Forget(request.Exchange);
    m_result = event.Result;
    // Decided before the handler, which may start another request and so replace m_result.
    const bool failed = !m_result.Answered() && !Silent;
    if (const TWorkEndEvent handler = request.OnWorkEnd)
        handler(this);
    return failed;
}

// Removes the request under the lock and stops it afterwards, so the list's lock and the
// exchange's lock are not held together. An unknown id stops nothing.
void TSwinHttp::Cancel(TRequestId request) {
    QList<TRunning> cancelled;
    {
        QMutexLocker locker(&m_runningLock);
        m_running.removeIf([&](const TRunning &running) {
            if (running.Id != request)
                return false;
            cancelled.append(running);
            return true;
        });
    }
    Stop(cancelled);
}

void TSwinHttp::Reset() {
    QList<TRunning> running;
    {
        QMutexLocker locker(&m_runningLock);
        running.swap(m_running);
    }
    Stop(running);
}

void TSwinHttp::Stop(const QList<TRunning> &requests) {
    for (const TRunning &request : requests) {
        // Cancelling first silences the request at once; the abort only reaches the worker when
        // its event loop gets to it.
        request.Exchange->Cancel();
        AbortOnWorker(request.Exchange);
    }
}

int TSwinHttp::RunningRequests() const {
    QMutexLocker locker(&m_runningLock);
    return int(m_running.size());
}

// Queued like the start, so it cannot overtake it. A start that runs after the cancel returns by
// itself, and the abort then finds no reply. Without a worker nothing was sent.
void TSwinHttp::AbortOnWorker(const std::shared_ptr<THttpExchange> &exchange) {
    if (THttpWorker *worker = m_worker)
        QMetaObject::invokeMethod(worker, [worker, exchange] { worker->Abort(exchange); }, Qt::QueuedConnection);
}

void TSwinHttp::Forget(const std::shared_ptr<THttpExchange> &exchange) {
    QMutexLocker locker(&m_runningLock);
    m_running.removeIf([&exchange](const TRunning &running) { return running.Exchange == exchange; });
}
