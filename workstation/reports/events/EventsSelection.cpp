/*
 * Keeps the server side of the events report in one transaction object used by two queries.
 * OpenSession registers a session and its sources and commits them; a build then runs from
 * BeginBuild through one SelectObject per object to EndBuild. The event query is only given its
 * parameters here and is opened elsewhere, so each step closes it before changing them.
 */
#include "workstation/reports/events/EventsSelection.h"

#include "platform/db/DbError.h"
#include "workstation/core/ServerSql.h"

TEventsSelection::TEventsSelection(DbConnection *database)
    : Transaction(database, DbIsolation::ReadWriteReadCommitted), EventsQuery(database, &Transaction),
      InsertObjectsQuery(database, &Transaction) {
    EventsQuery.SetSQL(QString::fromLatin1(ServerSql::ReportSessionEvents));
}

void TEventsSelection::OpenSession(const std::vector<TEventSourceItem> &sources) {
    try {
        EventsQuery.Close();
        // A transaction still open is finished first, so that the session's rows are committed or
        // rolled back on their own.
        if (Transaction.Active())
            Transaction.Commit();
        Transaction.Start();
        InsertObjectsQuery.SetSQL(QString::fromLatin1(ServerSql::RegisterReportSession));
        InsertObjectsQuery.Open();
        const qint32 session = InsertObjectsQuery.FieldByName(QStringLiteral("SESS")).AsInteger();
        InsertObjectsQuery.Close();
        InsertObjectsQuery.SetSQL(QString::fromLatin1(ServerSql::ReportSessionSource));
        InsertObjectsQuery.Prepare();
        // Set once: the session stays the same for each source, and only the two parameters in the
        // loop change between executions.
        InsertObjectsQuery.ParamByName(QStringLiteral("SESSION_ID")).SetAsInteger(session);
        for (const TEventSourceItem &source : sources) {
            InsertObjectsQuery.ParamByName(QStringLiteral("SOURCE_ID")).SetAsInteger(source.SourceId);
            InsertObjectsQuery.ParamByName(QStringLiteral("ELEM_ID")).SetAsInteger(source.ElemId);
            InsertObjectsQuery.Execute();
        }
        Transaction.Commit();
        // Assigned only after the commit. If a step before it fails, ReportSession keeps the
        // previous session and never names one that was rolled back.
        ReportSession = session;
    } catch (const EDbError &) {
        if (Transaction.Active())
            Transaction.Rollback();
        throw;
    }
}

void TEventsSelection::BeginBuild(TDateTime from, TDateTime to) {
    from_ = from;
    to_ = to;
    EventsQuery.Close();
    // Started without a check: OpenSession and EndBuild both leave the transaction closed, and a
    // build must end before the next begins.
    Transaction.Start();
    EventsQuery.ParamByName(QStringLiteral("DATA_FROM")).SetAsDateTime(from);
    EventsQuery.ParamByName(QStringLiteral("DATA_TO")).SetAsDateTime(to);
    EventsQuery.ParamByName(QStringLiteral("SESS_ID")).SetAsInteger(ReportSession);
}

// 64 bits whole: a double would round identifiers above 2^53.
void TEventsSelection::SelectObject(quint64 objectId) {
    EventsQuery.Close();
    EventsQuery.ParamByName(QStringLiteral("OBJ_ID")).SetAsInt64(qint64(objectId));
}

void TEventsSelection::EndBuild(bool succeeded) {
    EventsQuery.Close();
    if (!Transaction.Active())
        return;
    if (succeeded)
        Transaction.Commit();
    else
        Transaction.Rollback();
}
