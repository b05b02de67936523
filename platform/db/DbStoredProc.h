#pragma once

#include "platform/db/DbQuery.h"

// A stored procedure run with "execute procedure": preparing asks the
// database for the procedure's input parameters, which are then set by name;
// its output parameters are the fields after Execute().
class DbStoredProc : public DbQuery {
    Q_OBJECT
public:
    using DbQuery::DbQuery;

    void SetStoredProcName(const QString &name);
    QString StoredProcName() const { return name_; }

    bool Prepare() override;

private:
    QString name_;
};
