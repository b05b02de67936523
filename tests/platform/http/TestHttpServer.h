#pragma once

#include "tests/platform/http/LoopbackListener.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

// How the test server answers one path.
struct TAnswer {
    enum class Send { Whole, Part, Nothing, Endless, TrickleBody, TrickleHead, Drop };
    int Status = 200;
    QByteArray Body;
    Send How = Send::Whole; // Part: the head and half the body, then nothing more;
                            // Endless: the body repeated for as long as the peer reads;
                            // TrickleBody: the head, then one byte every TrickleMs, never ending
                            // (the body's bytes but its last, after a head of its length; without
                            // a body, an endless one);
                            // TrickleHead: an endless body's head and body, a byte at a time;
                            // Drop: the connection closed without an answer
    bool Deflate = false;   // compressed when the request accepts it
    int DelayMs = 0;        // the answer starts this long after the request
    int TrickleMs = 50;
};

// A small HTTP/1.1 server on loopback that records every request head and
// answers by path (404 for an unknown one). Safe to use from any thread.
class TTestHttpServer {
public:
    TTestHttpServer();

    void SetAnswer(const QByteArray &path, const TAnswer &answer);
    QString Url(const QString &pathAndQuery) const;
    quint16 Port() const { return m_listener.Port(); }

    QList<TRecordedRequest> Requests() const;
    int CompressedAnswers() const;
    int Disconnections() const; // connections that ended

private:
    void Answer(QTcpSocket *connection, const TRecordedRequest &request);
    void Send(QTcpSocket *connection, const TRecordedRequest &request, TAnswer answer);

    mutable QMutex m_lock;
    QHash<QByteArray, TAnswer> m_answers;
    QList<TRecordedRequest> m_requests;
    int m_compressed = 0;
    int m_ended = 0;
    TLoopbackListener m_listener; // last: it serves from the members above
};
