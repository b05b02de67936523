/*
 * Relays each request that reaches a loopback listener to one origin port, keeping a copy of it.
 * The listener's callback enters Handle, which records the request under the lock, refuses it with
 * 407 when the expected credentials are absent or different, and otherwise hands it to Forward.
 * Forward builds a new head and leaves the rest to socket signals, so it returns before the origin
 * has answered.
 */
#include "tests/platform/http/TestProxy.h"

#include <QTcpSocket>
#include <QUrl>

// Empty credentials leave the expected value empty, which Handle takes as "no check".
TTestProxy::TTestProxy(quint16 originPort, const QByteArray &credentials)
    : m_originPort(originPort),
      m_expectedAuthorization(credentials.isEmpty() ? QByteArray() : "Basic " + credentials.toBase64()),
      m_listener([this](QTcpSocket *connection, const TRecordedRequest &request) { Handle(connection, request); }) {}

QList<TRecordedRequest> TTestProxy::Requests() const {
    QMutexLocker locker(&m_lock);
    return m_requests;
}

void TTestProxy::Handle(QTcpSocket *connection, const TRecordedRequest &request) {
    {
        QMutexLocker locker(&m_lock);
        m_requests.append(request);
    }
    if (!m_expectedAuthorization.isEmpty()
        && request.Headers.value("proxy-authorization") != m_expectedAuthorization) {
        connection->write(AnswerHead(407, 0, "Proxy-Authenticate: Basic realm=\"loopback\"\r\n"));
        return;
    }
    Forward(connection, request);
}

// One request per origin connection: the origin closes it after its answer,
// and the proxy then closes the client's connection.
void TTestProxy::Forward(QTcpSocket *connection, const TRecordedRequest &request) {
    const QUrl target(QString::fromLatin1(request.Target));
    QByteArray head = request.Method + ' ' + target.path(QUrl::FullyEncoded).toLatin1();
    if (target.hasQuery())
        head += '?' + target.query(QUrl::FullyEncoded).toLatin1();
    head += " HTTP/1.1\r\n";
    for (auto it = request.Headers.cbegin(); it != request.Headers.cend(); ++it) {
        // These headers concern only the hop to the proxy. The names are compared in lower case,
        // as in Handle's lookup.
        if (!it.key().startsWith("proxy-") && it.key() != "connection")
            head += it.key() + ": " + it.value() + "\r\n";
    }
    head += "Connection: close\r\n\r\n";

    // The client's connection owns the origin socket, so neither outlives a client that goes away
    // first.
    auto *origin = new QTcpSocket(connection);
    QObject::connect(origin, &QTcpSocket::connected, origin, [origin, head] { origin->write(head); });
    QObject::connect(origin, &QTcpSocket::readyRead, origin,
                     [origin, connection] { connection->write(origin->readAll()); });
    QObject::connect(origin, &QTcpSocket::disconnected, origin, [origin, connection] {
        // Bytes still unread when the origin closes are passed on before the client's connection
        // is shut.
        connection->write(origin->readAll());
        connection->disconnectFromHost();
        origin->deleteLater();
    });
    origin->connectToHost(QHostAddress::LocalHost, m_originPort);
}
