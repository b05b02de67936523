/*
 * Turns a client's settings into what the network layer takes: header lines become name and value
 * pairs, and a request becomes a QNetworkRequest. It also holds the address check and the failure
 * texts.
 */
#include "platform/http/HttpRequest.h"

// The text is kept as UTF-8, which Message() relies on when it reads what() back.
EHttpError::EHttpError(const QString &message) : std::runtime_error(message.toStdString()) {}

bool THttpRequest::IsHttpAddress() const {
    const QString scheme = Url.scheme().toLower();
    return Url.isValid() && !Url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

QNetworkRequest THttpRequest::ToNetworkRequest() const {
    QNetworkRequest request(Url);
    for (const auto &[name, value] : Headers)
        request.setRawHeader(name, value);
    // Zero switches the transfer time-out off, so a negative value is brought to zero first.
    request.setTransferTimeout(TimeoutMs > 0 ? TimeoutMs : 0);
    return request;
}

QString NoAnswerWithinText(const QUrl &url, int timeoutMs) {
    // Dividing by 1000.0 keeps fractions: 1500 ms is shown as 1.5 s.
    return THttpText::tr("No answer from %1 within %2 s").arg(url.host()).arg(timeoutMs / 1000.0);
}

QString AnswerTooLongText(const QUrl &url, qint64 maxBytes) {
    return THttpText::tr("The answer from %1 is longer than %2 bytes").arg(url.host()).arg(maxBytes);
}

namespace {
bool SplitsLines(const QString &text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

// A name occurs once, whatever its case: a later value replaces the earlier one in its place.
void SetHeader(QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name, const QByteArray &value) {
    for (auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    headers.append({name, value});
}
} // namespace

QList<QPair<QByteArray, QByteArray>> RequestHeadersFromLines(const QStringList &lines, const QString &agent) {
    QList<QPair<QByteArray, QByteArray>> headers;
    for (const QString &line : lines) {
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0 || SplitsLines(line))
            continue;
        const QString name = line.left(colon).trimmed();
        if (name.isEmpty() || name.contains(u' ') || name.compare(u"Accept-Encoding", Qt::CaseInsensitive) == 0)
            continue;
        // Only the first colon splits, so a value such as "host:80" keeps its own.
        SetHeader(headers, name.toLatin1(), line.mid(colon + 1).trimmed().toUtf8());
    }
    // Set last, so the agent wins over a User-Agent line.
    if (!agent.isEmpty() && !SplitsLines(agent))
        SetHeader(headers, "User-Agent", agent.toUtf8());
    return headers;
}
