#include "platform/http/NetworkThreads.h"

#include "tests/support/Eventually.h"

#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Runs the call on the thread and waits for it.
template <class Call> void RunOn(QThread *thread, Call call) {
    QObject context;
    context.moveToThread(thread);
    QMetaObject::invokeMethod(&context, call, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(
        &context, [&context] { context.moveToThread(nullptr); }, Qt::BlockingQueuedConnection);
}

// Qt's network manager waits for its own HTTP thread only so long; past that
// it leaves the thread to delete itself, once it ends, through the loop of
// the thread the manager was used on. That loop runs on after its user is
// gone, and the thread serves the next user instead of a new one.
TEST(NetworkThreads, AThreadGivenBackRunsWhatALateThreadLeavesToItsLoop) {
    QThread *thread = NetworkThreads::Take();
    QSemaphore lateEnd;
    std::atomic<bool> lateOneDeleted{false};
    RunOn(thread, [&] {
        QThread *late = QThread::create([&lateEnd] { lateEnd.acquire(); });
        QObject::connect(late, &QThread::finished, late, &QObject::deleteLater);
        QObject::connect(late, &QObject::destroyed, [&lateOneDeleted] { lateOneDeleted = true; });
        late->start();
    });
    NetworkThreads::Give(thread);

    lateEnd.release();
    ASSERT_EVENTUALLY(lateOneDeleted.load());
    EXPECT_EQ(NetworkThreads::Take(), thread);
    NetworkThreads::Give(thread);
}

} // namespace
