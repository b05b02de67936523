#pragma once

#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/ServiceSettings.h"
#include "workstation/core/TrackCacheRecord.h"

#include <functional>
#include <vector>

// The server's track rows, one object and one UTC hour at a time, over a
// connection of its own (loader threads never share the session's). Every
// database failure is thrown as EDbError.
class TTrackHourQuery {
public:
    TTrackHourQuery(const QString &databaseName, const DbAccount &account);

    // Connects (again, after a failure), starts the read-only transaction
    // and prepares the track query.
    void Open();
    // Commits and disconnects.
    void Close();

    // The rows of one hour as cache records, in the server's order. False,
    // with the rows so far, when `stopped` said so before the cursor's end.
    bool FetchHour(quint64 objectId, qint64 hourIndex, std::vector<TTrackCacheRec> &records,
                   const std::function<bool()> &stopped);

private:
    DbConnection connection_;
    DbTransaction transaction_{&connection_, DbIsolation::ReadOnlyReadCommitted};
    DbQuery cursor_{&connection_, &transaction_};
};
