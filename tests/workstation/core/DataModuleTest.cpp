/*
 * Runs the workstation's data module against a sandbox Firebird server and checks a session from
 * login to unregistration. The tests write a settings file into a temporary folder, build a module
 * on it, call DataModuleCreate, and then look at the module's public state, the recorded message
 * boxes, or the database through a second connection. Logins come from a scripted list, or from a
 * timer that clicks through the real form. The link tests kill or freeze the server while a ticker
 * and a heartbeat run on the main thread, so loss and recovery are noticed only while the event
 * loop runs. Settings must be written before the module is built, and destroying the module is
 * itself a tested step, because that is when the dispatcher is unregistered.
 */
#include "tests/support/Eventually.h"
#include "workstation/core/DispDM.h"

#include "ScriptedDM.h"
#include "SessionFakes.h"
#include "platform/db/DbBackground.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/ServiceSettings.h"
#include "tests/support/FirebirdSandbox.h"
#include "tests/support/QtPrinters.h"
#include "workstation/core/ServerSql.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <deque>
#include <gtest/gtest.h>
#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Port 0 lets the system pick an unused port. The probe closes as the function returns, so nothing
// listens there afterwards and a connection to that port is refused rather than left waiting.
int FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// gtest builds a new fixture object for each test, so the folder, the recorded messages and the
// stored passwords do not carry over from one test to the next.
class DataModuleTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the variable is set before a module is
    // built or the service account is loaded.
    static void SetUpTestSuite() {
        qputenv("KALVISTO_DEFAULTS_FILE", KALVISTO_SOURCE_DIR "/config/kalvisto-defaults.ini");
    }

    void SetUp() override {
        FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
        baseName = sandbox.ThroughServer(sandbox.StandinDatabase());
        WriteSettings(baseName);
    }

    // Replaces the whole file. `more` lands straight after BaseName, still inside [Common], and
    // has to bring its own line ends. A test that needs other settings calls this again before it
    // builds the module. The ASSERT leaves only this helper, not the test that called it.
    void WriteSettings(const QString &name, const QByteArray &more = {}) {
        QFile file(SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Common]\nBaseName=" + name.toUtf8() + "\n" + more);
    }

    // No attach may still be under way when the next test starts.
    void TearDown() override { DbBackground::WaitIdle(QDeadlineTimer(30000)); }

    QString SettingsPath() const { return folder.filePath("settings.ini"); }

    // Builds the module without starting it; the test calls DataModuleCreate itself. The logins
    // are used up in order, one per prompt, and std::nullopt stands for a cancelled prompt. An
    // empty list suits the tests that expect no prompt at all.
    std::unique_ptr<TScriptedDM> Module(std::deque<TLogin> logins) {
        auto module = std::make_unique<TScriptedDM>(SettingsPath(), folder.path(), messenger, keyring);
        module->logins = std::move(logins);
        return module;
    }

    // One value read by a connection of its own with the service account.
    QString Value(const QString &sql) const {
        const DbAccount account = ServiceSettings::Load().Workstation();
        DbConnection connection;
        connection.SetDatabaseName(baseName);
        connection.SetAccount(account);
        connection.Connect();
        // A transaction apart from the module's sees only what the module has committed, so a
        // value found here has really been stored.
        DbTransaction read(&connection, DbIsolation::ReadOnlyReadCommitted);
        DbQuery query(&connection, &read);
        query.SetSQL(sql);
        return query.Open() && !query.Eof() ? query.Field(0).AsString() : QStringLiteral("<none>");
    }

    // Modules are locals of the test bodies and so are destroyed before these members, which they
    // go on using while they unregister.
    QTemporaryDir folder;
    TScopedUserRegistry registry;
    TRecordingMessenger messenger;
    TMemoryPasswordStore keyring;
    QString baseName;
};

