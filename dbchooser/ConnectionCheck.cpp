#include "dbchooser/ConnectionCheck.h"

#include "dbchooser/ChooserTexts.h"
#include "platform/settingsfile/ConnectionText.h"

#include <QTcpSocket>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The host of a database server part: the client accepts "host/port" or
// "host/service" there, and the live-data port is on the same host.
QString HostOf(const QString &serverPart) { return serverPart.section(u'/', 0, 0); }

} // namespace

QString TcpConnectFailure(const QString &host, quint16 port, int timeoutMs) {
    QTcpSocket socket;
    socket.connectToHost(host, port);
    if (socket.waitForConnected(timeoutMs)) {
        socket.abort();
        return {};
    }
    return ChooserTexts::ConnectFailure(socket.error(), socket.errorString(), timeoutMs);
}

ConnectionCheck::ConnectionCheck(std::shared_ptr<const DatabaseLogin> login, quint16 liveDataPort,
                                 int connectTimeoutMs)
    : login_(std::move(login)), liveDataPort_(liveDataPort), connectTimeoutMs_(connectTimeoutMs) {}

QString ConnectionCheck::Run(const QString &server, const QString &database) const {
    const QString databaseName = ConnectionText{server, database}.Join();
    const LoginOutcome login = login_->TryLogin(databaseName);
    if (!login.Succeeded)
        return ChooserTexts::LoginFailed(login.ErrorCode, login.ErrorText, server, database);
    const QString host = HostOf(ConnectionText::Split(databaseName).Server);
    const QString failure = TcpConnectFailure(host, liveDataPort_, connectTimeoutMs_);
    return failure.isEmpty() ? ChooserTexts::TestPassed : ChooserTexts::LivePortFailed(host, liveDataPort_, failure);
}

QFuture<QString> ConnectionCheck::Start(const QString &server, const QString &database) const {
    // The worker keeps its own copy of the check, so the window may go meanwhile.
    return QtConcurrent::run([check = *this, server, database] { return check.Run(server, database); });
}
