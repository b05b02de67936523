#pragma once

#include "platform/http/HttpExchange.h"

#include <QMutex>
#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

class THttpWorker;

// An HTTP client. A request is a GET of a full address. Its events are
//   OnWorkBegin  the answer starts (its length, -1 when not given),
//   OnWork       bytes received so far,
//   OnWorkEnd    the request ended; StatusCode() and Content() hold the answer.
// With InThread the request runs on the client's own thread and returns at
// once; the events run later, in order, on the thread that owns the client.
// Without it Get() waits in the calling thread, which runs the events, for at
// most TimeoutMs. Every user sets its handlers before its request; the
// handlers set when an event runs are the ones called. A client serves one
// thread at a time.
class TSwinHttp : public QObject {
    Q_OBJECT

public:
    using TWorkBeginEvent = std::function<void(TSwinHttp *sender, qint64 total)>;
    using TWorkEvent = std::function<void(TSwinHttp *sender, qint64 received, qint64 total)>;
    using TWorkEndEvent = std::function<void(TSwinHttp *sender)>;

    explicit TSwinHttp(QObject *owner = nullptr);
    // Running requests stop unreported.
    ~TSwinHttp() override;

    bool InThread = true;
    // A request that gets no answer: a silent client only says so in
    // ErrorText(); otherwise a blocking Get() raises EHttpError after
    // OnWorkEnd, and an asynchronous one writes it to the debug log.
    bool Silent = false;
    QStringList RequestHeaders; // "Name: value" lines
    QString Agent;              // the User-Agent, over a header line
    THttpProxyOptions Proxy;
    int TimeoutMs = 30000;      // no answer for this long ends a request; 0: no limit

    TWorkBeginEvent OnWorkBegin;
    TWorkEvent OnWork;
    TWorkEndEvent OnWorkEnd;

    void Get(const QString &address);
    // Stops every running request; none of them reports any more.
    void Reset();

    // The answer of the request whose OnWorkEnd runs or ran last.
    const THttpResult &Result() const { return m_result; }
    int StatusCode() const { return m_result.StatusCode; }
    const QByteArray &Content() const { return m_result.Content; }
    qint64 ContentSize() const { return m_result.Content.size(); }
    QString ErrorText() const { return m_result.ErrorText; }

private:
    THttpWorker *Worker();
    std::shared_ptr<THttpExchange> NewExchange(bool inThread);
    void Await(const std::shared_ptr<THttpExchange> &exchange, const QUrl &url, int timeoutMs);
    void RunQueued(THttpExchange *key);
    // True when the event ended the request without an answer that is to be reported.
    bool Run(const std::shared_ptr<THttpExchange> &exchange, const THttpEvent &event);
    void AbortOnWorker(const std::shared_ptr<THttpExchange> &exchange);
    void Forget(const std::shared_ptr<THttpExchange> &exchange);

    QThread m_thread;
    THttpWorker *m_worker = nullptr; // lives on m_thread
    QMutex m_runningLock;
    QList<std::shared_ptr<THttpExchange>> m_running;
    THttpResult m_result;
};
