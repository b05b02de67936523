#pragma once

#include "platform/threads/WorkerThread.h"
#include "workstation/core/InPlaceSweep.h"

#include <QMutex>
#include <QString>

#include <vector>

// Deletes old copies on a thread of its own, those set aside
// (DatabaseCaches::DiscardedPath) and those left in place: an hour cache of
// a gigabyte and more takes minutes to delete, and the window answers
// meanwhile. Stopping it costs at most one file's deletion. What was set
// aside stays where nothing reads it until a next start deletes it; copies
// left in place keep their moment in the marker until they are gone, so the
// next start goes on with them.
class TCacheSweeper : public TWorkerThread {
    Q_OBJECT

public:
    explicit TCacheSweeper(QString userFolder, QObject *parent = nullptr);
    ~TCacheSweeper() override;

    // Starts the deletion when anything is set aside or left in place.
    void Start();
    // Adds copies left in place; they go once started.
    void Add(TInPlaceSweep sweep);

protected:
    void Execute() override;

private:
    void Wake();

    const QString discarded_;
    QMutex lock_;
    // Guarded by lock_.
    std::vector<TInPlaceSweep> inPlace_;
    bool again_ = false;
    bool idle_ = true;
};
