/*
 * Builds a temporary Firebird root, points this process's environment at it, and hands out
 * database files and a private server that live inside it. The shell scripts and isql-fb all go
 * through one helper, which throws with the tool's output when a run fails. The server starts when
 * its port is first asked for; signals then reach it by the pid in server.pid. At exit the server
 * is ended before the folder is deleted.
 */
#include "tests/support/FirebirdSandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <stdexcept>

#include <csignal>
#include <unistd.h>

namespace {

QString ScriptPath(const QString &name) {
    return QStringLiteral(KALVISTO_SOURCE_DIR "/standin/scripts/") + name;
}

// Standard error is merged into the output, so the exception text shows the tool's own message.
QString Run(const QString &program, const QStringList &args, const QString &input = {}) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    process.write(input.toUtf8());
    // Marks the end of input, without which a tool reading its script from standard input would
    // wait for more.
    process.closeWriteChannel();
    // The tools bound their own waits (a server start gives up after 60 s);
    // this only keeps a hung tool from using up the test's whole time.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        throw std::runtime_error(QStringLiteral("%1 %2 failed:\n%3")
                                     .arg(program, args.join(u' '), QString::fromUtf8(process.readAll()))
                                     .toStdString());
    }
    return QString::fromUtf8(process.readAll());
}

// Port 0 lets the system choose; the probe stops listening on return, leaving the number for the
// server to bind.
int FreeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free port on loopback");
    return probe.serverPort();
}

} // namespace

// Built on the first call and destroyed at exit; if the constructor throws, the next call tries
// again.
FirebirdSandbox &FirebirdSandbox::Instance() {
    static FirebirdSandbox sandbox;
    return sandbox;
}

FirebirdSandbox::FirebirdSandbox() {
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("kalvisto-fb-XXXXXX")));
    // The folder must outlive this local object; the destructor deletes it instead.
    dir.setAutoRemove(false);
    folder_ = dir.path();
    RunScript(QStringLiteral("firebird-root.sh"), {folder_});
    // Tools started later inherit these variables too, so isql-fb works on the same root.
    qputenv("FIREBIRD", folder_.toUtf8());
    qputenv("FIREBIRD_LOCK", (folder_ + QStringLiteral("/lock")).toUtf8());
    qputenv("FIREBIRD_TMP", (folder_ + QStringLiteral("/tmp")).toUtf8());
}

// Runs at exit, when no Qt object may be left: the server is stopped by its pid.
FirebirdSandbox::~FirebirdSandbox() {
    QFile pidFile(folder_ + QStringLiteral("/server.pid"));
    if (serverPort_ != 0 && pidFile.open(QIODevice::ReadOnly)) {
        // Text that is no number gives 0, which must not reach kill: pid 0 would signal this
        // process's whole group.
        const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
        if (pid > 0 && kill(pid, SIGTERM) == 0) {
            // Signal 0 only asks whether the process exists; 100 waits of 0.1 s allow it about 10
            // s.
            for (int i = 0; i < 100 && kill(pid, 0) == 0; ++i)
                usleep(100000);
            // A server still busy with this program's attachments may not
            // heed the request; it must not outlive its deleted folder.
            kill(pid, SIGKILL);
        }
    }
    QDir(folder_).removeRecursively();
}

// One counter serves all stems, so a "db" path and then a "standin" path end in db-1.fdb and
// standin-2.fdb.
QString FirebirdSandbox::NewPath(const QString &stem) {
    return QStringLiteral("%1/%2-%3.fdb").arg(folder_, stem).arg(++counter_);
}

QString FirebirdSandbox::RunScript(const QString &script, const QStringList &args) const {
    return Run(QStringLiteral("bash"), QStringList{ScriptPath(script)} + args);
}

QString FirebirdSandbox::RunIsql(const QStringList &args, const QString &script) const {
    return Run(QStringLiteral("isql-fb"), QStringList{QStringLiteral("-q"), QStringLiteral("-bail"),
                                                      QStringLiteral("-user"), QStringLiteral("SYSDBA")} +
                                              args,
               script);
}

QString FirebirdSandbox::CreateDatabase(const QString &script) {
    const QString path = NewPath(QStringLiteral("db"));
    // With -bail the first failing statement ends isql-fb with an error, so a broken script throws
    // here. Path and script are filled in by one call, which leaves a "%1" inside the script as it
    // is.
    RunIsql({}, QStringLiteral("create database '%1' default character set WIN1251;\n%2\ncommit;\n")
                    .arg(path, script));
    return path;
}

QString FirebirdSandbox::StandinDatabase() {
    const QString copy = NewPath(QStringLiteral("standin"));
    // The copy takes over the template's permissions, so write access is set explicitly.
    if (!QFile::copy(QStringLiteral(KALVISTO_STANDIN_TEMPLATE), copy) ||
        !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner))
        throw std::runtime_error("cannot copy the stand-in database");
    return copy;
}

int FirebirdSandbox::ServerPort() {
    if (serverPort_ == 0) {
        const int port = FreeLoopbackPort();
        qputenv("STANDIN_OWNER_PID", QByteArray::number(getpid()));
        RunScript(QStringLiteral("server.sh"), {QStringLiteral("start"), folder_, QString::number(port)});
        // Stored only after the script succeeded: a failed start leaves 0, and the next call tries
        // again with a new port.
        serverPort_ = port;
    }
    return serverPort_;
}

QString FirebirdSandbox::ThroughServer(const QString &path) {
    return QStringLiteral("127.0.0.1/%1:%2").arg(ServerPort()).arg(path);
}

int FirebirdSandbox::Signal(int signal) const {
    QFile pidFile(folder_ + QStringLiteral("/server.pid"));
    // An unreadable pid file counts as 0 and ends in the same exception as a vanished process.
    const pid_t pid = pidFile.open(QIODevice::ReadOnly) ? pid_t(pidFile.readAll().trimmed().toInt()) : 0;
    if (pid <= 0 || kill(pid, signal) != 0)
        throw std::runtime_error("the private server is not running");
    return pid;
}

// A frozen server keeps SIGTERM pending, so one never thawed is ended by the destructor's SIGKILL
// after its full wait.
void FirebirdSandbox::FreezeServer(bool frozen) {
    Signal(frozen ? SIGSTOP : SIGCONT);
}

void FirebirdSandbox::KillServer() {
    const pid_t pid = Signal(SIGKILL);
    // Its port is free only once it has gone, which a loaded machine may
    // delay; a restart before that would find the dying server listening.
    for (int i = 0; i < 1200 && kill(pid, 0) == 0; ++i)
        usleep(50000);
}

// Call it after KillServer, which leaves the stored port in place, so database names made earlier
// stay valid.
void FirebirdSandbox::RestartServer() {
    RunScript(QStringLiteral("server.sh"), {QStringLiteral("start"), folder_, QString::number(ServerPort())});
}
