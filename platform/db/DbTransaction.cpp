/*
 * Starts and ends one server transaction, with each client call passed through the connection's
 * RunBounded or Dispose. The handle is the whole state: it is set only after a successful start
 * and cleared on a successful end or by Drop(). Cursors running in the transaction are closed
 * before it ends. The connection lists its transactions, and each enters and removes itself.
 */
#include "platform/db/DbTransaction.h"

#include "platform/db/DbConnection.h"
#include "platform/db/FbClient.h"

using namespace Firebird;

DbTransaction::DbTransaction(DbConnection *connection, DbIsolation isolation, QObject *parent)
    : DbComponent(parent), connection_(connection), isolation_(isolation) {
    connection_->transactions_.append(this);
}

DbTransaction::~DbTransaction() {
    // With no connection left there is no list to leave and nothing to roll back through.
    if (!connection_)
        return;
    Drop();
    connection_->transactions_.removeOne(this);
}

bool DbTransaction::Start() {
    if (Active())
        return true;
    if (!connection_ || !connection_->Connected())
        return Fail(DbConnection::NotConnected(connection_));

    FbClient::Status status;
    IXpbBuilder *tpb = FbClient::Util()->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0);
    switch (isolation_) {
    case DbIsolation::ReadOnlyReadCommitted:
        tpb->insertTag(&status, isc_tpb_read);
        tpb->insertTag(&status, isc_tpb_read_committed);
        tpb->insertTag(&status, isc_tpb_rec_version);
        break;
    case DbIsolation::ReadWriteSnapshot:
        tpb->insertTag(&status, isc_tpb_write);
        tpb->insertTag(&status, isc_tpb_concurrency);
        break;
    case DbIsolation::ReadWriteReadCommitted:
        tpb->insertTag(&status, isc_tpb_write);
        tpb->insertTag(&status, isc_tpb_read_committed);
        tpb->insertTag(&status, isc_tpb_no_rec_version);
        break;
    }
    // A conflicting lock makes the statement wait for the other transaction instead of failing at
    // once.
    tpb->insertTag(&status, isc_tpb_wait);
    ITransaction *handle = nullptr;
    connection_->RunBounded(status, [&](IAttachment *attachment) {
        handle = attachment->startTransaction(&status, tpb->getBufferLength(&status), tpb->getBuffer(&status));
    });
    tpb->dispose();
    if (status.Failed())
        return Fail(connection_->Explained(status.Error()));
    // Stored only after the status check, so a failed start leaves Active() false.
    handle_ = handle;
    return true;
}

bool DbTransaction::Commit() { return End(true); }

bool DbTransaction::Rollback() { return End(false); }

bool DbTransaction::End(bool commit) {
    if (!Active())
        return true;
    connection_->CloseCursorsOf(this);
    FbClient::Status status;
    connection_->RunBounded(status, [&](IAttachment *) {
        if (commit)
            handle_->commit(&status);
        else
            handle_->rollback(&status);
    });
    // After a failure the handle stays, so the transaction is still active and the caller can try
    // Rollback().
    if (status.Failed())
        return Fail(connection_->Explained(status.Error()));
    handle_ = nullptr;
    return true;
}

void DbTransaction::Drop() {
    if (!Active())
        return;
    connection_->CloseCursorsOf(this);
    ITransaction *handle = handle_;
    // Cleared before the release is handed over, and the lambda holds its own copy of the handle,
    // so it needs nothing from this object.
    handle_ = nullptr;
    connection_->Dispose([handle] {
        FbClient::Status status;
        handle->rollback(&status);
        // A successful rollback frees the client's interface itself; after a failed one the
        // reference has to be given back here.
        if (status.Failed())
            handle->release();
    });
}
