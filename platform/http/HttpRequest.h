#pragma once

#include "platform/http/HttpProxy.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QStringList>
#include <QUrl>
#include <stdexcept>

// The layer's texts for the user, translated in the context "Http".
class THttpText {
    Q_DECLARE_TR_FUNCTIONS(Http)
};

// A request that got no answer, raised by a blocking client that is not silent.
class EHttpError : public std::runtime_error {
public:
    explicit EHttpError(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// The answer to one request.
struct THttpResult {
    int StatusCode = 0;    // 0: no answer came; ErrorText says why
    QByteArray Content;    // the whole body, decoded when the server compressed it
    QString ErrorText;
    // No answer, and the request surely never reached the server: no
    // connection could be made to it. Otherwise a request without an answer
    // may have been carried out.
    bool Unsent = false;

    bool Answered() const { return StatusCode != 0; }
};

// What a request carries, taken from the client when it is started, so that
// later changes of the client do not reach a running request.
struct THttpRequest {
    QUrl Url;
    QList<QPair<QByteArray, QByteArray>> Headers;
    int TimeoutMs = 0;
    THttpProxyOptions Proxy;
    qint64 MaxBodyBytes = 0; // a longer body ends the request as a failure; 0: no limit
    QString BodyFile;        // when set, the body is written there instead of being kept in memory
    int TotalMs = 0;         // the whole request's bound, whatever the server sends; 0: none
    bool Once = false;       // never sent a second time, see TSwinHttp::GetOnce

    // Only http and https addresses are fetched: an address taken from a
    // setting must not read local files or other resources.
    bool IsHttpAddress() const;
    QNetworkRequest ToNetworkRequest() const;
};

// The failure text of a request that got no answer in time.
QString NoAnswerWithinText(const QUrl &url, int timeoutMs);
// The failure text of an answer whose body passed the request's limit.
QString AnswerTooLongText(const QUrl &url, qint64 maxBytes);

// The headers of a request from "Name: value" lines and the agent text, which
// is the User-Agent when not empty. Lines without a name, lines that would
// split into further header lines, and Accept-Encoding are dropped: the
// network layer asks for compressed answers and decodes them by itself, while
// a hand-set Accept-Encoding would hand the compressed bytes to the caller.
QList<QPair<QByteArray, QByteArray>> RequestHeadersFromLines(const QStringList &lines, const QString &agent);
