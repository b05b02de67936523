#include "workstation/mainwindow/link/ServerLink.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/settingsfile/ConnectionText.h"
#include "workstation/mainwindow/options/ServerAddress.h"

#include <QTcpSocket>
#include <QTimer>
#include <QWidget>

namespace {

// The database name of a session without a database.
const char KeepAlive = '1';
const char Goodbye = char(0xFF);
// Long enough for one byte to leave on any working link, short enough not
// to hold up closing the window.
constexpr int GoodbyeWaitMs = 500;

} // namespace

TServerLink::TServerLink(TServerLinkHost host, TLiveUpdates &live, QWidget &indicator, TDateTime &lastReception,
                         QObject *parent)
    : QObject(parent), ClientSocket1(new QTcpSocket(this)), host_(std::move(host)), live_(live),
      indicator_(indicator), lastReception_(lastReception), stallTimer_(new QTimer(this)) {
    ClientSocket1->setObjectName(QStringLiteral("ClientSocket1"));
    stallTimer_->setSingleShot(true);
    stallTimer_->setTimerType(Qt::PreciseTimer);
    connect(stallTimer_, &QTimer::timeout, this, [this] { Received(live_.ParseServerData(ReceiveBuffer)); });
    connect(ClientSocket1, &QTcpSocket::connected, this, &TServerLink::ClientSocket1Connect);
    connect(ClientSocket1, &QTcpSocket::readyRead, this, &TServerLink::ClientSocket1Read);
    connect(ClientSocket1, &QTcpSocket::disconnected, this, &TServerLink::ClientSocket1Disconnect);
    connect(ClientSocket1, &QTcpSocket::errorOccurred, this, &TServerLink::ClientSocket1Error);
}

// What the connection brought is applied before the link goes; the socket's
// last events must not reach a link half taken apart.
TServerLink::~TServerLink() {
    Close();
    ClientSocket1->disconnect(this);
}

bool TServerLink::Active() const { return ClientSocket1->state() != QAbstractSocket::UnconnectedState; }

bool TServerLink::Connected() const { return ClientSocket1->state() == QAbstractSocket::ConnectedState; }

void TServerLink::ConnectServerLink() {
    if (Active() || Port == 0 || !host_.DataModuleExists())
        return;
    if (host_.DatabaseName() == QStringView(OfflineBaseName))
        return;
    const QString serverHost = ServerAddress::ServerHost(host_.ServerParameter());
    Port = host_.LinkPortOption();
    if (Port <= 0 || Port > 65535) {
        Port = 0;
        return;
    }
    ClientSocket1->connectToHost(serverHost, quint16(Port));
}

void TServerLink::SendLinkByte(bool goodbye) {
    if (!Connected())
        return;
    ClientSocket1->write(goodbye ? &Goodbye : &KeepAlive, 1);
    if (goodbye) {
        ClientSocket1->flush();
        if (ClientSocket1->bytesToWrite() > 0)
            ClientSocket1->waitForBytesWritten(GoodbyeWaitMs);
    }
}

// The abort drops what the socket holds unread: the bytes the server sent
// before are read first, so the connection's last scan applies them.
void TServerLink::Close() {
    if (Connected())
        ClientSocket1->waitForReadyRead(0);
    if (ClientSocket1->bytesAvailable() > 0)
        ClientSocket1Read();
    ClientSocket1->abort();
}

void TServerLink::ClientSocket1Connect() {
    ReceiveBuffer.clear();
    live_.StartStream();
    const TLoginPacket login = host_.LoginPacket();
    ClientSocket1->write(reinterpret_cast<const char *>(&login), sizeof login);
    SendLinkByte(false);
    indicator_.show();
}

void TServerLink::ClientSocket1Read() { Received(live_.ReadAvailable(*ClientSocket1, ReceiveBuffer)); }

void TServerLink::ClientSocket1Disconnect() {
    EndStream();
    indicator_.hide();
}

void TServerLink::ClientSocket1Error(QAbstractSocket::SocketError error) {
    // A wait of the link's own ran out; the connection is as it was.
    if (error == QAbstractSocket::SocketTimeoutError)
        return;
    DebugLog(QStringLiteral("ClientSocket1: error %1: %2").arg(int(error)).arg(ClientSocket1->errorString()));
    EndStream();
    ClientSocket1->abort();
}

void TServerLink::EndStream() {
    if (ClientSocket1->isReadable())
        ClientSocket1Read();
    Received(live_.EndStream(ReceiveBuffer));
}

void TServerLink::Received(const TLinkReadResult &result) {
    if (result.LastReception)
        lastReception_ = *result.LastReception;
    if (result.ScanAgainIn)
        stallTimer_->start(*result.ScanAgainIn);
    else
        stallTimer_->stop();
}
