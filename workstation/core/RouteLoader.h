#pragma once

#include "platform/threads/WorkerThread.h"
#include "workstation/core/SqlThread.h"

#include <QDate>
#include <QStringList>

#include <atomic>
#include <functional>
#include <utility>

// Pauses between the pre-loader's steps, so that a pass over many objects
// and days spreads its load on the server.
struct TRouteLoaderPauses {
    int AfterQueryMs = 100;
    int AfterHourMs = 20;
    int AfterObjectMs = 20;
};

// Fills the hour cache in the background: for every object the main window
// lists, every hour file of the last LoadDepth whole local days that is not
// on disk yet. Runs at idle priority, shows and reports nothing, stops at its
// next step when terminated, and frees itself when it ends.
class TRouteLoader : public TWorkerThread {
    Q_OBJECT

public:
    TRouteLoader(const TTrackSource &source, int loadDepth, QObject *parent = nullptr);
    ~TRouteLoader() override;

    // Called once on the main thread at the start: fills the list with the
    // object identifiers as decimal texts. Set before Start().
    std::function<void(QStringList &objectIds)> OnFillObjects;
    void SetPauses(const TRouteLoaderPauses &pauses) { pauses_ = pauses; }
    // Tells today's local date; set before Start().
    void SetClock(TUtcClock nowUtc) { nowUtc_ = std::move(nowUtc); }

    void Start() { start(QThread::IdlePriority); }

    // The UTC hours [first, end) of the `days` whole local days before the
    // local day `today`.
    static std::pair<qint64, qint64> PreloadHours(const QDate &today, int days);

    // Hours fetched but not stored in the cache so far (any thread).
    int UnwrittenHours() const { return unwrittenHours_; }

protected:
    void Execute() override;

private:
    void LoadObject(TTrackHourQuery &query, quint64 objectId, qint64 firstHour, qint64 endHour);

    const TTrackSource source_;
    const int loadDepth_;
    TRouteLoaderPauses pauses_;
    TUtcClock nowUtc_ = NowUTC;
    std::vector<TTrackCacheRec> records_;
    std::atomic<int> unwrittenHours_{0};
};
