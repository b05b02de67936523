// demo.sh without a screen: a small demo fleet on ports of the test's own,
// the dispatcher's options pointed at them, and every server the script
// started gone however it ends: the program closes, the script is stopped,
// or the live link cannot start.

#include "tests/support/Eventually.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

int FreePort() {
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

bool Listening(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(2000);
}

QString FileText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Whether the process handles SIGTERM itself: the program is up to its
// orderly end.
bool CatchesTerm(qint64 pid) {
    for (const QString &line : FileText(QStringLiteral("/proc/%1/status").arg(pid)).split(u'\n')) {
        if (line.startsWith(QLatin1String("SigCgt:")))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

// The processes whose environment carries `entry` ("NAME=value"): every
// one a script started inherits it, however it was detached.
std::vector<qint64> CarryingEnvironment(const QByteArray &entry) {
    std::vector<qint64> pids;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(name));
        if (name.toLongLong() > 0 && environ.open(QIODevice::ReadOnly) &&
            environ.readAll().split('\0').contains(entry))
            pids.push_back(name.toLongLong());
    }
    return pids;
}

// The pid of a child of `parent` that runs `program`, or 0.
qint64 ChildRunning(qint64 parent, const QString &program) {
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QString stat = FileText(QStringLiteral("/proc/%1/stat").arg(entry));
        const qsizetype open = stat.indexOf(u'('), close = stat.lastIndexOf(u')');
        if (open < 0 || close < open)
            continue;
        const QStringList after = stat.mid(close + 2).split(u' ');
        if (stat.mid(open + 1, close - open - 1) == program && after.value(1).toLongLong() == parent)
            return entry.toLongLong();
    }
    return 0;
}

class DemoScript : public ::testing::Test {
protected:
    void SetUp() override {
        // The build's programs, seen from a build folder of the test's own,
        // so that what the script writes beside them stays here.
        const QDir build(QStringLiteral(KALVISTO_BUILD_DIR));
        QDir().mkpath(Build("bin"));
        for (const char *name : {"Kalvisto50", "standin-fleet", "standin-link", "standin-tiles",
                                 "kalvisto-defaults.ini", "Maps"})
            ASSERT_TRUE(QFile::link(build.filePath(QStringLiteral("bin/") + name), Build("bin/") + name))
                << name;
        ASSERT_TRUE(QFile::link(build.filePath("demo-sounds"), Build("demo-sounds")));
        for (int *port : {&databasePort, &linkPort, &gatewayPort, &tilesPort})
            *port = FreePort();
    }

    QString Build(const QString &name) const { return home.filePath("build/" + name); }
    std::vector<qint64> StartedByScript() const {
        return CarryingEnvironment("KALVISTO_DEMO_DIR=" + home.filePath("standin").toUtf8());
    }
    QString Registry() const { return home.filePath("config/Tovrin/Kalvisto/registry.ini"); }
    std::vector<int> Ports() const { return {databasePort, linkPort, gatewayPort, tilesPort}; }

