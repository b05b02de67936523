/*
 * Reads one object's waybill rows from the server and keeps at most three of them as numbered
 * shifts. ReadObjectShifts only offers rows, so its caller has to call BeginObject before it and
 * EndObject after it; otherwise rows of two objects mix or the numbering stands still.
 */
#include "workstation/reports/shifts/ShiftRows.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "platform/debuglog/DebugLog.h"
#include "workstation/core/ServerSql.h"

namespace {

// What the server expects for every dispatcher and object.
constexpr int ShiftsGroupArgument = 166;

} // namespace

void TObjectShifts::BeginObject(quint64 objectId) {
    objectId_ = objectId;
    Smens.clear();
}

bool TObjectShifts::Offer(const TWaybillRow &row) {
    const int next = int(Smens.size()) + 1;
    // With one row taken, next is 2 and any row fits. With two, next is 3 and only a row ending
    // before it starts fits. With three, next is 4 and nothing does.
    const bool taken = next < MaxShifts || (next == MaxShifts && row.TOTIME < row.FROMTIME);
    if (!taken)
        return false;
    // N moves on only in EndObject, so all shifts of one object carry the same number.
    Smens.push_back({objectId_, next, row.VODITEL, row.RUN, row.WORKT, row.FUEL, row.FROMTIME, row.TOTIME, N,
                     row.OBORUD});
    return true;
}

void TObjectShifts::EndObject() {
    // An object without shifts uses no number, so the printed numbers have no gap.
    if (!Smens.empty())
        ++N;
}

bool ReadObjectShifts(DbConnection &connection, quint64 objectId, TDateTime from, TDateTime to,
                      TObjectShifts &shifts) {
    DbTransaction transaction(&connection, DbIsolation::ReadOnlyReadCommitted);
    DbQuery query(&connection, &transaction);
    bool read = true;
    try {
        query.SetSQL(QString::fromLatin1(ServerSql::Shifts));
        query.ParamByName(QStringLiteral("OBJ_ID")).SetAsInt64(qint64(objectId));
        query.ParamByName(QStringLiteral("FROMTIME")).SetAsDateTime(from);
        query.ParamByName(QStringLiteral("TOTIME")).SetAsDateTime(to);
        query.ParamByName(QStringLiteral("GR_ID")).SetAsInteger(ShiftsGroupArgument);
        read = query.Open();
        while (read && !query.Eof()) {
            TWaybillRow row;
            row.VODITEL = query.FieldByName(QStringLiteral("VODITEL")).AsString();
            row.RUN = query.FieldByName(QStringLiteral("RUN")).AsFloat();
            row.WORKT = query.FieldByName(QStringLiteral("WORKT")).AsFloat();
            row.FUEL = query.FieldByName(QStringLiteral("FUEL")).AsFloat();
            row.FROMTIME = query.FieldByName(QStringLiteral("FROMTIME")).AsDateTime();
            row.TOTIME = query.FieldByName(QStringLiteral("TOTIME")).AsDateTime();
            row.OBORUD = query.FieldByName(QStringLiteral("OBORUD")).AsFloat();
            // The answer is ignored on purpose of the rule for the third shift: after a refused
            // row, a later one may still cross midnight.
            shifts.Offer(row);
            // A false here means failure and becomes the result; the normal end of the rows is
            // told by Eof.
            read = query.Next();
        }
    } catch (const EDbError &error) {
        DebugLog(QStringLiteral("Shifts of %1: %2").arg(objectId).arg(QString::fromUtf8(error.what())));
        read = false;
    }
    query.Close();
    // The commit also follows a failed read, if the transaction is still active. A failed commit
    // gives false too, though the rows stay in shifts.
    if (transaction.Active() && !transaction.Commit())
        read = false;
    return read;
}
