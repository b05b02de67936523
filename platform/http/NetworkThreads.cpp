/*
 * Keeps a pool of running threads. Take hands out an idle thread or starts a new one, and Give
 * clears the user's object off it and returns it to the pool. When the application ends,
 * EndIdleThreads closes the pool and ends the idle threads.
 */
#include "platform/http/NetworkThreads.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QThread>

namespace {

struct TIdleThreads {
    QMutex Lock;
    QList<QThread *> Threads;
    bool Closed = false; // the application has ended: a given-back thread ends at once
};

TIdleThreads &Idle() {
    static TIdleThreads idle;
    return idle;
}

// Waits for the thread to finish, because destroying a QThread that still runs aborts the program.
void End(QThread *thread) {
    thread->quit();
    thread->wait();
    delete thread;
}

// Runs as the application object goes, after its last event loop.
void EndIdleThreads() {
    QList<QThread *> threads;
    {
        TIdleThreads &idle = Idle();
        QMutexLocker locker(&idle.Lock);
        idle.Closed = true;
        // Moved out under the lock but ended after it, so a thread that is slow to finish does not
        // block Take or Give.
        threads.swap(idle.Threads);
    }
    for (QThread *thread : std::as_const(threads))
        End(thread);
}

} // namespace

QThread *NetworkThreads::Take() {
    TIdleThreads &idle = Idle();
    {
        QMutexLocker locker(&idle.Lock);
        if (!idle.Threads.isEmpty())
            return idle.Threads.takeLast();
        // The static registers the routine once, however many threads are started.
        static const bool endsWithTheApplication = (qAddPostRoutine(EndIdleThreads), true);
        (void)endsWithTheApplication;
    }
    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("network"));
    // Whichever thread takes it first, the main thread ends it.
    if (const QCoreApplication *application = QCoreApplication::instance())
        thread->moveToThread(application->thread());
    thread->start();
    return thread;
}

void NetworkThreads::Give(QThread *thread, QObject *user) {
    if (user) {
        // Blocks until the object is gone, so the next user cannot get the thread earlier. Calling
        // Give from the given thread itself would deadlock.
        QMetaObject::invokeMethod(
            user,
            [user] {
                delete user;
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            },
            Qt::BlockingQueuedConnection);
    }
    {
        TIdleThreads &idle = Idle();
        QMutexLocker locker(&idle.Lock);
        if (!idle.Closed) {
            idle.Threads.append(thread);
            return;
        }
    }
    End(thread);
}
