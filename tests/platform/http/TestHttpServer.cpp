/*
 * Plays the web server of the tests: it finds the answer set for a request's path and sends it
 * whole, late, cut, endless, dripping or not at all. The listener's thread calls Answer, which
 * records the request and passes it to Send at once or through a timer. The tests set answers and
 * read the records from their own thread, so m_lock guards the answers, the request list and the
 * counters.
 */
#include "tests/platform/http/TestHttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {
// HTTP's deflate coding is the zlib stream, qCompress's output without its length prefix.
QByteArray Deflated(const QByteArray &body) {
    // The prefix is four bytes long.
    return qCompress(body).mid(4);
}
} // namespace

TTestHttpServer::TTestHttpServer()
    : m_listener([this](QTcpSocket *connection, const TRecordedRequest &request) { Answer(connection, request); }) {}

void TTestHttpServer::SetAnswer(const QByteArray &path, const TAnswer &answer) {
    QMutexLocker locker(&m_lock);
    m_answers.insert(path, answer);
}

QString TTestHttpServer::Url(const QString &pathAndQuery) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(pathAndQuery);
}

// Returns a copy made under the lock, so a test can walk through it while new requests arrive.
QList<TRecordedRequest> TTestHttpServer::Requests() const {
    QMutexLocker locker(&m_lock);
    return m_requests;
}

int TTestHttpServer::CompressedAnswers() const {
    QMutexLocker locker(&m_lock);
    return m_compressed;
}

int TTestHttpServer::Disconnections() const {
    QMutexLocker locker(&m_lock);
    return m_ended;
}

void TTestHttpServer::Answer(QTcpSocket *connection, const TRecordedRequest &request) {
    QMutexLocker locker(&m_lock);
    m_requests.append(request);
    // A connection can carry several requests. The property makes sure that its end is connected,
    // and so counted, only once.
    if (!connection->property("watched").toBool()) {
        connection->setProperty("watched", true);
        QObject::connect(connection, &QTcpSocket::disconnected, connection, [this] {
            QMutexLocker endedLocker(&m_lock);
            ++m_ended;
        });
    }
    TAnswer answer = m_answers.value(request.Path(), TAnswer{404, "not here", TAnswer::Send::Whole, false});
    // Send takes the lock for its own count, and closing a connection may run the handler above at
    // once, so the lock must not be held from here on.
    locker.unlock();
    if (answer.DelayMs > 0) {
        const QPointer<QTcpSocket> alive(connection);
        // With the connection as context, the call is dropped if the socket is deleted first; the
        // check inside covers a client that has merely left.
        QTimer::singleShot(answer.DelayMs, connection, [this, alive, request, answer] {
            if (alive && alive->state() == QAbstractSocket::ConnectedState)
                Send(alive, request, answer);
        });
        return;
    }
    Send(connection, request, answer);
}

// The answer comes by value because its body may be replaced by the compressed one, which must not
// change the stored answer.
void TTestHttpServer::Send(QTcpSocket *connection, const TRecordedRequest &request, TAnswer answer) {
    QByteArray extra;
    if (answer.Deflate && request.Headers.value("accept-encoding").contains("deflate")) {
        answer.Body = Deflated(answer.Body);
        extra += "Content-Encoding: deflate\r\n";
        QMutexLocker countLocker(&m_lock);
        ++m_compressed;
    }
    const bool closing = request.Headers.value("connection").compare("close", Qt::CaseInsensitive) == 0;
    if (closing)
        extra += "Connection: close\r\n";
    switch (answer.How) {
    case TAnswer::Send::Nothing:
        return;
    case TAnswer::Send::Drop:
        connection->disconnectFromHost();
        return;
    case TAnswer::Send::Part:
        // The head promises the full size and half follows: of 64 bytes the client gets 32 and
        // waits for the rest.
        connection->write(AnswerHead(answer.Status, answer.Body.size(), extra) + answer.Body.left(answer.Body.size() / 2));
        return;
    case TAnswer::Send::Endless: {
        connection->write(AnswerHead(answer.Status, qint64(1) << 40, extra));
        // The block must not be empty: bytesToWrite() is never below 0, so the loop would send
        // nothing.
        const QByteArray block = answer.Body.isEmpty() ? QByteArray(64 * 1024, 'e') : answer.Body;
        auto more = [connection, block] {
            // Stops as soon as a whole block is waiting, and bytesWritten starts it again. A slow
            // client therefore keeps less than two blocks in memory.
            while (connection->state() == QAbstractSocket::ConnectedState && connection->bytesToWrite() < block.size())
                connection->write(block);
        };
        QObject::connect(connection, &QTcpSocket::bytesWritten, connection, more);
        more();
        return;
    }
    case TAnswer::Send::TrickleBody:
    case TAnswer::Send::TrickleHead: {
        // A body's own length, so that a client that refuses a long answer
        // still waits for this one; its last byte never comes.
        const bool trickleBody = answer.How == TAnswer::Send::TrickleBody;
        const QByteArray head = AnswerHead(answer.Status, trickleBody && !answer.Body.isEmpty() ? answer.Body.size()
                                                                                              : qint64(1) << 40,
                                           extra);
        if (trickleBody)
            connection->write(head);
        // The connection owns the timer, so the dripping ends with it.
        auto *drip = new QTimer(connection);
        QObject::connect(drip, &QTimer::timeout, connection,
                         [connection, rest = trickleBody ? answer.Body.chopped(qMin(answer.Body.size(), 1)) : head,
                          endless = !trickleBody || answer.Body.isEmpty(), sent = qsizetype(0)]() mutable {
                             // One byte per tick. A body of 64 bytes gives 63 ticks with data and
                             // then silence; a head is sent to its end and then followed by "t"
                             // for as long as the connection lasts.
                             if (sent < rest.size())
                                 connection->write(rest.mid(sent++, 1));
                             else if (endless)
                                 connection->write("t");
                         });
        drip->start(answer.TrickleMs);
        return;
    }
    case TAnswer::Send::Whole:
        connection->write(AnswerHead(answer.Status, answer.Body.size(), extra) + answer.Body);
        // disconnectFromHost first writes out what is still buffered, so the answer isn't cut.
        if (closing)
            connection->disconnectFromHost();
        return;
    }
}
