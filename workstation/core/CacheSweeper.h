#pragma once

#include "platform/threads/WorkerThread.h"

#include <QString>

// Deletes the caches of another database that the claim set aside
// (DatabaseCaches::DiscardedPath), on a thread of its own: an hour cache of
// a gigabyte and more takes minutes to delete, and the window answers
// meanwhile. Stopping it costs at most one file's deletion; what is left
// stays set aside, where nothing reads it, until a next start deletes it.
class TCacheSweeper : public TWorkerThread {
    Q_OBJECT

public:
    explicit TCacheSweeper(QString userFolder, QObject *parent = nullptr);
    ~TCacheSweeper() override;

    // Starts the deletion when anything is set aside.
    void Start();

protected:
    void Execute() override;

private:
    const QString discarded_;
};
