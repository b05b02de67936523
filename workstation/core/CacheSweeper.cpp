/*
 * Deletes discarded and outdated copies on a low-priority thread that ends when it runs out of
 * work and is started again on demand. Add queues a sweep, Start wakes the thread if there is
 * work, and Execute takes the whole queue and deletes without holding the lock. Wake and Execute
 * settle through again_ and idle_ whether a restart is needed.
 */
#include "workstation/core/CacheSweeper.h"

#include "platform/folders/FolderTree.h"
#include "workstation/core/DatabaseCaches.h"

#include <QFileInfo>

TCacheSweeper::TCacheSweeper(QString userFolder, QObject *parent)
    : TWorkerThread(parent), discarded_(DatabaseCaches::DiscardedPath(userFolder)) {}

TCacheSweeper::~TCacheSweeper() {
    Terminate();
    WaitFor();
}

void TCacheSweeper::Start() {
    bool waiting = false;
    {
        const QMutexLocker locked(&lock_);
        waiting = !inPlace_.empty();
    }
    if (waiting || QFileInfo(discarded_).isDir())
        Wake();
}

void TCacheSweeper::Add(TInPlaceSweep sweep) {
    if (sweep.IsEmpty())
        return;
    const QMutexLocker locked(&lock_);
    inPlace_.push_back(std::move(sweep));
}

// A thread that has found nothing more to do ends; one woken after that is
// started again once it has ended.
void TCacheSweeper::Wake() {
    bool ended = false;
    {
        const QMutexLocker locked(&lock_);
        again_ = true;
        ended = idle_;
        idle_ = false;
    }
    if (ended) {
        // idle_ is set shortly before the thread ends, and start() does nothing on a thread still
        // running.
        wait();
        start(QThread::LowPriority);
    }
}

void TCacheSweeper::Execute() {
    const auto stopped = [this] { return Terminated(); };
    for (;;) {
        std::vector<TInPlaceSweep> inPlace;
        {
            const QMutexLocker locked(&lock_);
            if (!again_ || Terminated()) {
                idle_ = true;
                return;
            }
            again_ = false;
            inPlace.swap(inPlace_);
        }
        FolderTree::RemoveTree(discarded_, stopped);
        for (TInPlaceSweep &sweep : inPlace) {
            bool empty = true;
            // The removal stands left of &&, so a folder that is not emptied does not keep the
            // next from being swept.
            for (const QString &folder : sweep.Folders)
                empty = FolderTree::RemoveChangedBefore(folder, sweep.StaleBeforeNsecs, stopped) && empty;
            if (empty && !Terminated() && sweep.WhenEmpty)
                sweep.WhenEmpty();
        }
    }
}
