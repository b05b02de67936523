// The stand-in through the real server on loopback, where the network and
// the server's password check matter.

#include "StandinDatabase.h"

#include "workstation/core/ServerSql.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <thread>

namespace {

// Opens the fixture's database over TCP and checks what depends on that route: the login and its
// role, the error numbers of refused connects, two loaders at once, and the scripts that start and
// stop servers. ThroughServer turns the fixture's file path into a network name, which Connect
// then opens. A refused connect arrives as an EDbError, and RefusalCode reduces it to its number.
class LoopbackTest : public StandinDatabase {
protected:
    QString ThroughServer() { return FirebirdSandbox::Instance().ThroughServer(path); }

    // The Firebird code of a failed connect.
    qint32 RefusalCode(const DbAccount &account, const QString &databaseName) {
        try {
            Connect(account, databaseName);
        } catch (const EDbError &e) {
            return e.Error().ErrorCode;
        }
        // Zero means the connect succeeded, so a test that expects a code fails on the comparison.
        return 0;
    }
};

TEST_F(LoopbackTest, ServiceAccountRegistersADispatcherThroughTheServer) {
    auto session = Connect(settings.Workstation(), ThroughServer());
    EXPECT_EQ(session->Server(), QStringLiteral("127.0.0.1/%1").arg(FirebirdSandbox::Instance().ServerPort()));
    // Both queries share this transaction, and the test ends without committing it.
    DbTransaction write(session.get(), DbIsolation::ReadWriteSnapshot);
    DbQuery registration(session.get(), &write);
    registration.SetSQL(ServerSql::RegisterDispatcher);
    registration.ParamByName("DISP_ID").SetAsString(settings.FirstRunUser().toUpper());
    registration.ParamByName("PSSWORD").SetAsString(settings.FirstRunPassword());
    registration.ParamByName("VERSION").SetAsString("5.0");
    ASSERT_TRUE(registration.Open());
    EXPECT_EQ(registration.FieldByName("REZ").AsInteger(), 1);
    EXPECT_EQ(registration.FieldByName("GNAME").AsString(), QString::fromUtf8("Южный парк"));

    DbQuery role(session.get(), &write);
    role.SetSQL("select current_role from rdb$database");
    ASSERT_TRUE(role.Open());
    // Firebird does not refuse a connect over a role it cannot give, it sets current_role to NONE.
    // Only this comparison shows that the role took effect.
    EXPECT_EQ(role.Field(0).AsString().trimmed(), settings.Workstation().Role);
}

TEST_F(LoopbackTest, ServerReportsTheCodesTheProgramReactsTo) {
    const DbAccount account = settings.Workstation();
    EXPECT_EQ(RefusalCode({account.User, account.Password + "x", account.Role}, ThroughServer()),
              DbErrorCodes::LoginRefused);
    EXPECT_EQ(RefusalCode({"NOT_A_USER", account.Password, {}}, ThroughServer()), DbErrorCodes::LoginRefused);
    // User and password are right here, so the code comes from the database file and not from the
    // login.
    EXPECT_EQ(RefusalCode(account, FirebirdSandbox::Instance().ThroughServer(path + ".missing")),
              DbErrorCodes::IoError);
    // Port 1 replaces the server's port; the connect is expected to fail before a login is tried.
    EXPECT_EQ(RefusalCode(account, "127.0.0.1/1:" + path), DbErrorCodes::NetworkError);
}

TEST_F(LoopbackTest, TwoTrackLoadersRunAtOnceOnConnectionsOfTheirOwn) {
    const QString name = ThroughServer();
    const DbAccount account{settings.Workstation().User, settings.Workstation().Password, {}};
    // An exception that leaves a thread's function ends the whole process, so a database error
    // becomes -1, which can never equal the expected 180.
    auto loadHours = [&](int &rows) noexcept {
        try {
            DbConnection connection;
            connection.SetDatabaseName(name);
            connection.SetUserName(account.User);
            connection.SetPassword(account.Password);
            connection.Connect();
            DbTransaction transaction(&connection, DbIsolation::ReadOnlyReadCommitted);
            DbQuery cursor(&connection, &transaction);
            cursor.SetSQL(ServerSql::TrackOfLoader);
            cursor.ParamByName("OBJID").SetAsInt64(1001);
            // Three windows of one hour, 10 to 13 o'clock, must add up to 180 rows. OBJID is set
            // once and keeps its value while FROM and TO change.
            for (int hour = 10; hour < 13; ++hour) {
                cursor.ParamByName("FROM").SetAsDateTime(EncodeDateTime(QDate(2024, 3, 5), QTime(hour, 0)));
                cursor.ParamByName("TO").SetAsDateTime(EncodeDateTime(QDate(2024, 3, 5), QTime(hour + 1, 0)));
                for (cursor.Execute(); !cursor.Eof(); cursor.Next())
                    ++rows;
            }
            transaction.Commit();
        } catch (const EDbError &) {
            rows = -1;
        }
    };
    int first = 0, second = 0;
    // std::thread copies its arguments, so the counter needs std::ref. Each thread writes its own
    // counter, and both are read after the joins.
    std::thread a(loadHours, std::ref(first));
    std::thread b(loadHours, std::ref(second));
    a.join();
    b.join();
    EXPECT_EQ(first, 180);
    EXPECT_EQ(second, 180);
}

// A server that a folder did not start is left alone: neither a start nor
// the demo's stand-in start touches it (no signal, no account statement),
// and the start names a free port instead.
TEST_F(LoopbackTest, StandinScriptsLeaveAServerTheyDidNotStartAlone) {
    // The port is taken by a server that the empty folder below knows nothing of.
    const int port = FirebirdSandbox::Instance().ServerPort();
    QTemporaryDir other;
    const QString scripts = QStringLiteral(KALVISTO_SOURCE_DIR "/standin/scripts/");
    // Gives back the exit code and the error output, since a refusal is an expected result here.
    const auto run = [&](const QString &script, const QStringList &args) {
        QProcess process;
        process.start("bash", QStringList{scripts + script} + args);
        EXPECT_TRUE(process.waitForFinished(60000));
        return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    };
    const auto [startCode, startSays] = run("server.sh", {"start", other.path(), QString::number(port)});
    EXPECT_EQ(startCode, 3);
    EXPECT_TRUE(startSays.contains(QStringLiteral("127.0.0.1:%1 is taken").arg(port))) << startSays.toStdString();
    EXPECT_TRUE(startSays.contains("KALVISTO_DEMO_PORT=")) << startSays.toStdString();

    // Must give up with the same code 3 before it creates a database in the folder.
    const auto [upCode, upSays] = run("standin-up.sh", {other.path(), QString::number(port)});
    EXPECT_EQ(upCode, 3) << upSays.toStdString();
    EXPECT_FALSE(QFile::exists(other.filePath("standin.fdb")));

    // Stopping in a folder without a server of its own counts as success.
    EXPECT_EQ(run("server.sh", {"stop", other.path()}).first, 0);
    EXPECT_FALSE(QFile::exists(other.filePath("server.pid")));
    // The proof that the scripts left the server running: it still accepts a login.
    auto session = Connect(settings.Workstation(), ThroughServer());
    EXPECT_TRUE(session->Connected());
}

} // namespace
