/*
 * Turns a procedure name into an ordinary parameterised statement. Preparing reads the input
 * parameter names in a short read-only transaction of its own, builds the call text with one
 * marker for each, and leaves the rest to the base class, so the name has to be set first.
 */
#include "platform/db/DbStoredProc.h"

#include "platform/db/DbTransaction.h"

void DbStoredProc::SetStoredProcName(const QString &name) {
    name_ = name.trimmed().toUpper();
    // Drops the statement prepared for the previous name, because Prepare() returns early while
    // one exists.
    SetSQL({});
}

bool DbStoredProc::Prepare() {
    if (Prepared())
        return true;
    DbTransaction lookup(Connection(), DbIsolation::ReadOnlyReadCommitted);
    DbQuery inputs(Connection(), &lookup);
    inputs.OnError = [this](DbComponent &, const DbError &error, bool &raise) {
        raise = false;
        Fail(error);
    };
    inputs.SetSQL(QStringLiteral("select trim(RDB$PARAMETER_NAME) from RDB$PROCEDURE_PARAMETERS "
                                 "where RDB$PROCEDURE_NAME = :NAME and RDB$PARAMETER_TYPE = 0 "
                                 "order by RDB$PARAMETER_NUMBER"));
    inputs.ParamByName(QStringLiteral("NAME")).SetAsString(name_);
    QStringList markers;
    if (!inputs.Open())
        return false;
    // Names A and B give "execute procedure P(:A, :B)".
    for (; !inputs.Eof(); inputs.Next())
        markers.append(u':' + inputs.Field(0).AsString());
    lookup.Commit();

    const QString call = QStringLiteral("execute procedure %1").arg(name_);
    SetSQL(markers.isEmpty() ? call : call + u'(' + markers.join(QStringLiteral(", ")) + u')');
    return DbQuery::Prepare();
}
