/*
 * Runs the connection test with a real login: FirebirdLogin against the server of FirebirdSandbox,
 * followed by a TCP connection to the live port. The first test goes through the outcomes row by
 * row and compares whole messages. The second starts the standin-link program and lets the port
 * come from the options store, as LivePortSetting reads it. Both take the account from
 * ServiceSettings and write the server as host/port, so the sandbox is free to use a port of its
 * own.
 */
#include "dbchooser/ChooserTexts.h"
#include "dbchooser/ConnectionCheck.h"
#include "dbchooser/FirebirdLogin.h"
#include "dbchooser/LivePortSetting.h"
#include "platform/db/DbError.h"
#include "platform/registry/Registry.h"
#include "tests/dbchooser/FakeLogin.h"
#include "tests/support/FileText.h"
#include "tests/support/FirebirdSandbox.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedRegistries.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The whole connection test against the stand-in database on a real Firebird
// server on loopback, with the service account of the defaults file and a
// listener in place of port 1090.
TEST(LoopbackConnectionTest, EachOutcomeGivesItsMessage) {
    FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
    const QString database = sandbox.StandinDatabase();
    const QString missing = sandbox.NewPath(QStringLiteral("missing"));
    const QString server = QStringLiteral("127.0.0.1/%1").arg(sandbox.ServerPort());
    const QString noServer = QStringLiteral("127.0.0.1/%1").arg(ClosedPort());
    const DbAccount service = ServiceSettings::Load().Workstation();
    ASSERT_FALSE(service.User.isEmpty());
    const DbAccount wrongPassword{service.User, service.Password + QStringLiteral("-wrong"), {}};

    QTcpServer live;
    const quint16 open = ListeningPort(live);
    const quint16 closed = ClosedPort();
    // Each later row differs from the first in one value, so its message can be traced to that
    // value. The live port is open in the three login failures, and their expected messages are
    // built with an empty system text because the wording does not use it.
    const struct {
        const char *what;
        DbAccount account;
        QString server;
        QString database;
        quint16 livePort;
        QString message;
    } cases[] = {
        {"success", service, server, database, open, ChooserTexts::TestPassed},
        {"wrong password", wrongPassword, server, database, open,
         ChooserTexts::LoginFailed(DbErrorCodes::LoginRefused, {}, server, database)},
        {"missing database", service, server, missing, open,
         ChooserTexts::LoginFailed(DbErrorCodes::IoError, {}, server, missing)},
        {"no database server", service, noServer, database, open,
         ChooserTexts::LoginFailed(DbErrorCodes::NetworkError, {}, noServer, database)},
        {"live port unreachable", service, server, database, closed,
         ChooserTexts::LivePortFailed("127.0.0.1", closed,
                                      ChooserTexts::ConnectFailure(QAbstractSocket::ConnectionRefusedError, {}, 5000))},
    };
    for (const auto &c : cases) {
        const ConnectionCheck check(std::make_shared<FirebirdLogin>(c.account), c.livePort);
        EXPECT_EQ(check.Run(c.server, c.database), c.message) << c.what;
    }
}

namespace {

// standin-link playing a script of its own, on a port it picks; 0 when it did
// not come up.
quint16 StartStandinLink(QProcess &link, const QString &script) {
    // Port 0 lets the program pick a free port, so the number has to be read from its ready line.
    link.start(STANDIN_LINK_PROGRAM, {"--script", script, "--port", "0"});
    static const QRegularExpression ready("on 127\\.0\\.0\\.1:(\\d+).*, ready in");
    QString output;
    // Output may arrive in pieces, so it is gathered and the pattern is tried on the whole text
    // each time. canReadLine covers a wait that fails while a complete line is still buffered, for
    // instance when the program has just ended.
    while (link.waitForReadyRead(60000) || link.canReadLine()) {
        output += QString::fromUtf8(link.readAll());
        if (const auto match = ready.match(output); match.hasMatch())
            return quint16(match.captured(1).toUInt());
    }
    return 0;
}

} // namespace

// A stand-in whose link listens elsewhere than 1090: the test tries the port
// that the workstation's options give, and a failure names it and why.
TEST(LoopbackConnectionTest, TheLivePortIsTheOneTheOptionsGive) {
    FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
    const QString database = sandbox.StandinDatabase();
    const QString server = QStringLiteral("127.0.0.1/%1").arg(sandbox.ServerPort());
    const auto login = std::make_shared<FirebirdLogin>(ServiceSettings::Load().Workstation());

    QTemporaryDir folder;
    const QString script = folder.filePath("quiet.script");
    ASSERT_TRUE(WriteFileText(script, "silent\n"));
    QProcess link;
    const quint16 linkPort = StartStandinLink(link, script);
    ASSERT_NE(linkPort, 0) << link.readAllStandardError().toStdString();
    // On the usual port the first check below would pass even if the option were ignored.
    ASSERT_NE(linkPort, LivePortSetting::Usual);
    const quint16 closed = ClosedPort();

    // The scoped registries are set up before RegistryFile is asked for the path, and they stay in
    // place until the end of the test.
    const TScopedRegistries registries;
    const QString store = RegistryFile(HKEY_CURRENT_USER);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store).path()));
    // Rewrites the whole store, so the second call replaces the port set by the first. It returns
    // the outcome because a gtest ASSERT cannot be used inside a lambda that returns a value.
    const auto setLinkPort = [&store](quint16 port) {
        return WriteFileText(store, QStringLiteral("[SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface]\nSkin=int:0\n"
                                                   "[SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Link]\nLinkPort=int:%1\n")
                                        .arg(port)
                                        .toUtf8());
    };

    ASSERT_TRUE(setLinkPort(linkPort));
    EXPECT_EQ(ConnectionCheck(login, LivePortSetting::Read()).Run(server, database), ChooserTexts::TestPassed);

    ASSERT_TRUE(setLinkPort(closed));
    const QString message = ConnectionCheck(login, LivePortSetting::Read()).Run(server, database);
    EXPECT_TRUE(message.contains(QStringLiteral("порту TCP %1 сервера '127.0.0.1'").arg(closed))) << message.toStdString();
    EXPECT_TRUE(message.contains(ChooserTexts::ConnectFailure(QAbstractSocket::ConnectionRefusedError, {}, 5000)))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Windows"))) << message.toStdString();

    // Asks the program to end and waits up to 20 seconds, since the destructor of QProcess kills a
    // program that is still running.
    link.terminate();
    link.waitForFinished(20000);
}
