#pragma once

#include <QByteArray>
#include <QMap>
#include <QSemaphore>
#include <QThread>
#include <functional>

class QTcpSocket;

// The head of one HTTP request as a loopback peer received it; header names in lower case.
struct TRecordedRequest {
    QByteArray Method;
    QByteArray Target;
    QMap<QByteArray, QByteArray> Headers;

    QByteArray Path() const { return Target.split('?').first(); }
};

// A QTcpServer on 127.0.0.1 in a thread of its own, so that a test may block
// its main thread in a request and still be answered. The handler runs in
// that thread for every request head that arrives on a connection.
class TLoopbackListener : public QThread {
public:
    using Handler = std::function<void(QTcpSocket *connection, const TRecordedRequest &request)>;

    explicit TLoopbackListener(Handler handler);
    ~TLoopbackListener() override;

    quint16 Port() const { return m_port; }

private:
    void run() override;
    void Serve(QTcpSocket *connection);

    Handler m_handler;
    QSemaphore m_listening;
    quint16 m_port = 0; // set before m_listening is released
};

// "HTTP/1.1 <status> X" with a content length and the extra header lines.
QByteArray AnswerHead(int status, qint64 length, const QByteArray &extraLines = {});
