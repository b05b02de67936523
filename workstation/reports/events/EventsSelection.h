#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "workstation/reports/events/EventSources.h"

#include <vector>

// The events report's dialogue with the server: a report session holding
// the chosen sources, then one selection of an object's events per object.
// Everything runs in the report's own read-write transaction, which waits
// for rows others are changing rather than reading their old versions.
// No transaction stays open between runs: an open one would keep the server
// from cleaning old record versions for as long as the report window lives.
class TEventsSelection {
public:
    explicit TEventsSelection(DbConnection *database);

    DbTransaction Transaction;
    DbQuery EventsQuery;
    DbQuery InsertObjectsQuery;
    qint32 ReportSession = 0;

    // A new session with one row per source, committed, so that every
    // later build selects with it. A failure rolls back and throws EDbError.
    void OpenSession(const std::vector<TEventSourceItem> &sources);

    // A build's selections: the period's bounds (UTC) in a new transaction.
    void BeginBuild(TDateTime from, TDateTime to);
    // The object whose events the next opening of EventsQuery selects.
    void SelectObject(quint64 objectId);
    // The build's end: committed, or rolled back after a failure.
    void EndBuild(bool succeeded);

    TDateTime From() const { return from_; }
    TDateTime To() const { return to_; }

private:
    TDateTime from_ = 0;
    TDateTime to_ = 0;
};
