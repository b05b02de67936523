/*
 * Reads an object's driver registrations for a time span into a sorted list, optionally for one
 * element only. The constructor fixes the SQL text, and Load fills its parameters, copies the rows
 * and ends the read transaction before returning.
 */
#include "workstation/reports/fleetsummary/DriverRegistrationQuery.h"

#include "workstation/core/ServerSql.h"

#include <QScopeGuard>

TDriverRegistrationQuery::TDriverRegistrationQuery(DbConnection *database, bool byElement)
    : ReadTransaction(database, DbIsolation::ReadOnlyReadCommitted), LoadQuery(database, &ReadTransaction),
      byElement_(byElement) {
    QString sql = QString::fromLatin1(ServerSql::DriverRegistrations);
    // The added condition brings the ELEM_ID parameter with it, so Load sets that parameter only
    // when byElement_ is true and otherwise ignores its `element` argument.
    if (byElement)
        sql += QLatin1String(ServerSql::OfElement);
    LoadQuery.SetSQL(sql);
}

TDriverRegistrations TDriverRegistrationQuery::Load(quint64 objectId, TDateTime from, TDateTime to, int element) {
    // Runs on every way out, including the early return and an exception, and closes the query
    // before committing the transaction it reads in.
    const auto atEnd = qScopeGuard([this] {
        if (LoadQuery.Active())
            LoadQuery.Close();
        if (ReadTransaction.Active())
            ReadTransaction.Commit();
    });
    if (!ReadTransaction.Active())
        ReadTransaction.Start();
    LoadQuery.ParamByName(QStringLiteral("DATA_FROM")).SetAsDateTime(from);
    LoadQuery.ParamByName(QStringLiteral("DATA_TO")).SetAsDateTime(to);
    LoadQuery.ParamByName(QStringLiteral("OBJ_ID")).SetAsInt64(qint64(objectId));
    if (byElement_)
        LoadQuery.ParamByName(QStringLiteral("ELEM_ID")).SetAsInteger(element);
    TDriverRegistrations rows;
    // A query that does not open gives an empty list, the same result as a span without
    // registrations.
    if (!LoadQuery.Open())
        return rows;
    for (; !LoadQuery.Eof(); LoadQuery.Next()) {
        TDriverRegistration row;
        row.OBJ_TIME = LoadQuery.FieldByName(QStringLiteral("OBJ_TIME")).AsDateTime();
        row.OBJ_ID = quint64(LoadQuery.FieldByName(QStringLiteral("OBJ_ID")).AsInt64());
        row.EVENT_ID = LoadQuery.FieldByName(QStringLiteral("EVENT_ID")).AsInteger();
        row.SOURCE_ID = LoadQuery.FieldByName(QStringLiteral("SOURCE_ID")).AsInteger();
        row.ELEM_ID = LoadQuery.FieldByName(QStringLiteral("ELEM_ID")).AsInteger();
        row.X = LoadQuery.FieldByName(QStringLiteral("X")).AsFloat();
        row.Y = LoadQuery.FieldByName(QStringLiteral("Y")).AsFloat();
        rows.push_back(row);
    }
    SortRegistrations(rows);
    return rows;
}
