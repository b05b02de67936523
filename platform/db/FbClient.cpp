/*
 * Wraps the client library's status handling and date format for the rest of the database layer. A
 * Status is passed to client calls, asked whether they failed, and then turned into a DbError with
 * codes and readable messages. The timestamp helpers convert between TDateTime and the day and
 * time counts of the ISC format.
 */
#include "platform/db/FbClient.h"

#include <QStringList>

namespace FbClient {

// ISC dates count days from 1858-11-17, the modified Julian day 0.
constexpr qint64 ModifiedJulianOffset = 2400001;
// One ISC time unit is a tenth of a millisecond, so a second is 10000 units.
constexpr qint64 IscTimeUnitsPerMSec = 10;

Firebird::IMaster *Master() {
    static Firebird::IMaster *master = Firebird::fb_get_master_interface();
    return master;
}

Firebird::IUtil *Util() { return Master()->getUtilInterface(); }

// The wrapper is built over status_, which therefore has to be declared before it in the class.
Status::Status() : status_(Master()->getStatus()), wrapper_(status_) {}

Status::~Status() { status_->dispose(); }

bool Status::Failed() const {
    // Warnings alone do not count as failure. The cast is needed because getState() is not const.
    return (const_cast<Firebird::CheckStatusWrapper &>(wrapper_).getState() &
            Firebird::IStatus::STATE_ERRORS) != 0;
}

void Status::SetNetworkError() {
    static const char host[] = "";
    const ISC_STATUS vector[] = {isc_arg_gds, isc_network_error, isc_arg_string, reinterpret_cast<ISC_STATUS>(host),
                                 isc_arg_end};
    wrapper_.setErrors(vector);
}

DbError Status::Error(const QString &sql) const {
    DbError error;
    const ISC_STATUS *vector = const_cast<Firebird::CheckStatusWrapper &>(wrapper_).getErrors();
    // The vector is a run of type and value pairs up to isc_arg_end; the codes are the values that
    // follow isc_arg_gds.
    for (const ISC_STATUS *p = vector; *p != isc_arg_end;) {
        const ISC_STATUS type = *p++;
        if (type == isc_arg_gds)
            error.ErrorCodes.append(static_cast<qint32>(*p));
        // A counted string takes two slots, length and pointer; other arguments take one.
        p += type == isc_arg_cstring ? 2 : 1;
    }
    error.ErrorCode = error.ErrorCodes.value(0);

    char line[1024];
    const ISC_STATUS *cursor = vector;
    // Each call yields one message line and moves the cursor on, until it returns 0.
    while (fb_interpret(line, sizeof line, &cursor) > 0)
        error.ErrorMessage.append(QString::fromUtf8(line));

    error.SQLCode = isc_sqlcode(vector);
    isc_sql_interprete(static_cast<short>(error.SQLCode), line, sizeof line);
    error.SQLMessage.append(QString::fromUtf8(line));
    if (!sql.isEmpty())
        error.SQL = sql.split(u'\n');
    return error;
}

DbError LayerError(const QString &message, const QString &sql) {
    DbError error;
    error.ErrorMessage.append(message);
    if (!sql.isEmpty())
        error.SQL = sql.split(u'\n');
    return error;
}

ISC_TIMESTAMP ToTimestamp(TDateTime value) {
    const QDate date = DateOf(value);
    const QTime time = TimeOf(value);
    ISC_TIMESTAMP stamp;
    // 2000-01-01 is Julian day 2451545, which gives 51544.
    stamp.timestamp_date = static_cast<ISC_DATE>(date.toJulianDay() - ModifiedJulianOffset);
    stamp.timestamp_time = static_cast<ISC_TIME>(time.msecsSinceStartOfDay() * IscTimeUnitsPerMSec);
    return stamp;
}

TDateTime FromTimestamp(ISC_DATE date, ISC_TIME time) {
    // The integer division drops parts of a millisecond: 12345 units become 1234 ms.
    return EncodeDateTime(QDate::fromJulianDay(date + ModifiedJulianOffset),
                          QTime::fromMSecsSinceStartOfDay(static_cast<int>(time / IscTimeUnitsPerMSec)));
}

} // namespace FbClient
