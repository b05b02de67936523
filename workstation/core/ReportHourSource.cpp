/*
 * Brings a report its track rows from the server and remembers, for the length of one report,
 * which hours it has stored. The database source works object by object: BeginObject starts the
 * transaction and prepares the query, FetchHours reads a range of hours, and EndObject commits.
 * Failed database calls return false, so watches on the components' error events keep the details
 * in lastError_, from which Check throws.
 */
#include "workstation/core/ReportHourSource.h"

#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/TrackRow.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <limits>

void TReportHourSource::FetchHours(qint64 firstHour, qint64 lastHour, std::vector<TTrackCacheRec> &records) {
    records.clear();
    std::vector<TTrackCacheRec> hour;
    for (qint64 h = firstHour; h <= lastHour; ++h) {
        // The buffer is reused, so FetchHour must replace its contents; appending would repeat the
        // rows of earlier hours.
        FetchHour(h, hour);
        records.insert(records.end(), hour.begin(), hour.end());
    }
}

TReportHourSource::TReportScope::TReportScope(TReportHourSource &source) : source_(source) {
    source_.stored_.emplace();
}

TReportHourSource::TReportScope::~TReportScope() {
    source_.stored_.reset();
}

TReportHourFiles TReportHourSource::HourFiles(const QString &objectFolder, bool ignoreCache) {
    // The first request for a folder creates its empty entry. Map elements keep their address as
    // others are added, so the pointer holds until the report's scope ends.
    return {objectFolder, ignoreCache, stored_ ? &(*stored_)[objectFolder] : nullptr};
}

TDbReportHourSource::TErrorWatch::TErrorWatch(DbComponent &component, DbError &last)
    : component_(component), previous_(component.OnError) {
    component_.OnError = [previous = previous_, &last](DbComponent &sender, const DbError &error,
                                                       bool &raise) {
        if (previous)
            previous(sender, error, raise);
        last = error;
    };
}

TDbReportHourSource::TErrorWatch::~TErrorWatch() {
    component_.OnError = previous_;
}

TDbReportHourSource::TDbReportHourSource(DbQuery &trackQuery, DbTransaction &transaction)
    : query_(trackQuery), transaction_(transaction) {}

TDbReportHourSource::~TDbReportHourSource() {
    StopWatching();
}

void TDbReportHourSource::BeginObject(quint64 objectId) {
    // Watches left from an object that was not ended must go first, or the new ones would be
    // stacked on them.
    StopWatching();
    lastError_ = {};
    // The watches precede Start and Prepare, so that errors of these calls are caught too.
    watches_.push_back(std::make_unique<TErrorWatch>(query_, lastError_));
    watches_.push_back(std::make_unique<TErrorWatch>(transaction_, lastError_));
    Check(transaction_.Start());
    Check(query_.Prepare());
    query_.ParamByName(QStringLiteral("GR_ID")).SetAsInt64(qint64(objectId));
}

void TDbReportHourSource::FetchHour(qint64 hourIndex, std::vector<TTrackCacheRec> &records) {
    FetchHours(hourIndex, hourIndex, records);
}

// A whole period is one request: a round trip per hour cost more than the
// rows themselves.
int TDbReportHourSource::HoursPerRequest() const { return std::numeric_limits<int>::max(); }

void TDbReportHourSource::FetchHours(qint64 firstHour, qint64 lastHour, std::vector<TTrackCacheRec> &records) {
    records.clear();
    query_.ParamByName(QStringLiteral("FROMTIME")).SetAsDateTime(HourStartOf(firstHour));
    // The upper limit is the start of the hour after the last: hours 10 to 12 ask from 10:00 to
    // 13:00.
    query_.ParamByName(QStringLiteral("TOTIME")).SetAsDateTime(HourStartOf(lastHour + 1));
    // The cursor's own callback (the window's breath) goes on beside the hour reached.
    const std::function<void(DbQuery &)> previous = query_.OnCallback;
    // Runs on a throw as well; otherwise the query would keep a callback that refers to the
    // caller's `records`.
    const auto restore = qScopeGuard([this, previous] { query_.OnCallback = previous; });
    query_.OnCallback = [this, previous, &records](DbQuery &query) {
        if (OnHourReached && !records.empty())
            OnHourReached(HourIndexOf(records.back().REG_TIME));
        if (previous)
            previous(query);
    };
    Check(query_.Open());
    while (!query_.Eof()) {
        records.push_back(TrackRowRecord(query_));
        // A failed step throws here, so rows read so far do not pass for the whole range.
        Check(query_.Next());
    }
    query_.Close();
}

void TDbReportHourSource::EndObject() {
    query_.Close();
    // A transaction that is not active has nothing to commit and counts as done.
    const bool committed = !transaction_.Active() || transaction_.Commit();
    const DbError error = lastError_;
    // The components get their own events back before a failed commit is thrown.
    StopWatching();
    if (!committed)
        Throw(error);
}

// The watches go in the reverse order of their making, so each component
// gets back the very event it had.
void TDbReportHourSource::StopWatching() {
    while (!watches_.empty())
        watches_.pop_back();
}

void TDbReportHourSource::Check(bool ok) {
    if (!ok)
        Throw(lastError_);
}

void TDbReportHourSource::Throw(DbError error) {
    // A call may fail without an error event having left a message; the exception still needs a
    // text.
    if (error.ErrorMessage.isEmpty())
        error.ErrorMessage << QCoreApplication::translate("TDbReportHourSource",
                                                          "The server did not give the track of the object.");
    throw EDbError(error);
}
