/*
 * Takes one connection from login through live traffic to its close. Read gathers bytes until
 * ReadLogin can check a whole record; afterwards ReadLive treats each byte as a message. A login
 * leads to LoggedInNow without a script and to PlayStep with one. Close emits Closed once, and the
 * session leaves its own deletion to the owner.
 */
#include "standin/live/LinkSession.h"

#include "standin/live/LinkFrames.h"

#include <QTcpSocket>

LinkSession::LinkSession(QTcpSocket *socket, const LinkAccount &account, int loginTimeoutMs,
                         const LinkScript &script, LogSink log, QObject *parent)
    : QObject(parent), socket_(socket), account_(account), script_(script), log_(std::move(log)) {
    // The session takes the socket over from its former parent, so the two are destroyed together.
    socket_->setParent(this);
    connect(socket_, &QTcpSocket::readyRead, this, &LinkSession::Read);
    connect(socket_, &QTcpSocket::disconnected, this, &LinkSession::Close);
    // How long a login may take is the stand-in's own choice.
    loginDeadline_.setSingleShot(true);
    connect(&loginDeadline_, &QTimer::timeout, this, [this] {
        // Logged before Close, because until the login Name() reads the peer's address from the
        // socket, and disconnecting clears it.
        log_(QString("refused %1: no login in time").arg(Name()));
        Close();
    });
    loginDeadline_.start(loginTimeoutMs);
}

QString LinkSession::Name() const {
    return loggedIn_ ? QString("connection %1").arg(login_.Connection)
                     : QString("%1:%2").arg(socket_->peerAddress().toString()).arg(socket_->peerPort());
}

void LinkSession::Send(const QByteArray &bytes) {
    if (!loggedIn_ || silent_ || closed_)
        return;
    // Measured before the write, so only older bytes count towards the 8 MiB; a single larger
    // block still goes out.
    if (socket_->bytesToWrite() > MaxUnsentBytes) {
        log_(QString("closed %1: it does not read").arg(Name()));
        Close();
        return;
    }
    socket_->write(bytes);
    socket_->flush(); // on the wire at once, as a server's own write
}

void LinkSession::Close() {
    if (closed_)
        return;
    // Set before disconnectFromHost, whose disconnected signal can call Close again; that second
    // call then returns above and Closed is not repeated.
    closed_ = true;
    loginDeadline_.stop();
    socket_->disconnectFromHost();
    emit Closed();
}

void LinkSession::Read() {
    if (closed_)
        return;
    pending_ += socket_->readAll();
    if (!loggedIn_)
        ReadLogin();
    // TCP may deliver the login and the first live bytes together, so what ReadLogin left over is
    // handled in the same pass.
    if (loggedIn_ && !pending_.isEmpty())
        ReadLive(std::exchange(pending_, {}));
}

void LinkSession::ReadLogin() {
    if (pending_.size() < LinkLogin::Size)
        return;
    QString refusal;
    const auto login = CheckLogin(pending_.left(LinkLogin::Size), account_, &refusal);
    if (!login) {
        // The workstation is told nothing of a refusal: the stand-in's own choice.
        log_(QString("refused %1: %2").arg(Name(), refusal));
        Close();
        return;
    }
    pending_.remove(0, LinkLogin::Size);
    loginDeadline_.stop();
    login_ = *login;
    // Must be set before the signal: a slot of LoggedInNow may call Send, which drops bytes while
    // this is false.
    loggedIn_ = true;
    log_(QString("login: group %1, connection %2, version %3").arg(login_.Group).arg(login_.Connection)
             .arg(login_.VersionText()));
    if (script_.Empty())
        emit LoggedInNow();
    else
        PlayStep(0);
}

void LinkSession::ReadLive(const QByteArray &bytes) {
    for (char byte : bytes) {
        if (closed_)
            return;
        if (byte == '1') {
            log_(QString("keep-alive: %1").arg(Name()));
            // Answering every keep-alive at once is the stand-in's own choice.
            if (script_.Empty())
                Send(LinkFrames::ConnAlive());
        } else if (quint8(byte) == 0xFF) {
            log_(QString("goodbye: %1").arg(Name()));
            Close();
        }
    }
}

void LinkSession::PlayStep(std::size_t step) {
    const auto &steps = script_.Steps();
    for (; step < steps.size() && !closed_; ++step) {
        const LinkScriptStep &s = steps[step];
        switch (s.What) {
        case LinkScriptStep::Send:
            socket_->write(s.Bytes);
            socket_->flush();
            break;
        case LinkScriptStep::Pause:
            // The timer resumes the script at the next step. With `this` as context it does not
            // fire once the session is gone, and the loop's closed_ check ends a script whose
            // session closed during the pause.
            QTimer::singleShot(s.PauseMs, this, [this, step] { PlayStep(step + 1); });
            return;
        // The socket stays open and is still read, so a goodbye byte ends the session even now.
        case LinkScriptStep::Silent: silent_ = true; return;
        case LinkScriptStep::Close: Close(); return;
        }
    }
}
