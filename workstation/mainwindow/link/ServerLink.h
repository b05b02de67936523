#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/mainwindow/link/LiveUpdates.h"
#include "workstation/mainwindow/link/LoginPacket.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>

#include <functional>

class QTcpSocket;
class QTimer;
class QWidget;

// What the link needs of the main window to open a connection.
struct TServerLinkHost {
    // False while there is no data module: no one to log in for.
    std::function<bool()> DataModuleExists;
    // The data module's database name ("server:path") and its server part.
    std::function<QString()> DatabaseName;
    std::function<QString()> ServerParameter;
    // The options' link port, 0 when it is not a number.
    std::function<int()> LinkPortOption;
    // A fresh login record for a new connection.
    std::function<TLoginPacket()> LoginPacket;
};

// The main window's one connection to the monitoring server: it logs in on
// every connect, sends the keep-alive and the goodbye, reads what arrives
// into the receive buffer and lets the live updates apply it. Failures are
// never shown: a broken link is closed and the heartbeat opens it again.
class TServerLink : public QObject {
    Q_OBJECT

public:
    // `indicator` is shown while the link is connected; `lastReception` is
    // set at every position frame.
    TServerLink(TServerLinkHost host, TLiveUpdates &live, QWidget &indicator, TDateTime &lastReception,
                QObject *parent = nullptr);
    ~TServerLink() override;

    QTcpSocket *ClientSocket1;
    // What arrived and is not yet applied; emptied when a connection ends
    // and at every connect, so a frame cut off by a lost connection cannot
    // swallow the next one's bytes.
    QByteArray ReceiveBuffer;

    // The socket's port, set again from the options by the heartbeat and
    // the options dialog before they open the link; 0 keeps it closed.
    int Port = 1090;

    // A connection is open or being opened.
    bool Active() const;
    bool Connected() const;
    void ConnectServerLink();
    // False: the keep-alive "1"; true: the goodbye byte 255, waited for a
    // moment so that it leaves before the socket is closed.
    void SendLinkByte(bool goodbye);
    // Drops the connection at once, once what the socket holds is read.
    void Close();

    void ClientSocket1Connect();
    void ClientSocket1Read();
    void ClientSocket1Disconnect();
    void ClientSocket1Error(QAbstractSocket::SocketError error);

private:
    // The connection ended: what it brought is applied, a frame waiting for
    // bytes that will not come included.
    void EndStream();
    void Received(const TLinkReadResult &result);

    TServerLinkHost host_;
    TLiveUpdates &live_;
    QWidget &indicator_;
    TDateTime &lastReception_;
    // Scans again a buffer whose front header waits for bytes that may not
    // come, so the frames behind it are not held until the next read.
    QTimer *stallTimer_;
};