TEST_F(DataModuleTest, TheRightLoginStartsKeepsTheAnswerAndUnregistersAtTheEnd) {
    // The name is typed in lower case with blanks around it, while the row is DISP_ID 'NORTH', so
    // this login passes only if the name is normalised first.
    auto module = Module({{{" north ", "Север-1"}}});
    ASSERT_TRUE(module->DataModuleCreate());
    EXPECT_TRUE(messenger.errors.isEmpty()) << messenger.errors.join('|').toStdString();
    EXPECT_TRUE(module->HesperBase->Connected());
    EXPECT_FALSE(module->LinkLost());
    EXPECT_EQ(module->GroupId, 166);
    EXPECT_EQ(module->Rights, 15);
    EXPECT_EQ(module->DispatcherName, "Диспетчер Север");
    EXPECT_EQ(module->GroupName, "Северный парк");
    // Starts and ends pair up by index: the first shift goes from 8 to 20, the second from 20 to 8
    // and so over midnight.
    EXPECT_EQ(module->ShiftStarts, (std::array<int, 3>{8, 20, 0}));
    EXPECT_EQ(module->ShiftEnds, (std::array<int, 3>{20, 8, 0}));
    EXPECT_EQ(module->ReactChangeId, 3);
    EXPECT_EQ(module->ObjChangeId, 7);
    EXPECT_EQ(module->PassToDate, 0);
    EXPECT_EQ(module->LastErrorCode, 0);
    // The object cache is named after the group's number, the groups file after the dispatcher's
    // display name.
    EXPECT_EQ(module->Lists->CachePaths.Objects, folder.filePath("Objects/166.tmp"));
    EXPECT_EQ(module->Lists->GroupsFile, folder.filePath("Groups/Диспетчер Север.ini"));
    EXPECT_EQ(Value("select ONLINE from DISPATCHERS where DISP_ID = 'NORTH'"), "1");

    // The object list asks for the dispatcher's objects by his display name.
    TSMovePointSet objects;
    // Lists fills the set through this pointer; the set stays the test's own and has to be there
    // whenever Lists uses it.
    module->Lists->Objects = &objects;
    ASSERT_TRUE(module->Lists->LoadObjects(false));
    EXPECT_EQ(objects.size(), 3u);
    // This is 2^53 + 1, which a double cannot hold: it would round to 9007199254740992. The check
    // fails if identifiers pass through floating point on their way from the server.
    EXPECT_TRUE(objects.count(9007199254740993ull));

    // Unregistering belongs to the destructor, so ONLINE can be back at 0 only after the module is
    // gone.
    module.reset();
    EXPECT_EQ(Value("select ONLINE from DISPATCHERS where DISP_ID = 'NORTH'"), "0");
}

TEST_F(DataModuleTest, ListsComeFromTheCachesOnTheNextStartWithUnchangedCounters) {
    // The caches lie in these subfolders, and the second run can read only what the first was able
    // to write there.
    for (const char *sub : {"Objects", "Sensors", "Commands", "Reactions", "Drivers"})
        ASSERT_TRUE(QDir(folder.path()).mkpath(sub));
    // The same two numbers that the login test finds as ReactChangeId and ObjChangeId.
    const TChangeCounters server{3, 7};
    TChangeCounters stored{0, 0};
    // Run 0 passes {0, 0}, which differs from the server's {3, 7}, so the lists are asked for and
    // {3, 7} comes back. Run 1 passes {3, 7}, the counters match, and the same lists must appear
    // without the two list statements.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Made before the module, which still runs a statement as it ends.
        TSMovePointSet objects;
        QStringList statements;
        auto module = Module({{{"north", "Север-1"}}});
        ASSERT_TRUE(module->DataModuleCreate());
        module->Lists->Objects = &objects;
        // Set after the login, so the recorded statements are those of the list loading and not of
        // the registration.
        module->HesperBase->OnStatement = [&statements](const QString &sql) { statements << sql; };
        QSignalSpy loaded(module.get(), &TDM::ObjectsLoaded);
        stored = module->LoadListsAtStart(false, stored);
        EXPECT_EQ(stored, server);
        EXPECT_EQ(loaded.count(), 1);
        EXPECT_EQ(objects.size(), 3u);
        EXPECT_EQ(module->Lists->ReactionMap.size(), 3u);
        EXPECT_EQ(statements.contains(ServerSql::ObjectList), run == 0);
        EXPECT_EQ(statements.contains(ServerSql::Reactions), run == 0);
    }
}

