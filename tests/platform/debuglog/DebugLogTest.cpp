/*
 * Swaps the log's sink for one that collects lines, then checks the prefix and that logging from
 * four threads loses nothing.
 */
#include "platform/debuglog/DebugLog.h"

#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

namespace {

struct CapturedLog {
    QStringList lines;
    DebugLogSink previous;
    CapturedLog() {
        // The sink holds this object's address, so it must stay in place until the destructor puts
        // the previous sink back.
        previous = SetDebugLogSink([this](const QString &line) { lines << line; });
    }
    ~CapturedLog() { SetDebugLogSink(previous); }
};

} // namespace

TEST(DebugLog, PrefixesWithoutBlank) {
    CapturedLog log;
    DebugLog(QString());
    DebugLog(QStringLiteral("Ошибка: link lost"));
    EXPECT_EQ(log.lines, (QStringList{"MAROB:", "MAROB:Ошибка: link lost"}));
}

TEST(DebugLog, LinesFromManyThreadsAreNotLost) {
    CapturedLog log;
    QList<QThread *> threads;
    for (int t = 0; t < 4; ++t)
        threads << QThread::create([] {
            for (int i = 0; i < 500; ++i)
                DebugLog(QStringLiteral("x"));
        });
    for (QThread *thread : threads)
        thread->start();
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    // Four threads of 500 lines each. The list has no lock, so the count relies on DebugLog
    // calling the sink one line at a time.
    EXPECT_EQ(log.lines.size(), 2000);
}
