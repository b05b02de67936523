#pragma once

#include "tests/platform/http/LoopbackListener.h"

#include <QList>
#include <QMutex>

// A forwarding HTTP proxy on loopback that sends every request it lets
// through to one origin server. With credentials ("user:password") it answers
// 407 to a request that does not carry them. Safe to use from any thread.
class TTestProxy {
public:
    TTestProxy(quint16 originPort, const QByteArray &credentials);

    quint16 Port() const { return m_listener.Port(); }
    QList<TRecordedRequest> Requests() const; // as they reached the proxy

private:
    void Handle(QTcpSocket *connection, const TRecordedRequest &request);
    void Forward(QTcpSocket *connection, const TRecordedRequest &request);

    const quint16 m_originPort;
    const QByteArray m_expectedAuthorization;
    mutable QMutex m_lock;
    QList<TRecordedRequest> m_requests;
    TLoopbackListener m_listener; // last: it serves from the members above
};
