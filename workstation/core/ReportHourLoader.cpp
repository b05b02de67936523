#include "workstation/core/ReportHourLoader.h"

#include "platform/folders/DataFolders.h"
#include "workstation/core/FixSearch.h"
#include "workstation/core/FixWindow.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/HourFileWriter.h"
#include "workstation/core/ReportHourFiles.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/ServerHourRun.h"

#include <QScopeGuard>

#include <algorithm>
#include <span>

TReportHourTexts::TReportHourTexts(THourStatusTexts preset) {
    if (preset == THourStatusTexts::Trips) {
        Start = [](const QString &objectText) { return objectText; };
        Hour = [](TDateTime, const QString &) { return TReportHourLoader::tr("Preparing the report..."); };
    } else {
        Hour = [](TDateTime, const QString &objectText) { return objectText; };
    }
}

TReportHourLoader::TReportHourLoader(TReportHourSource &source, TReportHourTexts texts, TReportHourHooks hooks)
    : source_(source), texts_(std::move(texts)), hooks_(std::move(hooks)) {}

// Whole hours, so an hour's start never falls a hair short of it and no hour
// after the one holding `to` is visited.
int TReportHourLoader::HourCount(TDateTime from, TDateTime to) {
    return int(std::max<qint64>(0, HourIndexOf(to) - HourIndexOf(from) + 1));
}

TReportHourResult TReportHourLoader::Load(const TReportHourRequest &request, const TTrackSlots &pointSlots) {
    const int hours = HourCount(request.From, request.To);
    TPathPointsBuilder builder(request.From, request.To, pointSlots, hours);
    const QString objectText =
        tr("Loading the data of object:") + QStringLiteral(" '") + request.MapLabel + QLatin1Char('\'');
    TReportHourResult result;
    try {
        source_.BeginObject(request.ObjectId);
        if (texts_.Start)
            Report(scStart, texts_.Start(objectText));
        Report(scMaximum, QString::number(hours));
        TServerHourRun run;
        result.Stopped = LoadHours(request, builder, objectText, run);
        if (request.FixesAround && !result.Stopped)
            FindFixesAround(request, builder.Points(), run, result);
    } catch (...) {
        try {
            source_.EndObject();
        } catch (...) {
            // the first failure is the one to show
        }
        throw;
    }
    source_.EndObject();
    result.Points = builder.TakePoints();
    return result;
}

// True when stopped.
bool TReportHourLoader::LoadHours(const TReportHourRequest &request, TPathPointsBuilder &builder,
                                  const QString &objectText, TServerHourRun &run) {
    TReportHourFiles files =
        source_.HourFiles(HourCacheFolder(request.CacheRoot, request.ObjectId), request.IgnoreCache);
    ForceDirectories(files.Folder()); // without it every hour simply comes from the server
    THourFileWriter writer(files.Folder());
    const qint64 firstHour = HourIndexOf(request.From);
    const int hours = HourCount(request.From, request.To);
    const TDateTime now = hooks_.NowUtc();
    const TDateTime askBefore = now + OneHour;
    const TDateTime storeBefore = now - OneHour;
    // The hours the cache has not got go to the server in runs of
    // consecutive hours, one request per run. A cached hour is read without
    // asking first whether its file is there; the hours after one that the
    // cache could not give are looked up to make its run.
    const auto missing = [&](int i) {
        return HourStartOf(firstHour + i) < askBefore && !files.Serves(firstHour + i);
    };
    // While a run's rows arrive the bar follows them; the text stays the object's.
    int reached = -1;
    source_.OnHourReached = [&](qint64 hour) {
        const int step = int(std::clamp<qint64>(hour - firstHour, 0, hours - 1));
        if (step <= reached)
            return;
        reached = step;
        Report(step, texts_.Start ? texts_.Start(objectText)
                     : texts_.Hour ? texts_.Hour(HourStartOf(hour), objectText)
                                   : QString());
    };
    const auto quiet = qScopeGuard([this] { source_.OnHourReached = nullptr; });
    for (int i = 0; i < hours; ++i) {
        const qint64 hour = firstHour + i;
        const TDateTime start = HourStartOf(hour);
        if ((!files.MayRead(hour) || !builder.ReadCachedHour(writer.Folder(), hour)) && start < askBefore) {
            if (!run.Holds(hour)) {
                // A cached hour that could not be read after all is asked alone.
                int last = i;
                if (missing(i))
                    while (last + 1 < hours && last - i + 1 < source_.HoursPerRequest() && missing(last + 1))
                        ++last;
                run.Fetch(source_, hour, firstHour + last);
            }
            const std::span<const TTrackCacheRec> rows = run.Rows(hour);
            builder.AddHour(rows, hour);
            if (start < storeBefore)
                files.Store(hour, rows, &writer);
        }
        hooks_.Pump();
        if (hooks_.Stopped())
            return true;
        if (hooks_.Status)
            Report(i, texts_.Hour ? texts_.Hour(start, objectText) : QString());
    }
    return false;
}

// The hours the loop still holds from the server need no request again,
// nor do those of the cache.
void TReportHourLoader::FindFixesAround(const TReportHourRequest &request, const TTrackPointSet &points,
                                        const TServerHourRun &run, TReportHourResult &result) {
    if (points.empty())
        return;
    TFixSearch search(source_, request, run, hooks_.NowUtc(), FixReachHours);
    TFixesAround &fixes = result.Fixes;
    if (WindowOpensBefore(points)) {
        fixes.Earlier = search.LastFixesBefore(points.front().REG_TIME, fixes.LostBefore);
        if (!fixes.Earlier.empty()) {
            fixes.Before = fixes.Earlier.front();
            fixes.Earlier.erase(fixes.Earlier.begin());
        }
    }
    if (WindowOpensAfter(points)) {
        fixes.Later = search.FirstFixesAfter(points.back().REG_TIME, fixes.LostAfter);
        if (!fixes.Later.empty()) {
            fixes.After = fixes.Later.front();
            fixes.Later.erase(fixes.Later.begin());
        }
    }
}

void TReportHourLoader::Report(int code, const QString &text) const {
    if (hooks_.Status)
        hooks_.Status(code, text);
}
