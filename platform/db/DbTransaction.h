#pragma once

#include "platform/db/DbComponent.h"

namespace Firebird {
class ITransaction;
}
class DbConnection;

enum class DbIsolation {
    ReadOnlyReadCommitted,   // sees what others committed; never writes
    ReadWriteSnapshot,       // one stable view for its whole life
    ReadWriteReadCommitted,  // writes, and sees what others committed; a row another
                             // transaction is changing is waited for, not read in its old version
};

// A transaction of one connection. Ending it closes the open cursors that
// run in it; their statements stay prepared.
class DbTransaction : public DbComponent {
    Q_OBJECT
public:
    DbTransaction(DbConnection *connection, DbIsolation isolation, QObject *parent = nullptr);
    ~DbTransaction() override;

    DbConnection *Connection() const { return connection_; }
    DbIsolation Isolation() const { return isolation_; }

    bool Start();   // true at once when already active
    bool Commit();
    bool Rollback();
    bool Active() const { return handle_ != nullptr; }

    Firebird::ITransaction *Handle() const { return handle_; }

private:
    friend class DbConnection;
    bool End(bool commit);
    void Drop();   // rolls back ignoring failures; the link may be gone

    DbConnection *connection_;
    DbIsolation isolation_;
    Firebird::ITransaction *handle_ = nullptr;
};
