#pragma once

#include "platform/db/ServiceSettings.h"
#include "platform/threads/WorkerThread.h"
#include "workstation/mainwindow/messages/MessageCache.h"

#include <functional>

// One fetch of the messages above a given ID for a dispatcher group and for
// every group (0), over a connection of its own. The thread only reads: it
// hands the rows to the main thread, where the cache's owner merges them. It
// frees itself when its run has ended.
class TMsgSQLThread : public TWorkerThread {
    Q_OBJECT

public:
    // Runs on the main thread; ok is false when the server could not be read
    // (the rows are then empty). Set before the start.
    using TDataReady = std::function<void(const QList<TUserMessage> &rows, bool ok)>;

    TMsgSQLThread(int groupId, QString databaseName, DbAccount account, int lastId, QObject *parent = nullptr);
    ~TMsgSQLThread() override;

    TDataReady OnDataReady;
    // A trace of the statements the fetch runs, called on the fetch's thread.
    std::function<void(const QString &sql)> OnStatement;

    int LastId() const { return m_lastId; }

    // Main thread: the fetch goes on to its end, but nothing is handed over.
    void Detach() { OnDataReady = nullptr; }

protected:
    void Execute() override;

private:
    void Fetch();

    const int m_groupId;
    const QString m_databaseName;
    const DbAccount m_account;
    const int m_lastId;
    QList<TUserMessage> m_rows;
};
