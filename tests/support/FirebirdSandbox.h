#pragma once

#include <QString>
#include <QStringList>

// One private Firebird root per test binary, made by the stand-in's
// firebird-root.sh in a temporary folder and put into this process's
// environment before the client library is first used. A database name
// without a server part opens with the embedded engine; the private server
// on loopback starts on first use and stops when the binary ends. Failures
// throw std::runtime_error with the tool's output.
class FirebirdSandbox {
public:
    static FirebirdSandbox &Instance();

    QString Folder() const { return folder_; }
    // A path in the sandbox that no file has yet.
    QString NewPath(const QString &stem);

    // Runs isql-fb with `args` (a database name first) on `script`; returns its output.
    QString RunIsql(const QStringList &args, const QString &script) const;

    // A new database made by `script`, which runs after "create database".
    QString CreateDatabase(const QString &script);
    // A fresh copy of the stand-in database with its fixture fleet, which
    // the build makes with the stand-in's make-database.sh.
    QString StandinDatabase();

    // The private server's port; the first call starts it.
    int ServerPort();
    // "127.0.0.1/port:path", the database name of `path` through the server.
    QString ThroughServer(const QString &path);
    // The private server dies as a crashed host would (SIGKILL), and comes
    // back on the same port.
    void KillServer();
    void RestartServer();
    // The private server hangs (SIGSTOP) as a server behind a dead link
    // seems to, and goes on (SIGCONT).
    void FreezeServer(bool frozen);

private:
    FirebirdSandbox();
    ~FirebirdSandbox();
    QString RunScript(const QString &script, const QStringList &args) const;
    // Sends `signal` to the private server; returns its pid.
    int Signal(int signal) const;

    QString folder_;
    int serverPort_ = 0;
    int counter_ = 0;
};
