/*
 * Loads the hours of a path on a worker thread, turns their records into points, analyses them and
 * delivers the result. Execute sets the order: BeginOnPath clears the path, LoadHours gathers the
 * hours, the analysis fills work_, then HandOverToPath and EndOnPath deliver it. The steps that
 * touch the requested path run on the main thread and first check detached_, since Detach drops
 * the path. hourIndex_ outlives a failed attempt, so a retry continues instead of starting over.
 */
#include "workstation/core/SqlThread.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/folders/DataFolders.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/core/TrackHourQuery.h"

#include <algorithm>

namespace {

// The hours from the one that holds the period's start to the one after the
// hour that holds its end: that last hour adds no point, but it is asked and
// stored like the others.
int HourCountOf(TDateTime from, TDateTime to) {
    // A period from 10:20 to 12:40 gives 12 + 1 - 10 + 1 = 4 hours: 10, 11, 12 and 13. A period
    // whose end lies well before its start gives 0 instead of a negative count.
    return int(std::max<qint64>(0, HourIndexOf(to) + 1 - HourIndexOf(from) + 1));
}

// Looks the record up without creating one.
TSMovePoint *ObjectIn(TSMovePointSet *objects, quint64 id) {
    if (!objects)
        return nullptr;
    const auto found = objects->find(id);
    return found != objects->end() ? &found->second : nullptr;
}

} // namespace

// The parameter path is already moved from, so the settings are read through path_. Members are
// initialised in declaration order: objectId_ and hourCount_ must stay declared before folder_,
// builder_ and analysis_, which use them.
TSQLThread::TSQLThread(std::shared_ptr<TTrackContainer> path, TSMovePointSet *objects, quint32 pathId,
                       const TTrackSource &source, TDateTime periodFrom, TDateTime periodTo, bool heightOption,
                       QObject *parent)
    : TWorkerThread(parent), path_(std::move(path)), objects_(objects), pathId_(pathId), source_(source),
      objectId_(path_->ObjectId), periodFrom_(periodFrom), periodTo_(periodTo), refreshCache_(path_->RefreshCache),
      firstHour_(HourIndexOf(periodFrom)), hourCount_(HourCountOf(periodFrom, periodTo)),
      folder_(HourCacheFolder(source.CacheRoot, objectId_)),
      builder_(periodFrom, periodTo, TTrackSlots::Of(*path_), hourCount_),
      analysis_(ObjectIn(objects, objectId_), heightOption) {
    // The request settings are copied here so that the worker can use them without touching the
    // shared path.
    work_.ObjectId = path_->ObjectId;
    work_.CheckVoltage = path_->CheckVoltage;
    work_.AnalogCount = path_->AnalogCount;
    work_.AnalogColumns = path_->AnalogColumns;
    work_.DigitalCount = path_->DigitalCount;
    work_.DigitalBits = path_->DigitalBits;
    work_.DigSensors = path_->DigSensors;
    ForceDirectories(folder_);
    SetFreeOnTerminate(true);
}

TSQLThread::~TSQLThread() {
    // Execute works on the members, so they must not be destroyed before the thread has ended.
    if (isRunning()) {
        Terminate();
        WaitFor();
    }
}

void TSQLThread::Detach() {
    // Callbacks that run after this see the flag and return before they use path_, which is null
    // from here on.
    detached_ = true;
    path_.reset();
    objects_ = nullptr;
    OnProgress = nullptr;
    Terminate();
}

void TSQLThread::Execute() {
    status_ = QStringLiteral("Start.");
    try {
        if (!Synchronize([this] { BeginOnPath(); }))
            return;
    } catch (const std::exception &) {
        return; // a load whose start the main window refused does not connect
    }
    Log(QStringLiteral("открытие базы"));
    const bool complete = LoadHours();
    // LoadHours also returns true after a stop, so its result alone does not show that the hours
    // are complete. When the attempts run out, the points gathered so far are still analysed and
    // handed over.
    if (Terminated())
        return;

    Log(QStringLiteral("Старт расчета"));
    work_.Points = builder_.TakePoints();
    analysis_.Analyse(work_, periodFrom_, periodTo_);
    try {
        if (!Synchronize([this, complete] { HandOverToPath(complete); }))
            return;
        Pause(50);
        Synchronize([this] { EndOnPath(); });
    } catch (const std::exception &) {
        // The main window's handler failed; the path already has its points.
    }
}

bool TSQLThread::LoadHours() {
    TTrackHourQuery query(source_.DatabaseName, source_.Account);
    for (int attempt = 1; attempt <= MaxAttempts; ++attempt) {
        try {
            query.Open();
            Log(QStringLiteral("База открыта, попытка %1").arg(attempt));
            // A failed pass returns false instead of throwing, so the query is closed before the
            // pause and opened anew by the next attempt.
            const bool passed = LoadRemainingHours(query);
            query.Close();
            Log(QStringLiteral("Transaction->Commit"));
            if (passed) {
                result_ = QStringLiteral("!");
                return true;
            }
        } catch (const std::exception &error) {
            result_ = QStringLiteral("Error!");
            Log(QStringLiteral("Error2=") + QString::fromUtf8(error.what()));
        }
        // The pause also follows the last attempt: 30 failures at 5 s add 150 s of waiting.
        if (!Pause(retryPause_))
            return false;
    }
    return false;
}

