#pragma once

#include <QFuture>
#include <QString>
#include <memory>

// The outcome of one database login.
struct LoginOutcome {
    bool Succeeded = false;
    qint32 ErrorCode = 0;   // the client's first error code; 0 when the failure had none
    QString ErrorText;      // the client's message, all its lines
};

// Logs in to a database and leaves again at once.
class DatabaseLogin {
public:
    virtual ~DatabaseLogin() = default;
    // `databaseName` is server ":" database. Called on a worker thread.
    virtual LoginOutcome TryLogin(const QString &databaseName) const = 0;
};

// The connection test of the window: a login to the database, then a plain
// TCP connect to the server's live-data port (the one the workstation's
// options name, LivePortSetting). It runs off the UI thread and
// every step is bounded by the client's own time-outs, so the window stays
// responsive whatever the network does.
class ConnectionCheck {
public:
    ConnectionCheck(std::shared_ptr<const DatabaseLogin> login, quint16 liveDataPort, int connectTimeoutMs = 5000);

    // The message that tells the user the outcome.
    QString Run(const QString &server, const QString &database) const;
    // Run on a worker thread.
    QFuture<QString> Start(const QString &server, const QString &database) const;

private:
    std::shared_ptr<const DatabaseLogin> login_;
    quint16 liveDataPort_;
    int connectTimeoutMs_;
};

// Why a TCP connection to host:port did not open within the time-out; empty
// when it opened.
QString TcpConnectFailure(const QString &host, quint16 port, int timeoutMs);
