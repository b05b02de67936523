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
// most its total bound. Every user sets its handlers before its request: each
// request keeps the handlers set when it was started, so an answer reaches
// only its own request's handlers, whatever was started later. A client
// serves one thread at a time.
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
    // No answer for this long ends a request, and so does its not having
    // ended this long after its start, however the server trickles; 0: no limit.
    int TimeoutMs = 30000;
    // The whole request's bound where a big body needs longer; 0: TimeoutMs.
    int TotalTimeoutMs = 0;
    // A body longer than this ends the request without an answer, so a
    // server that never stops cannot fill the memory (or the disk).
    static constexpr qint64 DefaultMaxBodyBytes = 16 * 1024 * 1024;
    qint64 MaxBodyBytes = DefaultMaxBodyBytes;
    // When set, the body is written to this file instead of Content(); the
    // file is removed when the request fails or is reset.
    QString BodyFile;

    TWorkBeginEvent OnWorkBegin;
    TWorkEvent OnWork;
    TWorkEndEvent OnWorkEnd;

    // A started request, for Cancel.
    using TRequestId = quint64;

    TRequestId Get(const QString &address);
    // A GET that reaches the server at most once, for a request that acts (a
    // command): the network layer sends a request again when its connection
    // drops before an answer, and this one it never does, nor does it ride on
    // a connection kept from an earlier request. It carries an empty body
    // ("Content-Length: 0") that cannot be read twice.
    TRequestId GetOnce(const QString &address);
    // Stops that request alone when it still runs; it reports nothing more.
    // A user stops only its own requests: the client is shared.
    void Cancel(TRequestId request);
    // Stops every running request; none of them reports any more.
    void Reset();
    // Requests started and not yet ended (reset ones do not count).
    int RunningRequests() const;

    // The answer of the request whose OnWorkEnd runs or ran last.
    const THttpResult &Result() const { return m_result; }
    int StatusCode() const { return m_result.StatusCode; }
    const QByteArray &Content() const { return m_result.Content; }
    qint64 ContentSize() const { return m_result.Content.size(); }
    QString ErrorText() const { return m_result.ErrorText; }

private:
    // A started request with the handlers it was started with.
    struct TRunning {
        TRequestId Id = 0;
        std::shared_ptr<THttpExchange> Exchange;
        TWorkBeginEvent OnWorkBegin;
        TWorkEvent OnWork;
        TWorkEndEvent OnWorkEnd;
    };

    THttpWorker *Worker();
    TRequestId Start(const QString &address, bool once);
    TRunning NewRequest(bool inThread);
    void Await(const TRunning &request, const QUrl &url, int timeoutMs);
    void RunQueued(THttpExchange *key);
    // True when the event ended the request without an answer that is to be reported.
    bool Run(const TRunning &request, const THttpEvent &event);
    void AbortOnWorker(const std::shared_ptr<THttpExchange> &exchange);
    void Stop(const QList<TRunning> &requests);
    void Forget(const std::shared_ptr<THttpExchange> &exchange);

    QThread *m_thread = nullptr; // one of NetworkThreads while the worker is on it
    THttpWorker *m_worker = nullptr; // lives on m_thread
    mutable QMutex m_runningLock;
    QList<TRunning> m_running;
    TRequestId m_lastId = 0;
    THttpResult m_result;
};
