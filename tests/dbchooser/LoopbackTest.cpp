#include "dbchooser/ChooserTexts.h"
#include "dbchooser/ConnectionCheck.h"
#include "dbchooser/FirebirdLogin.h"
#include "platform/db/DbError.h"
#include "tests/dbchooser/FakeLogin.h"
#include "tests/support/FirebirdSandbox.h"
#include "tests/support/QtPrinters.h"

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
        {"port 1090 unreachable", service, server, database, closed, ChooserTexts::LivePortFailed},
    };
    for (const auto &c : cases) {
        const ConnectionCheck check(std::make_shared<FirebirdLogin>(c.account), c.livePort);
        EXPECT_EQ(check.Run(c.server, c.database), c.message) << c.what;
    }
}
