/*
 * Runs a subclass's Execute() on a thread and lets it pass calls to the main thread. Synchronize()
 * publishes a Handover in m_pending and also posts it to the event loop; whichever of the loop and
 * a main-thread WaitFor() comes first runs it, unless Terminate() cancels it before. One mutex
 * guards the states, m_pending, m_executeEnded and liveWorkers.
 */
#include "platform/threads/WorkerThread.h"

#include "platform/debuglog/DebugLog.h"

#include <QCoreApplication>
#include <QSet>
#include <condition_variable>
#include <exception>
#include <mutex>

// Pending goes to Running and then Done, or straight to Cancelled. Shared ownership keeps it alive
// for a posted call that fires after Synchronize() has returned.
struct TWorkerThread::Handover {
    enum class State { Pending, Running, Done, Cancelled };

    explicit Handover(std::function<void()> call) : fn(std::move(call)) {}

    std::function<void()> fn;
    State state = State::Pending;
    std::exception_ptr error;
};

namespace {

// One lock and one condition for every hand-over, stop and end of a worker:
// they are rare events, and one condition lets a wait react to any of them.
std::mutex handoverMutex;
std::condition_variable handoverChanged;
QSet<TWorkerThread *> liveWorkers;
std::atomic<bool> shutdownBegun{false};

bool OnMainThread() {
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

TWorkerThread::TWorkerThread(QObject *parent) : QThread(parent) {
    {
        std::lock_guard lock(handoverMutex);
        liveWorkers.insert(this);
    }
    // finished comes from the worker; the context object moves the deletion
    // to the main thread, where this object lives.
    connect(this, &QThread::finished, this, [this] {
        if (m_freeOnTerminate)
            deleteLater();
    });
}

TWorkerThread::~TWorkerThread() {
    if (isRunning()) {
        Terminate();
        WaitFor();
    }
    std::lock_guard lock(handoverMutex);
    liveWorkers.remove(this);
}

void TWorkerThread::Terminate() {
    // Set before the lock is taken: a Synchronize() or Pause() that has just read false is then
    // already pending or waiting, and misses neither the cancel nor the wake-up.
    m_terminated = true;
    {
        std::lock_guard lock(handoverMutex);
        if (m_pending && m_pending->state == Handover::State::Pending)
            m_pending->state = Handover::State::Cancelled;
    }
    handoverChanged.notify_all();
}

bool TWorkerThread::WaitingForMainThread() const {
    std::lock_guard lock(handoverMutex);
    return m_pending && m_pending->state == Handover::State::Pending;
}

void TWorkerThread::run() {
    {
        std::lock_guard lock(handoverMutex);
        m_executeEnded = false;
    }
    // An exception leaving the thread function would end the program.
    try {
        Execute();
    } catch (const std::exception &error) {
        DebugLog(QStringLiteral("worker thread ended by an error: ") + QString::fromLocal8Bit(error.what()));
    } catch (...) {
        DebugLog(QStringLiteral("worker thread ended by an unknown error"));
    }
    {
        std::lock_guard lock(handoverMutex);
        m_executeEnded = true;
    }
    handoverChanged.notify_all();
}

bool TWorkerThread::Synchronize(std::function<void()> fn) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    // Posting and waiting here would block the very thread that has to run the call.
    if (OnMainThread()) {
        fn();
        return true;
    }
    auto handover = std::make_shared<Handover>(std::move(fn));
    {
        std::lock_guard lock(handoverMutex);
        if (m_terminated || shutdownBegun)
            return false;
        m_pending = handover;
    }
    handoverChanged.notify_all(); // a WaitFor() on the main thread runs it
    QMetaObject::invokeMethod(app, [handover] { RunHandover(handover); }, Qt::QueuedConnection);

    std::unique_lock lock(handoverMutex);
    handoverChanged.wait(lock, [&] {
        return handover->state == Handover::State::Done || handover->state == Handover::State::Cancelled;
    });
    m_pending.reset();
    const bool ran = handover->state == Handover::State::Done;
    lock.unlock();
    if (handover->error)
        std::rethrow_exception(handover->error);
    return ran;
}

void TWorkerThread::RunHandover(const std::shared_ptr<Handover> &handover) {
    {
        std::lock_guard lock(handoverMutex);
        if (handover->state != Handover::State::Pending)
            return; // cancelled, or already run by a WaitFor()
        handover->state = Handover::State::Running;
    }
    // No lock is held, so fn may call methods that take the mutex. Its exception is kept for the
    // worker instead of unwinding into the event loop.
    try {
        handover->fn();
    } catch (...) {
        handover->error = std::current_exception();
    }
    {
        std::lock_guard lock(handoverMutex);
        handover->state = Handover::State::Done;
    }
    handoverChanged.notify_all();
}

bool TWorkerThread::WaitFor(QDeadlineTimer deadline) {
    if (!isRunning())
        return true;
    // QThread::wait() alone would not run hand-overs, so the main thread serves them until
    // Execute() has ended. A call run this way must not wait without limit for its own worker,
    // whose hand-over stays Running until the call returns.
    if (OnMainThread()) {
        std::unique_lock lock(handoverMutex);
        while (!m_executeEnded) {
            if (m_pending && m_pending->state == Handover::State::Pending) {
                const std::shared_ptr<Handover> handover = m_pending;
                lock.unlock();
                RunHandover(handover);
                lock.lock();
                continue;
            }
            // A forever deadline has the largest duration left, and wait_for() would overflow
            // adding it to the clock.
            if (deadline.isForever())
                handoverChanged.wait(lock);
            else if (handoverChanged.wait_for(lock, deadline.remainingTimeAsDuration()) == std::cv_status::timeout)
                break;
        }
        if (!m_executeEnded)
            return false;
    }
    return wait(deadline);
}

bool TWorkerThread::Pause(int ms) {
    std::unique_lock lock(handoverMutex);
    // Other events wake this wait too; the predicate then resumes it for what is left of ms.
    return !handoverChanged.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_terminated.load(); });
}

bool TWorkerThread::Queue(std::function<void()> fn, QObject *context) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || shutdownBegun)
        return false;
    QMetaObject::invokeMethod(
        context ? context : app,
        [fn = std::move(fn)] {
            // Tested again because shutdown may begin between posting and running, so a true
            // result does not promise that fn ran.
            if (!shutdownBegun)
                fn();
        },
        Qt::QueuedConnection);
    return true;
}

bool TWorkerThread::Shutdown(QDeadlineTimer deadline) {
    shutdownBegun = true;
    QList<TWorkerThread *> workers;
    {
        std::lock_guard lock(handoverMutex);
        workers = liveWorkers.values();
    }
    // Each flag is set before the first wait, so the workers wind down side by side.
    for (TWorkerThread *worker : workers)
        worker->Terminate();
    bool allEnded = true;
    // WaitFor() stands left of && so that a late worker does not skip the rest. The deadline is
    // one point in time: of 5 s, a worker that takes 3 leaves 2 to the next.
    for (TWorkerThread *worker : workers)
        allEnded = worker->WaitFor(deadline) && allEnded;
    return allEnded;
}
