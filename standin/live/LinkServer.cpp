/*
 * Accepts workstations and passes feed bytes to them by group. Each socket becomes a LinkSession,
 * which reports back by two signals: after a login it may be sent first frames, and after closing
 * it leaves the list.
 */
#include "standin/live/LinkServer.h"

#include "standin/live/LinkSession.h"

#include <QTcpSocket>

LinkServer::LinkServer(const LinkAccount &account, LogSink log, QObject *parent)
    : QObject(parent), account_(account), log_(std::move(log)) {
    connect(&server_, &QTcpServer::newConnection, this, &LinkServer::Accept);
}

bool LinkServer::Listen(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }

void LinkServer::Accept() {
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        // The session copies the script and takes the time limit as they are now, so the setters
        // reach only later connections; firstFrames_ is read at login.
        auto *session = new LinkSession(socket, account_, loginTimeoutMs_, script_, log_, this);
        sessions_.append(session);
        connect(session, &LinkSession::LoggedInNow, this, [this, session] {
            if (firstFrames_)
                session->Send(firstFrames_(session->Login().Group));
        });
        connect(session, &LinkSession::Closed, this, [this, session] {
            sessions_.removeAll(session);
            // Closed is emitted from inside the session's own methods, so deletion must wait for
            // the event loop.
            session->deleteLater();
        });
    }
}

void LinkServer::Send(int group, const QByteArray &bytes) {
    for (const auto &session : std::as_const(sessions_))
        if (session && session->LoggedIn() && session->Login().Group == qint16(group))
            session->Send(bytes);
}

int LinkServer::Sessions() const { return int(sessions_.size()); }
