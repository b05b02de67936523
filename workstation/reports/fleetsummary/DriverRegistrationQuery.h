#pragma once

#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "workstation/reports/objectsummary/DayRows.h"

// One object's driver registrations of a day from the server, on a read
// transaction of its own that ends with each read, also when it fails.
class TDriverRegistrationQuery {
public:
    // byElement: each read asks for one element's registrations.
    explicit TDriverRegistrationQuery(DbConnection *database, bool byElement = false);

    // The registrations strictly between `from` and `to` (UTC), in object
    // time; by element, only those of `element` (a driver, or 0 for the ends).
    TDriverRegistrations Load(quint64 objectId, TDateTime from, TDateTime to, int element = 0);

    DbTransaction ReadTransaction;
    DbQuery LoadQuery;

private:
    bool byElement_;
};
