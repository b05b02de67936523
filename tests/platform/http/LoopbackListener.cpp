/*
 * Accepts connections on a loopback port, cuts the incoming bytes into request heads and hands
 * each parsed head to the handler. The server and its sockets belong to the thread that run
 * executes in, and the destructor ends that thread's event loop before it waits for the thread.
 */
#include "tests/platform/http/LoopbackListener.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace {
TRecordedRequest ParseHead(const QByteArray &head) {
    TRecordedRequest request;
    const QList<QByteArray> lines = head.split('\n');
    // The split at '\n' leaves a '\r' that trimmed removes; value gives an empty string for a
    // missing part.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.Method = first.value(0);
    request.Target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.Headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    return request;
}
} // namespace

QByteArray AnswerHead(int status, qint64 length, const QByteArray &extraLines) {
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(length)
           + "\r\n" + extraLines + "\r\n";
}

TLoopbackListener::TLoopbackListener(Handler handler) : m_handler(std::move(handler)) {
    start();
    // Waits until run has stored the port, so that Port() is usable once the constructor returns.
    m_listening.acquire();
}

TLoopbackListener::~TLoopbackListener() {
    quit();
    wait();
}

void TLoopbackListener::run() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, [this, &server] {
        // One signal may stand for several waiting connections.
        while (QTcpSocket *connection = server.nextPendingConnection())
            Serve(connection);
    });
    m_port = server.serverPort();
    m_listening.release();
    exec();
}

void TLoopbackListener::Serve(QTcpSocket *connection) {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(connection, &QTcpSocket::readyRead, connection, [this, connection, buffer] {
        buffer->append(connection->readAll());
        qsizetype end;
        // A read may bring part of a head or several heads, so the rest stays in the buffer for
        // the next pass.
        while ((end = buffer->indexOf("\r\n\r\n")) >= 0) {
            const QByteArray head = buffer->left(end);
            buffer->remove(0, end + 4);
            m_handler(connection, ParseHead(head));
        }
    });
}
