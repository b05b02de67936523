#pragma once

#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

// A worker thread in the manner the program's loaders are written: a
// subclass puts its body in Execute(), polls Terminated(), and reaches the
// main thread through Synchronize() (blocking) or Queue() (not blocking).
//
// The stop flag also cancels hand-overs: once Terminate() is called, a
// Synchronize() still waiting for the main thread returns false without the
// call being run, and later ones return false at once. So the main thread can
// stop a worker and wait for it without a deadlock, even when the worker is
// blocked in a hand-over that the waiting main thread would have had to run.
class TWorkerThread : public QThread {
    Q_OBJECT

public:
    explicit TWorkerThread(QObject *parent = nullptr);
    // Stops the thread and waits for it when it still runs. A subclass whose
    // Execute() uses its own members must stop the thread in its own
    // destructor, before those members go.
    ~TWorkerThread() override;

    // Sets the stop flag; Execute() is expected to end soon after.
    void Terminate();
    bool Terminated() const { return m_terminated; }
    // True while the worker waits in Synchronize() for the main thread to
    // run its call (any thread may ask).
    bool WaitingForMainThread() const;

    // When set, the object deletes itself (on the main thread) once the
    // thread has finished. Set it before start(); never wait for such a
    // thread after it may have ended.
    void SetFreeOnTerminate(bool on) { m_freeOnTerminate = on; }
    bool FreeOnTerminate() const { return m_freeOnTerminate; }

    // Waits until the thread has ended. On the main thread the wait runs the
    // thread's pending Synchronize() calls, so a worker that hands over while
    // being waited for is not stuck. Returns false when the deadline passed.
    bool WaitFor(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    // Runs fn on the main thread without waiting, from any thread, the
    // library callbacks of foreign threads included. With a context object fn
    // runs in the context's thread and is dropped when the context is
    // destroyed first. Returns false when fn will not run: no application,
    // or shutdown has begun.
    static bool Queue(std::function<void()> fn, QObject *context = nullptr);

    // The program's stop of all workers: from now on no hand-over runs; every
    // worker gets its stop flag and is waited for until the deadline. Call it
    // on the main thread. Returns true when every worker has ended.
    static bool Shutdown(QDeadlineTimer deadline);

protected:
    virtual void Execute() = 0;

    // Runs fn on the main thread and waits until it has run; an exception of
    // fn is raised again here. Returns false, fn not run, when the thread is
    // stopped or shutdown has begun. On the main thread fn runs at once.
    bool Synchronize(std::function<void()> fn);

    // Sleeps ms milliseconds or until Terminate(); false when terminated.
    bool Pause(int ms);

private:
    struct Handover;

    void run() final;
    static void RunHandover(const std::shared_ptr<Handover> &handover);

    std::atomic<bool> m_terminated{false};
    std::atomic<bool> m_freeOnTerminate{false};
    // Both guarded by the hand-over mutex of the .cpp file.
    std::shared_ptr<Handover> m_pending;
    bool m_executeEnded = false;
};