    void Start() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const auto set = [&](const char *name, const QString &value) { environment.insert(name, value); };
        set("HOME", home.path());
        set("XDG_DATA_HOME", home.filePath("data"));
        set("XDG_CONFIG_HOME", home.filePath("config"));
        set("QT_QPA_PLATFORM", "offscreen");
        set("BUILD_DIR", Build(""));
        set("KALVISTO_DEMO_BUILT", "1");
        set("KALVISTO_DEMO_DIR", home.filePath("standin"));
        set("KALVISTO_DEMO_OBJECTS", "3");
        set("KALVISTO_DEMO_DAYS", "1");
        set("KALVISTO_DEMO_PORT", QString::number(databasePort));
        set("KALVISTO_LINK_PORT", QString::number(linkPort));
        set("KALVISTO_GATEWAY_PORT", QString::number(gatewayPort));
        set("KALVISTO_TILES_PORT", QString::number(tilesPort));
        demo.setProcessEnvironment(environment);
        demo.setProcessChannelMode(QProcess::MergedChannels);
        demo.start("bash", {QStringLiteral(KALVISTO_SOURCE_DIR "/demo.sh")});
        ASSERT_TRUE(demo.waitForStarted());
    }

    // Whatever a test left running ends the way a dispatcher would end it.
    void TearDown() override {
        if (demo.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(demo.processId()), SIGTERM);
        demo.waitForFinished(90000);
    }

    // The workstation's pid once the script has started it and it is up.
    qint64 Workstation() {
        qint64 pid = 0;
        const bool started = QTest::qWaitFor(
            [&] {
                pid = ChildRunning(demo.processId(), "Kalvisto50");
                return (pid != 0 && CatchesTerm(pid)) || demo.state() != QProcess::Running;
            },
            180000);
        EXPECT_TRUE(started && pid != 0) << demo.readAll().toStdString();
        return pid;
    }

    void ExpectEnded(int exitCode) {
        EXPECT_TRUE(demo.state() == QProcess::NotRunning || demo.waitForFinished(90000));
        EXPECT_EQ(demo.exitCode(), exitCode) << demo.readAll().toStdString();
        // Its servers are gone. Their ports are no evidence: another test may
        // take one as soon as it is free.
        EXPECT_TRUE(QTest::qWaitFor([&] { return StartedByScript().empty(); }, 30000))
            << StartedByScript().size() << " processes the script started still run";
        EXPECT_FALSE(QFile::exists(home.filePath("standin/server.pid")));
    }

    QTemporaryDir home;
    int databasePort = 0, linkPort = 0, gatewayPort = 0, tilesPort = 0;
    QProcess demo;
};

TEST_F(DemoScript, PointsTheOptionsAtItsServersAndStopsThemOnEveryWayOut) {
    Start();
    qint64 workstation = Workstation();
    ASSERT_NE(workstation, 0);
    for (int port : Ports())
        EXPECT_TRUE(Listening(port)) << "port " << port;
    EXPECT_GE(StartedByScript().size(), 4u)
        << "the servers and the program, as the check of their end sees them";
    const QString first = FileText(Registry());
    // the options folder is the user's own, as the program makes it
    const QFile::Permissions folder = QFileInfo(QFileInfo(Registry()).absolutePath()).permissions();
    EXPECT_FALSE(folder & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                           QFile::WriteOther | QFile::ExeOther));
    EXPECT_TRUE(first.contains(QStringLiteral("LinkPort=int:%1\n").arg(linkPort))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("IPGatePort=int:%1\n").arg(gatewayPort)));
    EXPECT_TRUE(first.contains(QStringLiteral("Server=\"http://127.0.0.1:%1/updates/\"\n").arg(gatewayPort)));
    EXPECT_TRUE(first.contains(QStringLiteral("RevGecoderBase=\"%1\"\n").arg(Build("bin/Address"))));
    EXPECT_TRUE(FileText(home.filePath("data/Kalvisto/Dispatcher/QuorvReports/reports.rpi"))
                    .contains("Waybill trips"));
    // The program ends. A signal before its login form is up finds no
    // window to close, so it is told again until it goes.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            ::kill(pid_t(workstation), SIGTERM);
            return demo.waitForFinished(1000);
        },
        60000));
    ExpectEnded(0);

    // Another run on other ports changes only them; the script itself is stopped.
    linkPort = FreePort();
    gatewayPort = FreePort();
    Start();
    workstation = Workstation();
    ASSERT_NE(workstation, 0);
    const QString second = FileText(Registry());
    EXPECT_EQ(second.count("[SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface]"), 1) << second.toStdString();
    EXPECT_EQ(second.count("\nLinkPort="), 1);
    EXPECT_TRUE(second.contains(QStringLiteral("LinkPort=int:%1\n").arg(linkPort)));
    EXPECT_TRUE(
        second.contains(QStringLiteral("Server=\"http://127.0.0.1:%1/updates/\"\n").arg(gatewayPort)));
    ::kill(pid_t(demo.processId()), SIGTERM);
    ExpectEnded(143);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(workstation)))
        << "the program was left running";

    // The live link cannot start: its port is taken.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    linkPort = taken.serverPort();
    Start();
    EXPECT_TRUE(demo.waitForFinished(120000));
    taken.close();
    ExpectEnded(1);
}

} // namespace
