#pragma once

#include "platform/db/ServiceSettings.h"
#include "platform/threads/WorkerThread.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackAnalysis.h"
#include "workstation/core/TrackRecords.h"

#include <functional>
#include <memory>

class TTrackHourQuery;

// Where loaders find the server and the hour cache.
struct TTrackSource {
    QString DatabaseName;
    DbAccount Account;
    QString CacheRoot; // <user folder>/RoutesCash6
};

// The loaders' "now", UTC. Tests pin it.
using TUtcClock = std::function<TDateTime()>;

// A load's progress as the main window gets it, always on the main thread:
// percent 0 at the start, 1 to 100 as whole tenths of the hours are reached,
// 101 when the points and events are in the path, 102 at the end. The box is
// the path's extent (min above max while it has none).
using TTrackProgressEvent = std::function<void(quint32 pathId, const QString &status, const QString &result,
                                               float percent, const TTrackBox &box)>;

// Loads one requested path hour by hour, each hour from its cache file when
// that may be trusted and from the server otherwise, storing the hours that
// have ended; then analyses the points. The thread fills a path of its own
// and hands points, events and summary to the requested path on the main
// thread, so the path is only ever written there. It frees itself when it
// ends; keep a QPointer to know whether it still runs.
class TSQLThread : public TWorkerThread {
    Q_OBJECT

public:
    static constexpr int MaxAttempts = 30;

    // Built on the main thread; reads the path's request fields and the
    // settings of the path's object here. objects is the map window's object
    // map (not owned): the loader keeps only the identifier and looks the
    // record up again on the main thread, so a reload of the object list may
    // remove it meanwhile. The period is UTC.
    TSQLThread(std::shared_ptr<TTrackContainer> path, TSMovePointSet *objects, quint32 pathId,
               const TTrackSource &source, TDateTime periodFrom, TDateTime periodTo, bool heightOption,
               QObject *parent = nullptr);
    ~TSQLThread() override;

    // Set before the thread starts.
    TTrackProgressEvent OnProgress;
    // The wait after a failed attempt: 5 s unless changed before the start.
    void SetRetryPause(int ms) { retryPause_ = ms; }
    // Tells which hours have ended and may be stored; set before the start.
    void SetClock(TUtcClock nowUtc) { nowUtc_ = std::move(nowUtc); }

    // Main thread: from now on no callback runs and neither the path nor the
    // object map is touched; the thread stops at its next row or hour and
    // ends on its own.
    void Detach();

    int HourCount() const { return hourCount_; }

protected:
    void Execute() override;

private:
    // The attempts over the hours; false when the last one failed.
    bool LoadHours();
    // One pass from the hour where the last one stopped; false on a failure.
    bool LoadRemainingHours(TTrackHourQuery &query);
    bool ReadHourCache(const QString &file, qint64 hour);
    // False when stopped before the hour's end: then nothing of it is kept.
    bool LoadHourFromServer(TTrackHourQuery &query, const QString &file, qint64 hour, bool store);
    void ReportHourDone();
    void Log(const QString &text) const;

    // Run on the main thread.
    void BeginOnPath();
    void HandOverToPath(bool complete);
    void EndOnPath();
    void Notify(float percent);

    // Touched on the main thread only.
    std::shared_ptr<TTrackContainer> path_;
    TSMovePointSet *objects_;
    bool detached_ = false;

    // Fixed at construction.
    const quint32 pathId_;
    const TTrackSource source_;
    const quint64 objectId_;
    const TDateTime periodFrom_;
    const TDateTime periodTo_;
    const bool refreshCache_;
    const qint64 firstHour_;
    const int hourCount_;
    const QString folder_;
    int retryPause_ = 5000;
    TUtcClock nowUtc_ = NowUTC;

    // The loader's own state; the main thread reads it only while the loader
    // waits in a hand-over.
    TTrackContainer work_;
    TPathPointsBuilder builder_;
    TTrackAnalysis analysis_;
    std::vector<TTrackCacheRec> records_;
    int hourIndex_ = 0;
    int lastTenth_ = 0;
    int unwrittenHours_ = 0;
    QString status_;
    QString result_;
};
