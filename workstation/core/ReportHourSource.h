#pragma once

#include "platform/db/DbComponent.h"
#include "workstation/core/ReportHourFiles.h"
#include "workstation/core/TrackCacheRecord.h"

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class DbQuery;
class DbTransaction;

// Where a report's hours come from when the hour cache has not got them:
// one object at a time, one UTC hour or a run of hours per request.
// Failures are thrown.
class TReportHourSource {
public:
    virtual ~TReportHourSource() = default;

    virtual void BeginObject(quint64 objectId) = 0;
    // The server's rows of the hour as cache records, in the server's order.
    virtual void FetchHour(qint64 hourIndex, std::vector<TTrackCacheRec> &records) = 0;
    // The rows of the hours from firstHour to lastHour, in the server's
    // order: here one request per hour; a source that can ask for the run at
    // once does so.
    virtual void FetchHours(qint64 firstHour, qint64 lastHour, std::vector<TTrackCacheRec> &records);
    // The longest run the loader asks for at once. A source asked hour by
    // hour lets a stop end the object after any hour.
    virtual int HoursPerRequest() const { return 1; }
    // Also called after a failure; it must then leave things usable for the
    // next report.
    virtual void EndObject() = 0;

    // Told now and then, while the rows of a long request arrive in time
    // order, the hour they have reached, so that progress shows meanwhile.
    std::function<void(qint64 hourIndex)> OnHourReached;

    // One report over the source, from the start of its build to its end.
    // A report that ignores the cache reads back the hour files it stored
    // itself, and no others: a period next to one it loaded, or the search
    // for the fixes around it, does not ask an hour twice. The report's
    // hours are kept in memory by the source, which serves one report at a
    // time, on the thread that builds it; loads outside a report read back
    // none.
    class TReportScope {
    public:
        explicit TReportScope(TReportHourSource &source);
        ~TReportScope();
        TReportScope(const TReportScope &) = delete;
        TReportScope &operator=(const TReportScope &) = delete;

    private:
        TReportHourSource &source_;
    };

    // An object's hour files as the report under way may take them.
    TReportHourFiles HourFiles(const QString &objectFolder, bool ignoreCache);

private:
    // The hours the report under way stored, by object folder.
    std::optional<std::map<QString, TStoredHours>> stored_;
};

// The program's source: the data module's track cursor and read transaction,
// on the main thread. The transaction is started when it is not active and
// committed after the object. A failure that the components' error event
// turned into a quiet false is thrown as EDbError all the same, so a report
// never takes a cut hour for a whole one.
class TDbReportHourSource : public TReportHourSource {
public:
    TDbReportHourSource(DbQuery &trackQuery, DbTransaction &transaction);
    ~TDbReportHourSource() override;
    TDbReportHourSource(const TDbReportHourSource &) = delete;
    TDbReportHourSource &operator=(const TDbReportHourSource &) = delete;

    void BeginObject(quint64 objectId) override;
    void FetchHour(qint64 hourIndex, std::vector<TTrackCacheRec> &records) override;
    // One request for the whole run.
    void FetchHours(qint64 firstHour, qint64 lastHour, std::vector<TTrackCacheRec> &records) override;
    int HoursPerRequest() const override;
    void EndObject() override;

private:
    // Keeps the last error of a component while an object is loaded, after
    // the component's own error event has seen it.
    class TErrorWatch {
    public:
        TErrorWatch(DbComponent &component, DbError &last);
        ~TErrorWatch();
        TErrorWatch(const TErrorWatch &) = delete;
        TErrorWatch &operator=(const TErrorWatch &) = delete;

    private:
        DbComponent &component_;
        DbComponent::ErrorEvent previous_;
    };

    void Check(bool ok);
    [[noreturn]] static void Throw(DbError error);
    void StopWatching();

    DbQuery &query_;
    DbTransaction &transaction_;
    DbError lastError_;
    std::vector<std::unique_ptr<TErrorWatch>> watches_;
};
