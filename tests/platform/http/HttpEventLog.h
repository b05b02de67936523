/*
 * Attach puts handlers on a client that write into this object, and a test waits for a number of
 * ends before it reads the lists. The handlers hold a pointer to the log, so it must stay in place
 * while they can run.
 */
#pragma once

#include "platform/http/SwinHttp.h"

#include <QList>
#include <QStringList>
#include <QTest>
#include <QThread>

// Records the events of a client: their order, the counts they carried and
// the threads they ran on.
struct THttpEventLog {
    QStringList Events; // "begin", "work", "end"
    // No real total is -2, so an untouched value shows that no begin arrived.
    qint64 BeginTotal = -2;
    QList<qint64> Received;
    QList<QThread *> Threads;
    THttpResult Result;

    void Attach(TSwinHttp &client) {
        client.OnWorkBegin = [this](TSwinHttp *, qint64 total) {
            Note("begin");
            BeginTotal = total;
        };
        client.OnWork = [this](TSwinHttp *, qint64 received, qint64) {
            Note("work");
            Received << received;
        };
        client.OnWorkEnd = [this](TSwinHttp *sender) {
            Note("end");
            Result = sender->Result();
        };
    }

    int Ends() const { return int(Events.count(QStringLiteral("end"))); }
    bool WaitForEnds(int count) {
        // qWaitFor keeps the event loop turning, so queued handlers can run during the wait; it
        // gives false after 20 seconds.
        return QTest::qWaitFor([&] { return Ends() >= count; }, 20000);
    }

private:
    void Note(const char *event) {
        Events << QString::fromLatin1(event);
        Threads << QThread::currentThread();
    }
};
