#pragma once

#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "workstation/reports/summary/DayRows.h"

// One object's driver registrations of a day from the server, on a read
// transaction of its own that ends with each read, also when it fails.
class TDriverRegistrationQuery {
public:
    explicit TDriverRegistrationQuery(DbConnection *database);

    // The registrations strictly between `from` and `to` (UTC), in object time.
    TDriverRegistrations Load(quint64 objectId, TDateTime from, TDateTime to);

    DbTransaction ReadTransaction;
    DbQuery LoadQuery;
};
