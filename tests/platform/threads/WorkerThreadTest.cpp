#include "platform/threads/WorkerThread.h"

#include "platform/debuglog/DebugLog.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

constexpr int kGenerousMs = 10000; // only bounds a wait that would otherwise hang

// The body lives outside the worker, so destroying a running worker in a
// test never destroys the code it is executing.
class TestWorker : public TWorkerThread {
public:
    using Body = std::function<void(TestWorker &)>;
    explicit TestWorker(const Body &body) : m_body(body) {}

    using TWorkerThread::Pause;
    using TWorkerThread::Synchronize;

protected:
    void Execute() override { m_body(*this); }

private:
    const Body &m_body;
};

// Runs the main thread's event loop until the condition holds or time is up.
bool ProcessEventsUntil(const std::function<bool()> &condition) {
    QDeadlineTimer deadline(kGenerousMs);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return condition();
}

// Waits, without running any event, until the worker is blocked in a
// hand-over: the main thread is then "busy" exactly like a shutdown path.
void WaitUntilBlockedInHandover(const TWorkerThread &worker) {
    QDeadlineTimer deadline(kGenerousMs);
    while (!worker.WaitingForMainThread() && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    ASSERT_TRUE(worker.WaitingForMainThread());
}

// A worker body that hands over again and again until it is stopped; with no
// event loop running, it sits blocked in its first hand-over.
struct HandOverUntilStopped {
    std::atomic<int> handovers{0};
    const TestWorker::Body body = [this](TestWorker &self) {
        while (self.Synchronize([] {}))
            ++handovers;
    };
};

} // namespace

TEST(WorkerThread, SynchronizeRunsOnTheMainThreadWhileTheWorkerWaits) {
    QThread *ranOn = nullptr;
    int seenByWorker = 0;
    bool ran = false;
    const TestWorker::Body body = [&](TestWorker &self) {
        int value = 0;
        ran = self.Synchronize([&] {
            ranOn = QThread::currentThread();
            value = 42;
        });
        seenByWorker = value;
    };
    TestWorker worker(body);
    worker.start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return worker.isFinished(); }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(seenByWorker, 42);
}

TEST(WorkerThread, AnErrorInTheHandoverIsRaisedAgainInTheWorker) {
    QString caught;
    const TestWorker::Body body = [&](TestWorker &self) {
        try {
            self.Synchronize([] { throw std::runtime_error("progress handler failed"); });
        } catch (const std::runtime_error &error) {
            caught = QString::fromLatin1(error.what());
        }
    };
    TestWorker worker(body);
    worker.start();
    ASSERT_TRUE(worker.WaitFor(QDeadlineTimer(kGenerousMs)));
    EXPECT_EQ(caught, "progress handler failed");
}

TEST(WorkerThread, AnErrorLeavingExecuteIsLoggedAndEndsTheThread) {
    QStringList lines;
    const DebugLogSink previous = SetDebugLogSink([&](const QString &line) { lines << line; });
    const TestWorker::Body body = [](TestWorker &) { throw std::runtime_error("no connection"); };
    TestWorker worker(body);
    worker.start();
    EXPECT_TRUE(worker.WaitFor(QDeadlineTimer(kGenerousMs)));
    SetDebugLogSink(previous);
    EXPECT_EQ(lines, QStringList{"MAROB:worker thread ended by an error: no connection"});
}

// The shutdown path: the main thread stops a worker and waits for it while
// the worker is blocked handing over to that very main thread.
TEST(WorkerThread, StoppingAWorkerBlockedInAHandoverDoesNotDeadlock) {
    std::atomic<bool> handoverRan{false};
    std::atomic<bool> synchronized{true};
    const TestWorker::Body body = [&](TestWorker &self) {
        synchronized = self.Synchronize([&] { handoverRan = true; });
    };
    TestWorker worker(body);
    worker.start();
    WaitUntilBlockedInHandover(worker);

    worker.Terminate();
    ASSERT_TRUE(worker.WaitFor(QDeadlineTimer(kGenerousMs)));
    EXPECT_FALSE(synchronized);
    QCoreApplication::processEvents(); // the stale hand-over event arrives now
    EXPECT_FALSE(handoverRan);
}

