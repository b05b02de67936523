#include "platform/http/HttpWorker.h"

#include "platform/files/SystemReason.h"
#include "platform/http/ReplyBound.h"

#include <QAuthenticator>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
// Qt's HTTP thread reads no further ahead of the worker than this: unbounded,
// a server that sends faster than the worker takes keeps that thread reading
// and deaf to an abort or to its end.
constexpr qint64 ReadAheadBytes = 256 * 1024;

// The empty body of a request sent once. The network layer sends a request
// again when its connection drops before an answer, but only after reading
// its body anew; this one cannot be read again, so the request fails there
// instead (ContentReSendError) and never reaches the server twice.
class TUnrepeatableBody : public QIODevice {
public:
    TUnrepeatableBody() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override { return -1; }
};

QNetworkReply *SendOnce(QNetworkAccessManager &manager, const THttpRequest &request) {
    QNetworkRequest once = request.ToNetworkRequest();
    // Streamed, not buffered: a buffered body could be read again.
    once.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    once.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    // A connection of its own, closed after the answer: none kept from an
    // earlier request that the server may be closing just then.
    once.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute, 0);
    auto *body = new TUnrepeatableBody;
    QNetworkReply *reply = manager.sendCustomRequest(once, "GET", body);
    body->setParent(reply);
    return reply;
}

// No connection could be made, so the request never reached the server.
bool NeverSent(QNetworkReply *reply) {
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

bool IsRedirectToFollow(QNetworkReply *reply, int status) {
    return status >= 300 && status < 400 && reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
}

// A time-out is the network layer's (no byte for that long); a cancel is
// the request's whole bound.
QString NoAnswerText(QNetworkReply *reply, int timeoutMs, int totalMs) {
    const auto error = reply->error();
    if (error == QNetworkReply::TimeoutError)
        return NoAnswerWithinText(reply->url(), timeoutMs);
    if (error == QNetworkReply::OperationCanceledError)
        return NoAnswerWithinText(reply->url(), totalMs);
    if (error == QNetworkReply::ContentReSendError) // a request sent once lost its connection
        return THttpText::tr("No answer from %1: the connection closed before the answer").arg(reply->url().host());
    return THttpText::tr("No answer from %1: %2").arg(reply->url().host(), reply->errorString());
}

// The errors Qt derives from an answer's status or from a redirect it does
// not follow leave the answer whole; a network or proxy error (a time-out or
// a dropped connection mid-body among them) or a broken answer means the body
// that came is not the answer.
bool IsWholeAnswer(QNetworkReply *reply) {
    switch (reply->error()) {
    case QNetworkReply::NoError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProxyAuthenticationRequiredError: // the proxy's own answer
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return true;
    default: {
        const int error = reply->error();
        return (error >= 201 && error <= 299) || (error >= 401 && error <= 499);
    }
    }
}
} // namespace

QNetworkAccessManager *THttpWorker::Manager() {
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        m_proxyFactory = new THttpProxyFactory;
        m_manager->setProxyFactory(m_proxyFactory);
        m_proxyFactory->SetOptions(m_proxy);
        connect(m_manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
                &THttpWorker::GiveProxyCredentials);
    }
    return m_manager;
}

void THttpWorker::UseProxy(const THttpProxyOptions &proxy) {
    if (proxy == m_proxy)
        return;
    m_proxy = proxy;
    m_proxyFactory->SetOptions(proxy);
    // Credentials the manager remembered would otherwise still be sent.
    m_manager->clearAccessCache();
}

void THttpWorker::GiveProxyCredentials(const QNetworkProxy &, QAuthenticator *authenticator) {
    if (m_proxy.User.isEmpty())
        return;
    authenticator->setUser(m_proxy.User);
    authenticator->setPassword(m_proxy.Password);
}

