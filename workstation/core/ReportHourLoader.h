#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ReportStatus.h"
#include "workstation/core/TrackCacheRecord.h"
#include "workstation/core/TrackRecords.h"

#include <QCoreApplication>
#include <QString>

#include <functional>

class TPathPointsBuilder;
class TServerHourRun;
class TReportHourSource;

// The two usual ways of reporting the hours: the trips reports announce the
// object once and then prepare the report hour by hour; the loading reports
// name the object at every hour.
enum class THourStatusTexts { Trips, Loading };

// The status texts a report shows while an object's hours load. Both are
// given the object's announcement ("Loading the data of object: 'name'").
struct TReportHourTexts {
    TReportHourTexts() = default;
    TReportHourTexts(THourStatusTexts preset); // NOLINT: the presets stand for their texts

    // The text of -1 before the hours; none sends no -1.
    std::function<QString(const QString &objectText)> Start;
    // The text of each hour (its UTC start given), asked anew hour by hour.
    std::function<QString(TDateTime hourStart, const QString &objectText)> Hour;
};

// One object's period as a report asks for it.
struct TReportHourRequest {
    quint64 ObjectId = 0;
    QString MapLabel;
    TDateTime From = 0; // UTC; points at both ends are kept
    TDateTime To = 0;
    bool IgnoreCache = false; // ask the server for every hour; ended hours are still stored
    QString CacheRoot;        // <user folder>/RoutesCash6
    // Looks for the fixes around points whose loss of fix needs them
    // (WindowOpensBefore/After), for the passes that split a track into
    // stays and movements.
    bool FixesAround = false;
};

// Where the hour loop meets its caller: the clock, the status line, the
// message loop run after each hour, and the stop asked after it.
struct TReportHourHooks {
    std::function<TDateTime()> NowUtc = NowUTC;
    TStatusCallback Status;
    std::function<void()> Pump = [] { QCoreApplication::processEvents(); };
    std::function<bool()> Stopped = [] { return false; };
};

struct TReportHourResult {
    TTrackPointSet Points; // in load order
    TFixesAround Fixes;    // none where the points begin or end with a fix
    bool Stopped = false; // the report was stopped: it computes nothing for the object
};

// The hour loop of the reports: the hours from the one holding From to the
// one holding To, each from the hour cache or else from the server when it
// starts before an hour from now; hours that ended more than an hour ago are
// stored. After each hour the message loop runs once and a raised stop ends
// the loop. Errors of the source end the loop and are thrown on. Where the
// request asks for them and a loss of fix near the points' start or end
// needs them, the fixes next to them are looked for up to FixReachHours
// away (TFixSearch):
// from the hours the loop holds and the cache, and else in one request on
// each side.
class TReportHourLoader {
    Q_DECLARE_TR_FUNCTIONS(TReportHourLoader)

public:
    TReportHourLoader(TReportHourSource &source, TReportHourTexts texts, TReportHourHooks hooks = {});

    // pointSlots: the points' analog and digital slots, filled alike from the
    // cache and the server; none by default.
    TReportHourResult Load(const TReportHourRequest &request, const TTrackSlots &pointSlots = TTrackSlots{});

    // The hours that a period visits.
    static int HourCount(TDateTime from, TDateTime to);

    // A loss longer than this is a long stand: no drive through it could be told.
    static constexpr int FixReachHours = 24;

private:
    void Report(int code, const QString &text) const;
    // run: where the hours asked from the server last are kept.
    bool LoadHours(const TReportHourRequest &request, TPathPointsBuilder &builder, const QString &objectText,
                   TServerHourRun &run);
    void FindFixesAround(const TReportHourRequest &request, const TTrackPointSet &points,
                         const TServerHourRun &run, TReportHourResult &result);

    TReportHourSource &source_;
    TReportHourTexts texts_;
    TReportHourHooks hooks_;
};