TEST(WorkerThread, AStoppedWorkerHandsNothingOver) {
    bool synchronized = true;
    bool handoverRan = false;
    const TestWorker::Body body = [&](TestWorker &self) {
        synchronized = self.Synchronize([&] { handoverRan = true; });
    };
    TestWorker worker(body);
    worker.Terminate(); // before start, as a detach may come before the loader runs
    worker.start();
    ASSERT_TRUE(worker.WaitFor(QDeadlineTimer(kGenerousMs)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(synchronized);
    EXPECT_FALSE(handoverRan);
}

TEST(WorkerThread, WaitingOnTheMainThreadRunsTheHandoversInOrder) {
    std::vector<int> order;
    bool allOnMainThread = true;
    const TestWorker::Body body = [&](TestWorker &self) {
        for (int step = 1; step <= 3; ++step)
            self.Synchronize([&, step] {
                order.push_back(step);
                allOnMainThread = allOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            });
    };
    TestWorker worker(body);
    worker.start();
    ASSERT_TRUE(worker.WaitFor(QDeadlineTimer(kGenerousMs))); // no event loop runs meanwhile
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(allOnMainThread);
}

TEST(WorkerThread, WaitForGivesUpAtItsDeadlineAndPauseEndsAtTerminate) {
    std::atomic<bool> shortPause{false};
    std::atomic<bool> longPauseEntered{false};
    std::atomic<bool> longPause{true};
    const TestWorker::Body body = [&](TestWorker &self) {
        shortPause = self.Pause(1);
        longPauseEntered = true;
        longPause = self.Pause(600000);
    };
    TestWorker worker(body);
    worker.start();
    EXPECT_FALSE(worker.WaitFor(QDeadlineTimer(50)));
    EXPECT_TRUE(worker.isRunning());

    // A loaded machine may start the worker late: the stop must not come
    // before the short pause has ended.
    ASSERT_TRUE(ProcessEventsUntil([&] { return longPauseEntered.load(); }));
    worker.Terminate();
    ASSERT_TRUE(worker.WaitFor(QDeadlineTimer(kGenerousMs)));
    EXPECT_TRUE(shortPause);
    EXPECT_FALSE(longPause);
}

TEST(WorkerThread, AFreeOnTerminateWorkerDeletesItselfWhenFinished) {
    const TestWorker::Body body = [](TestWorker &self) { self.Synchronize([] {}); };
    QPointer<TestWorker> worker = new TestWorker(body);
    worker->SetFreeOnTerminate(true);
    worker->start();
    EXPECT_TRUE(ProcessEventsUntil([&] { return worker.isNull(); }));
}

TEST(WorkerThread, DestroyingAWorkerBlockedInAHandoverStopsIt) {
    HandOverUntilStopped loop;
    auto *worker = new TestWorker(loop.body);
    worker->start();
    WaitUntilBlockedInHandover(*worker);
    delete worker; // must neither hang nor abort on a running QThread
    QCoreApplication::processEvents();
    EXPECT_EQ(loop.handovers, 0);
}

TEST(WorkerThread, QueueFromAForeignThreadDoesNotWaitAndKeepsTheOrder) {
    std::vector<int> order;
    bool allOnMainThread = true;
    std::thread foreign([&] {
        for (int fix = 1; fix <= 3; ++fix)
            TWorkerThread::Queue([&, fix] {
                order.push_back(fix);
                allOnMainThread = allOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            });
    });
    foreign.join(); // returns although the main thread has run nothing yet
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(ProcessEventsUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(allOnMainThread);
}

TEST(WorkerThread, QueuedCallIsDroppedWhenItsContextIsGone) {
    bool ran = false;
    auto *receiver = new QObject;
    std::thread foreign([&] { TWorkerThread::Queue([&] { ran = true; }, receiver); });
    foreign.join();
    delete receiver;
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

// Shutdown is once per process, so it runs in a child process of its own.
TEST(WorkerThreadDeathTest, ShutdownEndsWorkersBlockedInHandoversAndPauses) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HandOverUntilStopped loop;
            const TestWorker::Body pausing = [](TestWorker &self) { self.Pause(600000); };
            auto *blocked = new TestWorker(loop.body);
            blocked->SetFreeOnTerminate(true);
            blocked->start();
            TestWorker sleeper(pausing);
            sleeper.start();
            WaitUntilBlockedInHandover(*blocked);

            const bool allEnded = TWorkerThread::Shutdown(QDeadlineTimer(kGenerousMs));
            const bool queued = TWorkerThread::Queue([] {});
            QCoreApplication::processEvents();
            std::exit(allEnded && !queued && loop.handovers == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
