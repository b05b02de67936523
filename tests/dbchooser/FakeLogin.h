#pragma once

#include "dbchooser/ConnectionCheck.h"

#include <QMutex>
#include <QTcpServer>
#include <QThread>

// A database login with a fixed outcome that remembers what it was asked.
class FakeLogin : public DatabaseLogin {
public:
    explicit FakeLogin(LoginOutcome outcome = {true, 0, {}}) : outcome_(std::move(outcome)) {}

    LoginOutcome TryLogin(const QString &databaseName) const override {
        const QMutexLocker lock(&mutex_);
        asked_.append(databaseName);
        thread_ = QThread::currentThread();
        return outcome_;
    }

    QStringList Asked() const {
        const QMutexLocker lock(&mutex_);
        return asked_;
    }

    QThread *LastThread() const {
        const QMutexLocker lock(&mutex_);
        return thread_;
    }

private:
    LoginOutcome outcome_;
    mutable QMutex mutex_;
    mutable QStringList asked_;
    mutable QThread *thread_ = nullptr;
};

// A loopback port that accepts connections, and one that nobody listens on.
inline quint16 ListeningPort(QTcpServer &server) {
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

inline quint16 ClosedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}
