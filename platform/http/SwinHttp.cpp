#include "platform/http/SwinHttp.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/http/HttpWorker.h"

#include <QPointer>

TSwinHttp::TSwinHttp(QObject *owner) : QObject(owner) {
    m_thread.setObjectName(QStringLiteral("SwinHttp"));
}

TSwinHttp::~TSwinHttp() {
    Reset();
    if (m_worker) {
        m_thread.quit();
        m_thread.wait();
    }
}

THttpWorker *TSwinHttp::Worker() {
    if (!m_worker) {
        m_worker = new THttpWorker;
        m_worker->moveToThread(&m_thread);
        connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        m_thread.start();
    }
    return m_worker;
}

void TSwinHttp::Get(const QString &address) {
    const THttpRequest request{QUrl(address), RequestHeadersFromLines(RequestHeaders, Agent), TimeoutMs, Proxy};
    const bool inThread = InThread;
    const std::shared_ptr<THttpExchange> exchange = NewExchange(inThread);
    if (request.IsHttpAddress()) {
        THttpWorker *worker = Worker();
        QMetaObject::invokeMethod(
            worker, [worker, exchange, request] { worker->Start(exchange, request); }, Qt::QueuedConnection);
    } else {
        THttpResult refused;
        refused.ErrorText = THttpText::tr("Not a web address: %1")
                                .arg(request.Url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
        exchange->Push(THttpEvent{THttpEvent::Kind::End, 0, 0, refused});
    }
    if (!inThread)
        Await(exchange, request.Url, request.TimeoutMs);
}

std::shared_ptr<THttpExchange> TSwinHttp::NewExchange(bool inThread) {
    auto exchange = std::make_shared<THttpExchange>();
    if (inThread) {
        THttpExchange *key = exchange.get();
        exchange->SetNotify([this, key] {
            QMetaObject::invokeMethod(this, [this, key] { RunQueued(key); }, Qt::QueuedConnection);
        });
    }
    QMutexLocker locker(&m_runningLock);
    m_running.append(exchange);
    return exchange;
}

void TSwinHttp::Await(const std::shared_ptr<THttpExchange> &exchange, const QUrl &url, int timeoutMs) {
    const QDeadlineTimer deadline = timeoutMs > 0 ? QDeadlineTimer(timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    for (;;) {
        std::optional<THttpEvent> event = exchange->WaitTake(deadline);
        if (!event) {
            if (exchange->Cancelled())
                return; // reset by one of its handlers
            exchange->Cancel();
            AbortOnWorker(exchange);
            THttpResult late;
            late.ErrorText = NoAnswerWithinText(url, timeoutMs);
            event = THttpEvent{THttpEvent::Kind::End, 0, 0, late};
        }
        const bool failed = Run(exchange, *event);
        if (event->Type == THttpEvent::Kind::End) {
            if (failed)
                throw EHttpError(m_result.ErrorText);
            return;
        }
    }
}

void TSwinHttp::RunQueued(THttpExchange *key) {
    std::shared_ptr<THttpExchange> exchange;
    {
        QMutexLocker locker(&m_runningLock);
        for (const auto &running : std::as_const(m_running)) {
            if (running.get() == key)
                exchange = running;
        }
    }
    // A handler that lets the event loop run must not see the next events before it returns.
    if (!exchange || exchange->Delivering)
        return;
    exchange->Delivering = true;
    const QPointer<TSwinHttp> alive(this);
    while (std::optional<THttpEvent> event = exchange->Take()) {
        const bool failed = Run(exchange, *event);
        if (!alive)
            return;
        if (failed)
            DebugLog(QStringLiteral("HTTP: ") + m_result.ErrorText);
    }
    exchange->Delivering = false;
}

bool TSwinHttp::Run(const std::shared_ptr<THttpExchange> &exchange, const THttpEvent &event) {
    switch (event.Type) {
    case THttpEvent::Kind::Begin:
        if (const TWorkBeginEvent handler = OnWorkBegin)
            handler(this, event.Total);
        return false;
    case THttpEvent::Kind::Progress:
        if (const TWorkEvent handler = OnWork)
            handler(this, event.Received, event.Total);
        return false;
    case THttpEvent::Kind::End:
        break;
    }
    Forget(exchange);
    m_result = event.Result;
    const bool failed = !m_result.Answered() && !Silent;
    if (const TWorkEndEvent handler = OnWorkEnd)
        handler(this);
    return failed;
}

void TSwinHttp::Reset() {
    QList<std::shared_ptr<THttpExchange>> running;
    {
        QMutexLocker locker(&m_runningLock);
        running.swap(m_running);
    }
    for (const auto &exchange : std::as_const(running)) {
        exchange->Cancel();
        AbortOnWorker(exchange);
    }
}

void TSwinHttp::AbortOnWorker(const std::shared_ptr<THttpExchange> &exchange) {
    if (THttpWorker *worker = m_worker)
        QMetaObject::invokeMethod(worker, [worker, exchange] { worker->Abort(exchange); }, Qt::QueuedConnection);
}

void TSwinHttp::Forget(const std::shared_ptr<THttpExchange> &exchange) {
    QMutexLocker locker(&m_runningLock);
    m_running.removeOne(exchange);
}
