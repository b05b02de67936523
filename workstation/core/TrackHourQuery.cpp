/*
 * Reads one object's track rows for one hour at a time through a single cursor and turns each row
 * into a cache record. Open must come before FetchHour, which only binds new parameters and
 * reopens the prepared cursor; Close ends the transaction shared by the fetches in between.
 */
#include "workstation/core/TrackHourQuery.h"

#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ServerSql.h"
#include "workstation/core/TrackRow.h"

TTrackHourQuery::TTrackHourQuery(const QString &databaseName, const DbAccount &account) {
    connection_.SetDatabaseName(databaseName);
    connection_.SetUserName(account.User);
    connection_.SetPassword(account.Password);
    connection_.SetLoginPrompt(false);
    cursor_.SetSQL(QString::fromLatin1(ServerSql::TrackOfLoader));
}

void TTrackHourQuery::Open() {
    if (connection_.Connected())
        connection_.Disconnect();
    connection_.Connect();
    transaction_.Start();
    cursor_.Prepare();
}

void TTrackHourQuery::Close() {
    cursor_.Close();
    if (transaction_.Active())
        transaction_.Commit();
    connection_.Disconnect();
}

bool TTrackHourQuery::FetchHour(quint64 objectId, qint64 hourIndex, std::vector<TTrackCacheRec> &records,
                                const std::function<bool()> &stopped) {
    records.clear();
    cursor_.ParamByName(QStringLiteral("OBJID")).SetAsInt64(qint64(objectId));
    // The end of hour n is computed as the start of hour n + 1, so neighbouring fetches meet
    // without a gap.
    cursor_.ParamByName(QStringLiteral("FROM")).SetAsDateTime(HourStartOf(hourIndex));
    cursor_.ParamByName(QStringLiteral("TO")).SetAsDateTime(HourStartOf(hourIndex + 1));
    cursor_.Open();
    for (; !cursor_.Eof(); cursor_.Next()) {
        if (stopped()) {
            // An early exit closes the cursor too, so the next FetchHour can bind and open it
            // again.
            cursor_.Close();
            return false;
        }
        records.push_back(TrackRowRecord(cursor_));
    }
    cursor_.Close();
    return true;
}
