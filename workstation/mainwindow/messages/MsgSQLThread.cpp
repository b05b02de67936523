/*
 * Reads the messages above a known ID on a worker thread and hands them to the main thread in one
 * piece. Execute runs Fetch, which gathers the rows in m_rows, and then reports through
 * Synchronize whether the read worked or not. The callbacks must be set before the start, since
 * the run reads them without a lock.
 */
#include "MsgSQLThread.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "platform/debuglog/DebugLog.h"
#include "workstation/core/ServerSql.h"

TMsgSQLThread::TMsgSQLThread(int groupId, QString databaseName, DbAccount account, int lastId, QObject *parent)
    : TWorkerThread(parent), m_groupId(groupId), m_databaseName(std::move(databaseName)),
      m_account(std::move(account)), m_lastId(lastId)
{
    SetFreeOnTerminate(true);
}

TMsgSQLThread::~TMsgSQLThread()
{
    // Fetch works on this object's members, so a running thread is asked to stop and waited for
    // before they go.
    if (isRunning()) {
        Terminate();
        WaitFor();
    }
}

void TMsgSQLThread::Execute()
{
    bool ok = true;
    try {
        Fetch();
    } catch (const std::exception &e) {
        // A fetch that fails is only tried again later: nothing to tell the dispatcher.
        DebugLog(QStringLiteral("messages not fetched: %1").arg(QString::fromUtf8(e.what())));
        // Rows read before the failure are dropped, so a broken batch is not merged in part.
        m_rows.clear();
        ok = false;
    }
    // OnDataReady is tested inside the call, on the main thread where Detach clears it, so the two
    // cannot overlap.
    Synchronize([this, ok] {
        if (OnDataReady)
            OnDataReady(m_rows, ok);
    });
}

void TMsgSQLThread::Fetch()
{
    // Declared in this order so that an exception destroys the cursor first, then the transaction,
    // then the connection they use.
    DbConnection connection;
    connection.SetDatabaseName(m_databaseName);
    connection.SetUserName(m_account.User);
    connection.SetPassword(m_account.Password);
    connection.SetLoginPrompt(false);
    connection.OnStatement = OnStatement;
    DbTransaction transaction(&connection, DbIsolation::ReadOnlyReadCommitted);
    DbQuery cursor(&connection, &transaction);
    cursor.SetSQL(QString::fromLatin1(ServerSql::UserMessages));
    connection.Connect();
    transaction.Start();
    cursor.Prepare();
    cursor.ParamByName(QStringLiteral("GR_ID")).SetAsInteger(m_groupId);
    cursor.ParamByName(QStringLiteral("LAST_ID")).SetAsInteger(m_lastId);
    cursor.Open();
    for (; !cursor.Eof() && !Terminated(); cursor.Next()) {
        m_rows.append({cursor.FieldByName(QStringLiteral("ID")).AsInteger(),
                       cursor.FieldByName(QStringLiteral("DTIME")).AsDateTime(),
                       cursor.FieldByName(QStringLiteral("GR_ID")).AsInteger(),
                       cursor.FieldByName(QStringLiteral("STATE")).AsInteger(),
                       cursor.FieldByName(QStringLiteral("RTF")).AsBytes()});
    }
    cursor.Close();
    transaction.Commit();
    connection.Disconnect();
}
