#pragma once

#include "standin/live/LinkLogin.h"
#include "standin/live/LinkScript.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <functional>
#include <vector>

class LinkSession;

// The live link on 127.0.0.1: sessions that logged in get what the feed
// gives for their dispatcher group, at once and then as it comes.
class LinkServer : public QObject {
    Q_OBJECT
public:
    using LogSink = std::function<void(const QString &)>;

    LinkServer(const LinkAccount &account, LogSink log, QObject *parent = nullptr);

    // Port 0 picks a free one; false when the port cannot be had.
    bool Listen(quint16 port);
    quint16 Port() const { return server_.serverPort(); }
    QString ErrorText() const { return server_.errorString(); }

    void SetLoginTimeout(int ms) { loginTimeoutMs_ = ms; }
    // Scripted mode: every session plays the script after its login and gets nothing else.
    void SetScript(const LinkScript &script) { script_ = script; }
    // The frames a session of the group gets right after its login.
    void SetFirstFrames(std::function<QByteArray(int group)> firstFrames) { firstFrames_ = std::move(firstFrames); }

    // To the sessions of a dispatcher group (G_ID), which logged in with its
    // low 16 bits.
    void Send(int group, const QByteArray &bytes);
    int Sessions() const;

private:
    void Accept();

    QTcpServer server_;
    LinkAccount account_;
    LogSink log_;
    int loginTimeoutMs_ = 10000;
    LinkScript script_;
    std::function<QByteArray(int)> firstFrames_;
    QList<QPointer<LinkSession>> sessions_;
};
