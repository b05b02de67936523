// Closing the main window while the database server is frozen: the close
// does not wait for the server.

#include "MainWindowFixture.h"
#include "platform/db/DbBackground.h"
#include "platform/db/DbConnection.h"
#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/core/DispDM.h"

#include <QScopeGuard>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Thaws the frozen server once a generous limit has passed, so that a close
// that waits for the server returns all the same, and tells whether it had to.
class TThawWatch {
public:
    explicit TThawWatch(int limitMs)
        : thread_([this, limitMs] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return done_; })) {
                  thawed_ = true;
                  FirebirdSandbox::Instance().FreezeServer(false);
              }
          }) {}
    ~TThawWatch() { Stop(); }

    // Whether the limit passed before the watch was stopped.
    bool Stop() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        if (thread_.joinable())
            thread_.join();
        return thawed_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    bool thawed_ = false;
    std::thread thread_;
};

class MainWindowFrozenServer : public MainWindowTest {
protected:
    MainWindowFrozenServer() {
        FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
        WriteSettings(sandbox.ThroughServer(sandbox.StandinDatabase()));
        QFile file(folder.filePath("settings.ini"));
        EXPECT_TRUE(file.open(QIODevice::Append));
        // A login to a just-started server on a busy machine may take many
        // seconds; the short bounds the freeze is found by come after it.
        file.write("ConnectTimeout=120\nStatementTimeout=120\n");
    }
    ~MainWindowFrozenServer() override { FirebirdSandbox::Instance().FreezeServer(false); }

    // Freezes the server under the heartbeat's ping until the data module
    // finds it silent ("Сервер не отвечает"): the ping is inside the client.
    static void FreezeUnderAPing(TDM &module) {
        // Short enough that the silence shows soon.
        module.SetBounds(3, 4);
        FirebirdSandbox::Instance().FreezeServer(true);
        module.CheckLink();
        ASSERT_TRUE(module.HesperBase->Pinging());
        ASSERT_EVENTUALLY(module.LinkLost());
    }

    // Whether the database calls left in the background end while the
    // server stays frozen, as the program's end waits for them.
    static bool BackgroundEndsWithoutTheServer() {
        TThawWatch watch(EventuallyMs);
        const bool idle = DbBackground::WaitIdle(QDeadlineTimer(2 * EventuallyMs));
        return !watch.Stop() && idle;
    }
};

// The dispatcher closes the program while the heartbeat's ping waits on the
// frozen server, right after the indicator turned red, with the silent
// attachment still held. The window goes, and the database calls it leaves
// behind end, while the server is still frozen. Ten rounds, no crash. (Once
// the heartbeat has let the attachment go it re-opens the link, and an
// attach to a frozen server has no handle to abort: it stays inside the
// client until the server answers, and the program's end leaves it behind
// after its bounded wait.)
TEST_F(MainWindowFrozenServer, ClosingWhileTheHeartbeatPingsEndsWithoutTheServer) {
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        auto window = Start({North});
        ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
        window->FormCreate();
        window->show();
        window->Timer3->stop();
        FreezeUnderAPing(*dm);

        TThawWatch watch(EventuallyMs);
        window->Tag = 1;
        window->close();
        window.reset();
        EXPECT_FALSE(watch.Stop()) << "the close waited for the server";
        EXPECT_TRUE(BackgroundEndsWithoutTheServer());
        FirebirdSandbox::Instance().FreezeServer(false);
        ASSERT_TRUE(DbBackground::WaitIdle(QDeadlineTimer(EventuallyMs)));
    }
}

// The data module's connection is let go while the heartbeat's ping waits
// on the frozen server: the disconnect does not wait for the ping,
// and the ping and the handles end in the background without the server.
TEST_F(MainWindowFrozenServer, ADisconnectWhileThePingWaitsEndsWithoutTheServer) {
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        auto module = std::make_unique<TScriptedDM>(folder.filePath("settings.ini"), UserFolder(), messenger,
                                                    loginKeyring);
        module->logins = {North};
        ASSERT_TRUE(module->DataModuleCreate()) << messenger.errors.join('|').toStdString();
        FreezeUnderAPing(*module);

        TThawWatch watch(EventuallyMs);
        module->HesperBase->Disconnect();
        EXPECT_FALSE(watch.Stop()) << "the disconnect waited for the server";
        EXPECT_FALSE(module->HesperBase->Connected());
        EXPECT_TRUE(BackgroundEndsWithoutTheServer());
        FirebirdSandbox::Instance().FreezeServer(false);
        module.reset();
        ASSERT_TRUE(DbBackground::WaitIdle(QDeadlineTimer(EventuallyMs)));
    }
}

} // namespace
