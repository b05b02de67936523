/*
 * Exercises a Firebird connection from name parsing to letting go under load. Most tests use the
 * fixture's connection with its `read` and `write` transactions, and steer the code through event
 * handlers that count calls, cancel a login or stop an error from being raised. Others build a
 * connection of their own, to point it at a place that can't be reached or to run pings against
 * the server. Handlers write into local variables of the test, so the order of events can be
 * checked afterwards.
 */
#include "TestDatabase.h"

#include "platform/db/DbBackground.h"
#include "platform/db/DbError.h"
#include "platform/db/ServiceSettings.h"

#include <QCoreApplication>

namespace {

class ConnectionTest : public TestDatabase {};

struct NameParts {
    const char *name;
    const char *server;
    const char *path;
};

TEST(ConnectionNameTest, SplitsServerAndPathAtTheFirstColon) {
    // A port stays with the server part, as in `host/3051`, and a name without a colon is all path
    // with an empty server.
    for (const NameParts &c : {NameParts{"127.0.0.1:/data/base.fdb", "127.0.0.1", "/data/base.fdb"},
                               NameParts{"host/3051:TovrinMarob", "host/3051", "TovrinMarob"},
                               NameParts{"127.0.0.1:None", "127.0.0.1", "None"},
                               NameParts{"/local/base.fdb", "", "/local/base.fdb"}}) {
        DbConnection connection;
        connection.SetDatabaseName(c.name);
        EXPECT_EQ(connection.Server(), c.server) << c.name;
        EXPECT_EQ(connection.Path(), c.path) << c.name;
    }
}

TEST_F(ConnectionTest, LoginEventRunsOncePerConnectAndCanCancel) {
    // The fixture hands over a connection that is already open, so it is closed first to make the
    // events of a fresh connect visible.
    connection.Disconnect();
    int logins = 0, afterConnects = 0;
    connection.SetLoginPrompt(true);
    connection.OnLogin = [&](DbConnection &, bool &) { ++logins; };
    connection.OnAfterConnect = [&](DbConnection &c) {
        ++afterConnects;
        EXPECT_TRUE(c.Connected());
    };
    connection.Connect();
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(afterConnects, 1);
    connection.Disconnect();
    EXPECT_FALSE(connection.Connected());

    connection.OnLogin = [&](DbConnection &, bool &abort) { abort = true; };
    EXPECT_THROW(connection.Connect(), EDbError);
    EXPECT_FALSE(connection.Connected());
    // The cancelled connect must not count as connected: the number is still 1 from the first one.
    EXPECT_EQ(afterConnects, 1);
}

// Each failure to attach reports the Firebird code the program reacts to,
// first to the error event and then to the login-failure event, and still
// ends the connect with an exception.
TEST_F(ConnectionTest, FailedAttachReportsItsCodeThroughBothEvents) {
    struct Case {
        QString name;
        qint32 code;
    };
    const QString missing = FirebirdSandbox::Instance().Folder() + "/missing.fdb";
    // The first name has no server and leads to a file that does not exist; the second goes to
    // port 1, where no database server is expected, so the failure comes from the network before
    // any file matters.
    for (const Case &c : {Case{missing, DbErrorCodes::IoError},
                          Case{"127.0.0.1/1:" + missing, DbErrorCodes::NetworkError}}) {
        DbConnection failing;
        failing.SetDatabaseName(c.name);
        failing.SetUserName("SYSDBA");
        QStringList events;
        qint32 code = 0;
        failing.OnError = [&](DbComponent &sender, const DbError &error, bool &raise) {
            EXPECT_EQ(&sender, &failing);
            events << "error";
            code = error.ErrorCode;
            // Declining the exception works for statements, but Connect throws all the same, as
            // the catch below relies on.
            raise = false;
        };
        failing.OnLoginFailure = [&](DbConnection &) { events << "login failure"; };
        try {
            failing.Connect();
            ADD_FAILURE() << "connected to " << c.name.toStdString();
        } catch (const EDbError &e) {
            EXPECT_EQ(e.Error().ErrorCode, c.code) << e.what();
            EXPECT_FALSE(e.Error().Message().isEmpty());
        }
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(events, QStringList({"error", "login failure"}));
        EXPECT_FALSE(failing.Connected());
    }
}

TEST_F(ConnectionTest, ErrorEventDecidesWhetherAStatementRaises) {
    DbQuery query(&connection, &read);
    query.SetSQL("select NOPE from NO_SUCH_TABLE");
    // Without a handler an error is raised as an exception.
    EXPECT_THROW(query.Open(), EDbError);

    DbError seen;
    query.OnError = [&](DbComponent &, const DbError &error, bool &raise) {
        seen = error;
        raise = false;
    };
    // With the handler declining, the same failure shows as a false return, and the query is left
    // neither prepared nor open.
    EXPECT_FALSE(query.Open());
    EXPECT_FALSE(query.Prepared());
    EXPECT_FALSE(query.Active());
    // Firebird's SQL code for an unknown table.
    EXPECT_EQ(seen.SQLCode, -204);
    EXPECT_EQ(seen.SQL, QStringList("select NOPE from NO_SUCH_TABLE"));
    EXPECT_TRUE(seen.Message().contains("NO_SUCH_TABLE"));

    // Asking for an unknown field goes through the same event; once that declines to raise, the
    // caller gets a field that reads as null.
    EXPECT_TRUE(query.FieldByName("NOPE").IsNull());
    EXPECT_TRUE(seen.Message().contains("NOPE"));
}

TEST_F(ConnectionTest, DisconnectEndsOpenTransactionsAndCursors) {
    DbQuery query(&connection, &read);
    query.SetSQL("select I from SEQUENCE(3)");
    ASSERT_TRUE(query.Open());
    ASSERT_TRUE(write.Start());
    connection.Disconnect();
    EXPECT_FALSE(read.Active());
    EXPECT_FALSE(write.Active());
    EXPECT_FALSE(query.Active());
    EXPECT_FALSE(query.Prepared());

    connection.Connect();
    // The query kept its SQL text and its transaction, so opening it again after the reconnect
    // needs no further setup.
    ASSERT_TRUE(query.Open());
    EXPECT_EQ(query.Field(0).AsInteger(), 1);
    // Disconnecting ended the transactions but did not unregister them, and their order is
    // unchanged.
    EXPECT_EQ(connection.Transactions(), QList<DbTransaction *>({&read, &write}));
}

} // namespace