// A failed pass leaves hourIndex_ at the hour that failed, whose rows were
// not kept: the next pass starts there, so no hour is loaded twice or missed.
bool TSQLThread::LoadRemainingHours(TTrackHourQuery &query) {
    // An hour may be stored when it began more than one hour ago. At 14:30 the limit is 13:30, so
    // the hour from 13:00 is stored and the one from 14:00 is not. The limit is taken once per
    // pass.
    const TDateTime storeLimit = nowUtc_() - OneHour;
    try {
        for (; hourIndex_ < hourCount_; ++hourIndex_) {
            if (Terminated())
                return true;
            const qint64 hour = firstHour_ + hourIndex_;
            Log(QStringLiteral("Текущий Час: %1").arg(hourIndex_ + 1));
            const QString file = HourFilePath(folder_, hour);
            // The server is asked only when the cache gives nothing. False from the server load
            // means a stop, not a failure, so true is returned and no retry follows.
            if (!ReadHourCache(file, hour) &&
                !LoadHourFromServer(query, file, hour, HourStartOf(hour) < storeLimit))
                return true;
            ReportHourDone();
            Log(QStringLiteral("конец периода"));
        }
        return true;
    } catch (const std::exception &error) {
        result_ = QStringLiteral("Error!");
        Log(QStringLiteral("Error1=") + QString::fromUtf8(error.what()));
        return false;
    }
}

bool TSQLThread::ReadHourCache(const QString &file, qint64 hour) {
    // A refresh skips only the reading; the hours fetched instead are still stored once they have
    // ended.
    return !refreshCache_ && builder_.ReadCachedHour(file, hour);
}

bool TSQLThread::LoadHourFromServer(TTrackHourQuery &query, const QString &file, qint64 hour, bool store) {
    Log(QStringLiteral("Cursor->Execute"));
    if (!query.FetchHour(objectId_, hour, records_, [this] { return Terminated(); }))
        return false;
    Log(QStringLiteral("Cursor->Active=false"));
    // Reached only with the whole hour fetched. Adding rows earlier would double them when a retry
    // asks for the hour again.
    builder_.AddHour(records_, hour);
    // A cache file that cannot be written is counted but does not fail the load.
    if (store && !StoreHourFile(file, records_))
        ++unwrittenHours_;
    return true;
}

// The path's bar follows every hour; the main window hears of each whole
// tenth only.
void TSQLThread::ReportHourDone() {
    // Called only inside the hour loop, so hourCount_ is at least 1. With 4 hours the values are
    // 25, 50, 75 and 100, and each reaches a new tenth: 2, 5, 7 and 10.
    const float percent = float(hourIndex_ + 1) * 100.0f / float(hourCount_);
    const int rounded = int(percent + 0.5f);
    try {
        if (rounded / 10 > lastTenth_) {
            lastTenth_ = rounded / 10;
            Synchronize([this, percent, rounded] {
                if (detached_)
                    return;
                path_->Percent = rounded;
                Notify(percent);
            });
        } else {
            Queue(
                [this, rounded] {
                    // A queued update may run late; without the check of the state it could
                    // overwrite the percentage set by HandOverToPath or EndOnPath.
                    if (!detached_ && path_->LoadState == TTrackLoadState::Loading)
                        path_->Percent = rounded;
                },
                this);
        }
    } catch (const std::exception &) {
        // A failing progress handler does not stop the load.
    }
}

void TSQLThread::Log(const QString &text) const { DebugLog(QLatin1Char(' ') + text); }

void TSQLThread::BeginOnPath() {
    if (detached_)
        return;
    TTrackContainer &path = *path_;
    path.Points.clear();
    path.Events.clear();
    path.AvgSpeed = path.DistanceKm = path.MaxSpeed = path.LastFuel = 0;
    path.LoadFailed = false;
    path.LoadState = TTrackLoadState::Loading;
    path.Percent = 0;
    Notify(0);
}

void TSQLThread::HandOverToPath(bool complete) {
    if (detached_)
        return;
    TTrackContainer &path = *path_;
    path.Points = std::move(work_.Points);
    path.Events = std::move(work_.Events);
    path.DigSensors = work_.DigSensors;
    path.AvgSpeed = work_.AvgSpeed;
    path.DistanceKm = work_.DistanceKm;
    path.MaxSpeed = work_.MaxSpeed;
    path.LastFuel = work_.LastFuel;
    // A path can be Ready and failed at once: it then holds only the hours loaded before the
    // attempts ran out.
    path.LoadFailed = !complete;
    path.UnwrittenHours = unwrittenHours_;
    TSMovePoint *object = ObjectIn(objects_, objectId_);
    // The object's last time only moves forward, so loading an old period does not set it back.
    if (object && !path.Points.empty())
        object->LastTime = std::max(object->LastTime, UTCToLocal(path.Points.back().REG_TIME));
    // Percentage and state are set before the call, so the handler already sees a finished path.
    path.Percent = 100;
    path.LoadState = TTrackLoadState::Ready;
    Notify(101);
}

void TSQLThread::EndOnPath() {
    if (detached_)
        return;
    path_->Percent = 0;
    Notify(102);
    // Releases whatever the handler holds, as this was the last report.
    OnProgress = nullptr;
}

void TSQLThread::Notify(float percent) {
    // A copy: the handler may detach this loader, which empties OnProgress.
    const TTrackProgressEvent handler = OnProgress;
    // Calling an empty std::function throws, and OnProgress is optional.
    if (handler)
        handler(pathId_, status_, result_, percent, analysis_.Box());
}
