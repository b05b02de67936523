#pragma once

#include "standin/live/LinkLogin.h"
#include "standin/live/LinkScript.h"

#include <QObject>
#include <QTimer>
#include <functional>

class QTcpSocket;

// One workstation's connection: waits for the login record, then answers
// each keep-alive "1" with a connection-alive frame and closes on the
// goodbye byte 255. With a script it plays the script instead of answering.
class LinkSession : public QObject {
    Q_OBJECT
public:
    using LogSink = std::function<void(const QString &)>;

    LinkSession(QTcpSocket *socket, const LinkAccount &account, int loginTimeoutMs, const LinkScript &script,
                LogSink log, QObject *parent = nullptr);

    // A workstation that stops reading is closed once this much waits for it.
    static constexpr qint64 MaxUnsentBytes = qint64(8) << 20;

    bool LoggedIn() const { return loggedIn_; }
    const LinkLogin &Login() const { return login_; }
    // Bytes go out only after the login and while the session is not silent.
    void Send(const QByteArray &bytes);
    void Close();

signals:
    void LoggedInNow();
    void Closed();

private:
    void Read();
    void ReadLogin();
    void ReadLive(const QByteArray &bytes);
    void PlayStep(std::size_t step);
    QString Name() const;

    QTcpSocket *socket_;
    LinkAccount account_;
    LinkScript script_;
    LogSink log_;
    QTimer loginDeadline_;
    QByteArray pending_;
    LinkLogin login_;
    bool loggedIn_ = false;
    bool silent_ = false;
    bool closed_ = false;
};