void THttpWorker::Start(const std::shared_ptr<THttpExchange> &exchange, const THttpRequest &request) {
    if (exchange->Cancelled())
        return;
    QNetworkAccessManager *manager = Manager();
    UseProxy(request.Proxy);
    QNetworkReply *reply = request.Once ? SendOnce(*manager, request) : manager->get(request.ToNetworkRequest());
    reply->setReadBufferSize(ReadAheadBytes);
    Running running;
    running.Exchange = exchange;
    running.Url = request.Url;
    running.TimeoutMs = request.TimeoutMs;
    running.TotalMs = request.TotalMs;
    running.MaxBodyBytes = request.MaxBodyBytes;
    if (!request.BodyFile.isEmpty()) {
        running.BodyFile = std::make_shared<QFile>(request.BodyFile);
        if (!running.BodyFile->open(QIODevice::WriteOnly | QIODevice::Truncate))
            running.Refusal = SystemReason::OfFile(*running.BodyFile);
    }
    m_running.insert(reply, running);
    EndReplyWithin(*reply, request.TotalMs); // Finish tells it as no answer in time
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { ReportBegin(reply, false); });
    // Data is taken as it comes: the reply's own progress signal is held back
    // for a while after each report and would leave a stalled download silent.
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { TakeData(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { Finish(reply); });
}

void THttpWorker::Abort(const std::shared_ptr<THttpExchange> &exchange) {
    QNetworkReply *reply = nullptr;
    for (auto it = m_running.cbegin(); it != m_running.cend() && !reply; ++it) {
        if (it.value().Exchange == exchange)
            reply = it.key();
    }
    if (reply)
        reply->abort(); // finishes at once, unreported
}

THttpWorker::~THttpWorker() {
    for (const Running &running : std::as_const(m_running)) {
        if (running.BodyFile) {
            running.BodyFile->close();
            running.BodyFile->remove();
        }
    }
}

// The answer begins once the headers of the answer that is not followed
// elsewhere have come; a final call reports it at the latest.
void THttpWorker::ReportBegin(QNetworkReply *reply, bool final) {
    auto running = m_running.find(reply);
    if (running == m_running.end() || running->Begun)
        return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || (!final && IsRedirectToFollow(reply, status.toInt())))
        return;
    running->Begun = true;
    // The length of a compressed answer counts other bytes than the caller gets.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && !reply->hasRawHeader("Content-Encoding"))
        running->Total = length.toLongLong();
    running->Exchange->Push(THttpEvent{THttpEvent::Kind::Begin, 0, running->Total, {}});
}

void THttpWorker::TakeData(QNetworkReply *reply) {
    ReportBegin(reply, false);
    auto running = m_running.find(reply);
    if (running == m_running.end() || !running->Begun || !reply->isOpen() || !running->Refusal.isEmpty())
        return;
    const QByteArray data = reply->readAll();
    if (data.isEmpty())
        return;
    running->Received += data.size();
    if (running->MaxBodyBytes > 0 && running->Received > running->MaxBodyBytes)
        running->Refusal = AnswerTooLongText(running->Url, running->MaxBodyBytes);
    else if (!running->BodyFile)
        running->Body += data;
    else if (running->BodyFile->write(data) != data.size())
        running->Refusal = SystemReason::OfFile(*running->BodyFile);
    if (!running->Refusal.isEmpty()) {
        reply->abort(); // runs Finish at once, which reports the refusal
        return;
    }
    running->Exchange->Push(THttpEvent{THttpEvent::Kind::Progress, running->Received, running->Total, {}});
}

void THttpWorker::Finish(QNetworkReply *reply) {
    ReportBegin(reply, true);
    TakeData(reply);
    Running running = m_running.take(reply);
    reply->deleteLater();
    if (!running.Exchange)
        return;
    THttpResult result;
    if (!running.Refusal.isEmpty()) {
        result.ErrorText = running.Refusal;
    } else if (!IsWholeAnswer(reply)) {
        result.ErrorText = NoAnswerText(reply, running.TimeoutMs, running.TotalMs);
        result.Unsent = NeverSent(reply);
    } else {
        result.StatusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.Content = std::move(running.Body);
        if (!result.Answered())
            result.ErrorText = NoAnswerText(reply, running.TimeoutMs, running.TotalMs);
    }
    if (running.BodyFile) {
        running.BodyFile->close();
        if (!result.Answered() || running.Exchange->Cancelled())
            running.BodyFile->remove();
    }
    if (running.Exchange->Cancelled())
        return;
    const qint64 size = result.Answered() ? running.Received : 0;
    running.Exchange->Push(THttpEvent{THttpEvent::Kind::End, size, size, result});
}