namespace {

// The heartbeat's ping may still be inside the database client when the
// connection lets go of its attachment (the program closing, say): the
// releases wait for it to come out instead of freeing what it is using.
// Round after round through the server, a ping is started and at once the
// open cursor, the transaction and the attachment are let go.
TEST(ConnectionPingTest, DisconnectWhileAPingIsUnderWayLetsGoAfterIt) {
    FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
    DbConnection connection;
    connection.SetDatabaseName(sandbox.ThroughServer(sandbox.StandinDatabase()));
    connection.SetAccount(ServiceSettings::Load().Workstation());
    int answered = 0;
    QObject::connect(&connection, &DbConnection::PingFinished, [&answered](bool ok) { answered += ok; });
    // Locals are destroyed in reverse order, so the query goes before its transaction and the
    // transaction before the connection.
    DbTransaction read(&connection, DbIsolation::ReadOnlyReadCommitted);
    DbQuery query(&connection, &read);
    // A system table found in every Firebird database, so the query needs no schema of its own.
    query.SetSQL("select RDB$RELATION_NAME from RDB$RELATIONS");
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        connection.Connect();
        ASSERT_TRUE(query.Open());
        connection.BeginPing();
        ASSERT_TRUE(connection.Pinging());
        // Called straight after the ping has begun, with the cursor still open, to make the two
        // overlap; thirty rounds give the timing a chance to vary.
        connection.Disconnect();
        EXPECT_FALSE(connection.Pinging());
    }
    // Background work has to end and queued signals have to be delivered before the count is read,
    // otherwise a late answer would go unnoticed.
    ASSERT_TRUE(DbBackground::WaitIdle(QDeadlineTimer(30000)));
    QCoreApplication::processEvents();
    EXPECT_EQ(answered, 0) << "a ping the connection stopped waiting for tells nothing";
}

} // namespace