TEST_F(DataModuleTest, EachRefusalShowsItsMessageAndUsesOneOfThreeAttempts) {
    const struct {
        const char *name;
        const char *password;
        const char *refusal;
        // Whether this refusal also shows a box of its own, beginning with "User:", beside the one
        // that counts the attempts.
        bool ownBox;
    } cases[] = {
        {"NORTH", "wrong", "Invalid password!", false},
        {"NOBODY", "x", "The user is not registered on the server!", true},
        {"NORIGHTS", "norights", "The user is not registered on the server!", true},
        {"LOCKED", "locked", "This user is blocked!", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messenger.errors.clear();
        const TLogin login{{c.name, c.password}};
        // Four logins are ready but only three may be used; with just three, a module that asked
        // once too often would not be caught by `asked`.
        auto module = Module({login, login, login, login});
        EXPECT_FALSE(module->DataModuleCreate());
        EXPECT_EQ(module->asked, 3);
        EXPECT_FALSE(module->HesperBase->Connected());
        QStringList attempts, own;
        for (const QString &box : std::as_const(messenger.errors)) {
            if (box.startsWith("Attempt of the user: '" + QString(c.name) + "'")) {
                EXPECT_TRUE(box.endsWith(c.refusal)) << box.toStdString();
                // Takes the first character after "attempts: ", the number of attempts still left.
                attempts << box.section("attempts: ", 1, 1).left(1);
            } else if (box.startsWith("User: '" + QString(c.name) + "'")) {
                own << box;
            }
        }
        // The first refusal leaves 2 attempts and the second leaves 1. The third does not announce
        // 0 but gives way to the closing "Unfortunately" box.
        EXPECT_EQ(attempts, (QStringList{"2", "1"}));
        EXPECT_EQ(own.size(), c.ownBox ? 3 : 0);
        EXPECT_TRUE(messenger.errors.last().startsWith("Unfortunately, it was not possible"));
        // Two attempt boxes and the closing one make 3. A refusal with its own box adds one per
        // attempt, which makes 6, so a box of some other kind would show up here as a surplus.
        EXPECT_EQ(messenger.errors.size(), 3 + own.size());
    }
}

TEST_F(DataModuleTest, AWrongPasswordThenTheRightOneStarts) {
    auto module = Module({{{"NORTH", "wrong"}}, {{"NORTH", "Север-1"}}});
    ASSERT_TRUE(module->DataModuleCreate());
    ASSERT_EQ(messenger.errors.size(), 1);
    // One of the three attempts is gone after the wrong password, and the right one then adds no
    // further box.
    EXPECT_TRUE(messenger.errors[0].contains("attempts: 2\n"));
    EXPECT_EQ(module->GroupId, 166);
}

TEST_F(DataModuleTest, AnUnreachableServerUsesNoAttemptAndCancelEndsQuietly) {
    // Nothing listens on this port, so the connection fails before a name or password can be
    // judged.
    WriteSettings(QStringLiteral("127.0.0.1/%1:/nowhere/hesper.fdb").arg(FreePort()));
    const TLogin login{{"NORTH", "Север-1"}};
    // Four failures are more than the three attempts allowed for refusals, so reaching the fifth
    // prompt proves that none was used up. That prompt is cancelled and adds no box: five
    // questions, four messages.
    auto module = Module({login, login, login, login, std::nullopt});
    EXPECT_FALSE(module->DataModuleCreate());
    EXPECT_EQ(module->asked, 5);
    ASSERT_EQ(messenger.errors.size(), 4);
    for (const QString &box : std::as_const(messenger.errors)) {
        EXPECT_TRUE(box.contains("attempts: 3\n")) << box.toStdString();
        EXPECT_TRUE(box.contains("is not currently available!")) << box.toStdString();
    }
}

TEST_F(DataModuleTest, OfflineModeOpensNoDatabase) {
    // This base name puts the module in offline mode: it starts with no prompt, no connection and
    // Rights at 1.
    WriteSettings("127.0.0.1:None");
    auto module = Module({});
    ASSERT_TRUE(module->DataModuleCreate());
    EXPECT_TRUE(module->Offline);
    EXPECT_EQ(module->Rights, 1);
    EXPECT_EQ(module->asked, 0);
    EXPECT_FALSE(module->HesperBase->Connected());
    EXPECT_TRUE(messenger.errors.isEmpty());
    // No cache and no server list is read.
    TSMovePointSet objects;
    module->Lists->Objects = &objects;
    // The counters come back just as they were passed in, so an offline start does not make the
    // stored ones look newer or older.
    EXPECT_EQ(module->LoadListsAtStart(false, {1, 2}), (TChangeCounters{1, 2}));
    EXPECT_TRUE(objects.empty());
}

TEST_F(DataModuleTest, AMissingSettingsFileOrBaseNameEndsTheProgram) {
    // The null pointer stands for a missing file; the other content is a readable file whose only
    // key is not BaseName. The cast is needed because all elements of a braced list must have the
    // same type for the loop to deduce it.
    for (const char *content : {static_cast<const char *>(nullptr), "[Common]\nBaseName2=x:y\n"}) {
        messenger.errors.clear();
        // SetUp has already written a valid file, which would otherwise still be there in the null
        // case.
        QFile::remove(SettingsPath());
        if (content) {
            QFile file(SettingsPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        auto module = Module({});
        EXPECT_FALSE(module->DataModuleCreate());
        EXPECT_EQ(module->asked, 0);
        ASSERT_EQ(messenger.errors.size(), 1);
        EXPECT_TRUE(messenger.errors[0].contains(SettingsPath()));
        EXPECT_TRUE(messenger.errors[0].contains("is absent or it is damaged!"));
    }
}

TEST_F(DataModuleTest, AServerWithoutTheRegistrationSaysItIsTooOld) {
    FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
    const DbAccount account = ServiceSettings::Load().Workstation();
    // The script creates the service account's role and grants it, nothing more. The account can
    // therefore attach, but the registration the module calls does not exist in this database.
    WriteSettings(sandbox.ThroughServer(sandbox.CreateDatabase(
        QStringLiteral("create role %1;\ngrant %1 to %2;\n").arg(account.Role, account.User))));
    auto module = Module({{{"NORTH", "x"}}});
    EXPECT_FALSE(module->DataModuleCreate());
    ASSERT_FALSE(messenger.messages.isEmpty());
    EXPECT_TRUE(messenger.messages[0].startsWith("You may be using an older version of the server"));
}

// The main thread's view of a session while the link is in trouble: a timer
// ticking every 100 ms, whose longest gap tells whether anything froze the
// window, and the heartbeat of the main window.
class TWindowWatch {
public:
    // The module is captured by reference and must outlive the watch, so tests declare the watch
    // after the module.
    explicit TWindowWatch(TDM &module) {
        ticks_.setInterval(100);
        QObject::connect(&ticks_, &QTimer::timeout, [this] {
            // restart() returns the time since the previous tick and begins the next measurement.
            // Ticks on time give about 100; if the main thread is blocked for 1500 ms, the late
            // tick records about 1500.
            longestGapMs = std::max(longestGapMs, sinceTick_.restart());
        });
        heartbeat_.setInterval(300);
        // While the link holds, a beat probes it, which is how an idle session notices a loss.
        // Once it is lost, the beats ask for a re-open instead, so recovery also depends on this
        // timer.
        QObject::connect(&heartbeat_, &QTimer::timeout, [&module] {
            if (module.LinkLost())
                module.Reconnect(module.HesperBase);
            else
                module.CheckLink();
        });
        QObject::connect(module.HesperBase, &DbConnection::ConnectFinished, [this](bool connected) {
            if (!connected)
                ++failedReopens;
        });
        sinceTick_.start();
        ticks_.start();
        heartbeat_.start();
    }

    // The test's own blocking steps (stopping and starting the server) are
    // not the window's; the watch starts over after them.
    void StartOver() {
        // Folds the longest gap so far into worstGapMs and restarts the clock, so a server stop of
        // 3000 ms just before is not counted. It has to be called before the event loop runs
        // again, or the late tick records the blocked time first.
        worstGapMs = std::max(worstGapMs, longestGapMs);
        longestGapMs = 0;
        sinceTick_.restart();
    }
    // The stretch since the last StartOver has not been folded in yet, so both values count.
    qint64 WorstGapMs() const { return std::max(worstGapMs, longestGapMs); }

    int failedReopens = 0;

private:
    qint64 longestGapMs = 0;
    qint64 worstGapMs = 0;

private:
    QTimer ticks_;
    QTimer heartbeat_;
    QElapsedTimer sinceTick_;
};

// Accepts connections (the kernel does) and never answers: a hung server, a
// half-open tunnel, a firewall that drops the answers.
class TSilentListener {
public:
    // Port 0 takes a free one.
    explicit TSilentListener(int wanted) {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Lets the listener bind to a port whose earlier connections are still winding down, as
        // after the server on it was killed.
        const int on = 1;
        ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(wanted));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Stays false if either call fails, for instance because the port is still taken; a test
        // that asks for a particular port has to check it.
        listening = ::bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                    ::listen(socket_, 64) == 0;
        // Reads back the address actually bound, since with port 0 the number is known only now.
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
    }
    // Drops the waiting connections and gives up the port, so a real server can take it again.
    ~TSilentListener() { ::close(socket_); }
    bool listening;
    int port;

private:
    int socket_;
};

TEST_F(DataModuleTest, ALostLinkTurnsRedAndComesBackWithoutASecondRegistration) {
    // The listener below never answers, so it is this bound that ends each attempt and lets two
    // failed re-opens fit into the wait.
    WriteSettings(baseName, "ConnectTimeout=1\n");
    auto module = Module({{{"NORTH", "Север-1"}}});
    ASSERT_TRUE(module->DataModuleCreate());
    // Kept for comparison after the link returns: a second registration would change the time.
    const QString registeredAt = Value("select REGISTERED_AT from DISPATCHERS where DISP_ID = 'NORTH'");
    QSignalSpy states(module.get(), &TDM::LinkStateChanged);
    FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
    TWindowWatch window(*module);

    // The server dies under the attachment and something silent takes its port.
    sandbox.KillServer();
    {
        // The block ends the listener's life before RestartServer, which needs the same port.
        TSilentListener silent(sandbox.ServerPort());
        ASSERT_TRUE(silent.listening);
        window.StartOver();
        // Nothing here asks the module for anything; the heartbeat's CheckLink has to find the
        // loss while the wait runs the event loop.
        ASSERT_EVENTUALLY_WITHIN(module->LinkLost(), 5000);
        EXPECT_FALSE(module->SendProblemReport(1, "lost", 2, 1001));
        // Each re-open gives up within the bound, and the next one follows.
        ASSERT_EVENTUALLY_WITHIN(window.failedReopens >= 2, 15000);
        EXPECT_TRUE(module->LinkLost());
    }

    sandbox.RestartServer();
    window.StartOver();
    ASSERT_EVENTUALLY_WITHIN(!module->LinkLost(), 15000);
    EXPECT_LT(window.WorstGapMs(), 1000);
    // One change to lost and one back. The failed re-opens in between must not announce the loss
    // again.
    ASSERT_EQ(states.size(), 2);
    EXPECT_TRUE(states[0][0].toBool());
    EXPECT_FALSE(states[1][0].toBool());
    EXPECT_EQ(Value("select REGISTERED_AT from DISPATCHERS where DISP_ID = 'NORTH'"), registeredAt);

    // The session goes on where it was.
    EXPECT_TRUE(module->SendProblemReport(3, "Датчик топлива молчит", 2, 9007199254740993ULL));
    EXPECT_EQ(Value("select OBJ_ID || '/' || GR_ID || '/' || CATEGORY || '/' || IMPORTANCE || '/' || DISP "
                    "from TROUBLES"),
              "9007199254740993/166/3/2/Диспетчер Север");
}

TEST_F(DataModuleTest, AServerThatStopsAnsweringIsNoticedWhileTheWindowGoesOn) {
    WriteSettings(baseName, "ConnectTimeout=1\n");
    auto module = Module({{{"NORTH", "Север-1"}}});
    ASSERT_TRUE(module->DataModuleCreate());
    FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
    TWindowWatch window(*module);

    sandbox.FreezeServer(true);
    // Thaws the server even when an ASSERT leaves the test early. Declared after the module, the
    // guard runs before the module's destructor, which still has a statement to send. It also runs
    // after the explicit thaw below, so thawing twice has to be harmless.
    const auto thaw = qScopeGuard([&sandbox] { sandbox.FreezeServer(false); });
    window.StartOver();
    ASSERT_EVENTUALLY_WITHIN(module->LinkLost(), 8000);
    ASSERT_EVENTUALLY_WITHIN(window.failedReopens >= 1, 15000);
    sandbox.FreezeServer(false);
    ASSERT_EVENTUALLY_WITHIN(!module->LinkLost(), 15000);
    EXPECT_LT(window.WorstGapMs(), 1000);
    EXPECT_EQ(module->GetOdometerCorrection(1001, EncodeDate(2024, 3, 2)), 12345);
}

// A statement that the frozen server never answers ends within its bound,
// with the bound in its message, while the window's timers keep time; the
// link turns red and comes back once the server goes on.
TEST_F(DataModuleTest, AStatementToAFrozenServerEndsWithinItsBound) {
    WriteSettings(baseName, "ConnectTimeout=1\nStatementTimeout=2\n");
    auto module = Module({{{"NORTH", "Север-1"}}});
    ASSERT_TRUE(module->DataModuleCreate());
    // The setting is in seconds, the module's value in milliseconds.
    EXPECT_EQ(module->HesperBase->StatementTimeout(), 2000);
    FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
    TWindowWatch window(*module);
    QSignalSpy states(module.get(), &TDM::LinkStateChanged);

    sandbox.FreezeServer(true);
    const auto thaw = qScopeGuard([&sandbox] { sandbox.FreezeServer(false); });
    window.StartOver();
    QElapsedTimer took;
    took.start();
    // Emptied so that the text checked below can come only from this statement.
    module->FirstErrorText.clear();
    // Called on the main thread and held up for about 2 s, yet the longest gap between ticks must
    // stay under 1000 ms. That works only if the call lets the timers run while it waits. The
    // result is nullopt, because 0 would mean that there is no correction.
    EXPECT_EQ(module->GetOdometerCorrection(1001, EncodeDate(2024, 3, 2)), std::nullopt);
    // The 2000 ms bound with a little slack below for timer rounding and more above for a busy
    // machine.
    EXPECT_GE(took.elapsed(), 1900);
    EXPECT_LT(took.elapsed(), 6000);
    EXPECT_TRUE(module->LinkLost());
    // The message may come in either language, depending on the translation in use.
    EXPECT_TRUE(module->FirstErrorText.contains(QStringLiteral("did not answer within 2 s"))
                || module->FirstErrorText.contains(QStringLiteral("не ответил за 2 с")))
        << module->FirstErrorText.toStdString();
    EXPECT_LT(window.WorstGapMs(), 1000);

    sandbox.FreezeServer(false);
    ASSERT_EVENTUALLY_WITHIN(!module->LinkLost(), 15000);
    EXPECT_LT(window.WorstGapMs(), 1000);
    // Only the first and the last change are fixed: lost at the start, back at the end. The number
    // of changes in between is left open.
    ASSERT_GE(states.size(), 2);
    EXPECT_TRUE(states.first()[0].toBool());
    EXPECT_FALSE(states.last()[0].toBool());
    EXPECT_EQ(module->GetOdometerCorrection(1001, EncodeDate(2024, 3, 2)), 12345);
}

TEST_F(DataModuleTest, CancelEndsALoginThatWaitsForASilentServer) {
    TSilentListener silent(0);
    // Five seconds is well above the 1000 ms allowed after the click, so a login that merely ran
    // into its timeout would fail the test.
    WriteSettings(QStringLiteral("127.0.0.1/%1:/nowhere/hesper.fdb").arg(silent.port), "ConnectTimeout=5\n");
    TDM module(SettingsPath(), folder.path(), messenger, keyring);
    QElapsedTimer sinceCancel;
    QTimer dispatcher;
    // DataModuleCreate does not return while the form is open, so the dispatcher's clicks have to
    // come from a timer in the event loop. The first ticks may find no form yet.
    QObject::connect(&dispatcher, &QTimer::timeout, [&] {
        if (!SplForm)
            return;
        auto *ok = SplForm->findChild<QPushButton *>("OKButton");
        // An enabled OK button means the form waits for an answer. After the click the connection
        // is under way, and a later tick presses Cancel; the validity of sinceCancel makes sure
        // that happens once.
        if (ok->isEnabled()) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else if (module.HesperBase->Connecting() && !sinceCancel.isValid()) {
            sinceCancel.start();
            QTest::mouseClick(SplForm->findChild<QPushButton *>("CancelButton"), Qt::LeftButton);
        }
    });
    dispatcher.start(100);
    EXPECT_FALSE(module.DataModuleCreate());
    // Proves that Cancel was really pressed; the elapsed time of a timer never started would mean
    // nothing.
    ASSERT_TRUE(sinceCancel.isValid());
    EXPECT_LT(sinceCancel.elapsed(), 1000);
    EXPECT_TRUE(messenger.errors.isEmpty()) << messenger.errors.join('|').toStdString();
    delete SplForm;
}

TEST_F(DataModuleTest, OdometerCorrectionLeavesTheCallersTransactionOpen) {
    auto module = Module({{{"NORTH", "Север-1"}}});
    ASSERT_TRUE(module->DataModuleCreate());
    const TDateTime march2 = EncodeDate(2024, 3, 2);
    // Object 1001 has a correction in force on 2 March but none yet on 1 February, and 4242 has
    // none at all. "None" is 0, which differs from the nullopt of a failed read.
    EXPECT_EQ(module->GetOdometerCorrection(1001, march2), 12345);
    EXPECT_EQ(module->GetOdometerCorrection(1001, EncodeDate(2024, 2, 1)), 0);
    EXPECT_EQ(module->GetOdometerCorrection(4242, march2), 0);
    // With no transaction open beforehand, the call ends the one it needed. Below, where the
    // caller started it, the same call has to leave it running.
    EXPECT_FALSE(module->ReadTransaction->Active());

    ASSERT_TRUE(module->ReadTransaction->Start());
    EXPECT_EQ(module->GetOdometerCorrection(1001, march2), 12345);
    EXPECT_TRUE(module->ReadTransaction->Active());
    EXPECT_FALSE(module->LinkLost());

    // A failure is not "no correction".
    module->HesperBase->Disconnect();
    // No heartbeat runs in this test, so it is the failed statement itself that marks the link as
    // lost.
    EXPECT_EQ(module->GetOdometerCorrection(1001, march2), std::nullopt);
    EXPECT_TRUE(module->LinkLost());
}

TEST_F(DataModuleTest, TheTrackAndShiftCursorsRunForOtherParts) {
    auto module = Module({{{"NORTH", "Север-1"}}});
    ASSERT_TRUE(module->DataModuleCreate());
    DbQuery &track = *module->GetTrackQuery;
    track.ParamByName("GR_ID").SetAsInt64(1001);
    track.ParamByName("FROMTIME").SetAsDateTime(EncodeDateTime(QDate(2024, 3, 5), QTime(11, 0)));
    track.ParamByName("TOTIME").SetAsDateTime(EncodeDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    ASSERT_TRUE(track.Open());
    // Field indexes start at 0, so index 20 is the last of the 21 columns; a column added, dropped
    // or moved in the statement shows up in these checks.
    ASSERT_EQ(track.FieldCount(), 21);
    EXPECT_EQ(track.FieldName(9), "FUEL");
    EXPECT_EQ(track.FieldName(17), "FUEL_2");
    EXPECT_EQ(track.FieldName(20), "O_H");
    int rows = 0;
    for (; !track.Eof(); track.Next())
        ++rows;
    EXPECT_EQ(rows, 60);
    track.Close();

    DbQuery &shifts = *module->GetSmensList;
    shifts.ParamByName("OBJ_ID").SetAsInt64(1001);
    shifts.ParamByName("FROMTIME").SetAsDateTime(EncodeDate(2024, 3, 5));
    shifts.ParamByName("TOTIME").SetAsDateTime(EncodeDate(2024, 3, 6));
    shifts.ParamByName("GR_ID").SetAsInteger(module->GroupId);
    EXPECT_TRUE(shifts.Open());
    shifts.Close();
    // Both cursors are closed before the commit ends the read transaction.
    module->ReadTransaction->Commit();
    EXPECT_EQ(module->LastErrorCode, 0);
}

// The texts the server tests check are the texts the session sends.
TEST_F(DataModuleTest, TheSessionSendsTheStatementsOfTheOneStatementHeader) {
    QStringList statements;
    {
        // The list of statements is declared outside this block because the module adds its last
        // one while it is being destroyed.
        auto module = Module({{{"NORTH", "Север-1"}}});
        // Set before DataModuleCreate, since the registration is sent during the login and would
        // otherwise be missed.
        module->HesperBase->OnStatement = [&statements](const QString &sql) { statements << sql; };
        ASSERT_TRUE(module->DataModuleCreate());
        DbQuery &track = *module->GetTrackQuery;
        track.ParamByName("GR_ID").SetAsInt64(1001);
        track.ParamByName("FROMTIME").SetAsDateTime(EncodeDate(2024, 3, 5));
        track.ParamByName("TOTIME").SetAsDateTime(EncodeDate(2024, 3, 6));
        EXPECT_TRUE(track.Open());
        track.Close();
        DbQuery &shifts = *module->GetSmensList;
        shifts.ParamByName("OBJ_ID").SetAsInt64(1001);
        shifts.ParamByName("FROMTIME").SetAsDateTime(EncodeDate(2024, 3, 5));
        shifts.ParamByName("TOTIME").SetAsDateTime(EncodeDate(2024, 3, 6));
        shifts.ParamByName("GR_ID").SetAsInteger(module->GroupId);
        EXPECT_TRUE(shifts.Open());
        shifts.Close();
        module->ReadTransaction->Commit();
        EXPECT_EQ(module->GetOdometerCorrection(1001, EncodeDate(2024, 3, 2)), 12345);
        EXPECT_TRUE(module->SendProblemReport(1, "trace", 2, 1001));
    }
    for (const char *sql : {ServerSql::RegisterDispatcher, ServerSql::TrackOfReports, ServerSql::Shifts,
                            ServerSql::OdometerCorrection, ServerSql::ProblemReport})
        EXPECT_TRUE(statements.contains(QString::fromUtf8(sql))) << sql;
    // Only the beginning is compared, because the arguments follow the bracket. Being last shows
    // that nothing is sent after the unregistration.
    EXPECT_TRUE(statements.last().startsWith(QStringLiteral("execute procedure ") +
                                             ServerSql::UnregisterDispatcherProc + u'('))
        << statements.last().toStdString();
}

// The data module with the real login form, answered as a dispatcher would.
TEST_F(DataModuleTest, TheLoginFormAsksAndRemembersTheDispatcher) {
    TDM module(SettingsPath(), folder.path(), messenger, keyring);
    QStringList servers;
    int answered = 0;
    QTimer dispatcher;
    QObject::connect(&dispatcher, &QTimer::timeout, [&] {
        // A disabled OK button means the previous answer is still being tried, so this tick does
        // nothing and a later one looks again.
        if (!SplForm || !SplForm->findChild<QWidget *>("OKButton")->isEnabled())
            return;
        servers << SplForm->findChild<QLabel *>("ServerLabel")->text();
        auto *name = SplForm->findChild<QComboBox *>("UserName");
        auto *password = SplForm->findChild<QLineEdit *>("PasswordEdit");
        name->setEditText(answered == 0 ? "north" : "NORTH");
        password->setText(answered == 0 ? "wrong" : "Север-1");
        // Counted before the click, so that a tick arriving while the click is handled already
        // sees this answer as given.
        ++answered;
        QTest::mouseClick(SplForm->findChild<QPushButton *>("OKButton"), Qt::LeftButton);
    });
    dispatcher.start(20);
    ASSERT_TRUE(module.DataModuleCreate());
    dispatcher.stop();
    EXPECT_EQ(answered, 2);
    ASSERT_EQ(messenger.errors.size(), 1);
    // "north" was typed, so the name is put into upper case before it is used and shown.
    EXPECT_TRUE(messenger.errors[0].startsWith("Attempt of the user: 'NORTH'"));
    // ThroughServer("") yields the server part alone, and chopped(1) removes the separator that
    // would stand before the path.
    EXPECT_EQ(servers.value(0), "Server: " + FirebirdSandbox::Instance().ThroughServer("").chopped(1));
    EXPECT_EQ(module.GroupId, 166);
    ASSERT_NE(SplForm, nullptr);
    delete SplForm;
    // Deleting the form must also clear the global pointer, which the timers above test before
    // they touch the form.
    EXPECT_EQ(SplForm, nullptr);
    EXPECT_EQ(TRememberedUsers::Load().Names, (QStringList{"NORTH", "KROW7"}));   // KROW7 was offered
    // The first answer was "wrong" under the same name; what is kept is the password that was
    // accepted.
    EXPECT_EQ(keyring.entries.value("NORTH"), "Север-1");
}

} // namespace
