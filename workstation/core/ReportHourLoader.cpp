#include "workstation/core/ReportHourLoader.h"

#include "platform/folders/DataFolders.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/HourFileWriter.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/ThreadScratch.h"

#include <QScopeGuard>

#include <algorithm>
#include <span>

namespace {

// The hour whose own request would give a row: its start at or before the
// row, the next hour's start after it.
qint64 HourOfRow(const TTrackCacheRec &row) {
    qint64 hour = HourIndexOf(row.REG_TIME);
    if (row.REG_TIME < HourStartOf(hour))
        --hour;
    else if (row.REG_TIME >= HourStartOf(hour + 1))
        ++hour;
    return hour;
}

// A run of hours that the server gives in one request, split into its hours
// in memory as the requests of single hours would have split them.
class TServerRun {
public:
    bool Holds(qint64 hour) const { return hour >= first_ && hour <= last_; }

    void Fetch(TReportHourSource &source, qint64 first, qint64 last) {
        first_ = first;
        last_ = last;
        source.FetchHours(first, last, rows_);
        const auto earlier = [](const TTrackCacheRec &a, const TTrackCacheRec &b) { return HourOfRow(a) < HourOfRow(b); };
        if (!std::is_sorted(rows_.begin(), rows_.end(), earlier))
            std::stable_sort(rows_.begin(), rows_.end(), earlier);
    }

    std::span<const TTrackCacheRec> Rows(qint64 hour) const {
        const auto before = [](const TTrackCacheRec &row, qint64 h) { return HourOfRow(row) < h; };
        const auto begin = std::lower_bound(rows_.begin(), rows_.end(), hour, before);
        const auto end = std::lower_bound(begin, rows_.end(), hour + 1, before);
        return {begin, end};
    }

private:
    // A month of an object's rows: kept from object to object, so that the
    // rows of the next run do not grow a fresh vector row by row.
    struct TRunRowsTag;
    TThreadScratch<TTrackCacheRec, TRunRowsTag, std::size_t(64) << 20> scratch_;
    qint64 first_ = 0;
    qint64 last_ = -1;
    std::vector<TTrackCacheRec> &rows_ = scratch_.Items();
};

} // namespace

TReportHourTexts::TReportHourTexts(THourStatusTexts preset) {
    if (preset == THourStatusTexts::Trips) {
        Start = [](const QString &objectText) { return objectText; };
        Hour = [](TDateTime, const QString &) { return TReportHourLoader::tr("Preparation of the report..."); };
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
        tr("Loading of data of object:") + QStringLiteral(" '") + request.MapLabel + QLatin1Char('\'');
    TReportHourResult result;
    try {
        source_.BeginObject(request.ObjectId);
        if (texts_.Start)
            Report(scStart, texts_.Start(objectText));
        Report(scMaximum, QString::number(hours));
        result.Stopped = LoadHours(request, builder, objectText);
        if (request.FixesAround && !result.Stopped)
            result.Fixes = FixesAround(request, builder.Points());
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
                                  const QString &objectText) {
    const QString folder = HourCacheFolder(request.CacheRoot, request.ObjectId);
    ForceDirectories(folder); // without it every hour simply comes from the server
    THourFileWriter writer(folder);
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
        return HourStartOf(firstHour + i) < askBefore &&
               (request.IgnoreCache || !HourFileUsable(HourFilePath(folder, firstHour + i)));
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
    TServerRun run;
    for (int i = 0; i < hours; ++i) {
        const qint64 hour = firstHour + i;
        const TDateTime start = HourStartOf(hour);
        if ((request.IgnoreCache || !builder.ReadCachedHour(writer.Folder(), hour)) && start < askBefore) {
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
                StoreHourFile(writer, HourFilePath(folder, hour), rows);
        }
        hooks_.Pump();
        if (hooks_.Stopped())
            return true;
        if (hooks_.Status)
            Report(i, texts_.Hour ? texts_.Hour(start, objectText) : QString());
    }
    return false;
}

TFixesAround TReportHourLoader::FixesAround(const TReportHourRequest &request, const TTrackPointSet &points) {
    TFixesAround fixes;
    const auto fixed = [](const TTrackPoint &p) { return (p.Flags & tpNavValid) != 0; };
    if (points.empty())
        return fixes;
    if (const TDateTime first = points.front().REG_TIME; !fixed(points.front())) {
        const qint64 reach = HourIndexOf(first) - FixReachHours;
        for (qint64 hour = HourIndexOf(first); hour >= reach && !fixes.Before; --hour) {
            const TTrackPointSet before = HourNextToPeriod(request, hour, HourStartOf(hour), first);
            const auto found = std::find_if(before.rbegin(), before.rend(), [&](const TTrackPoint &p) {
                return fixed(p) && p.REG_TIME < first;
            });
            if (found != before.rend())
                fixes.Before = *found;
        }
    }
    if (const TDateTime last = points.back().REG_TIME; !fixed(points.back())) {
        const qint64 reach = HourIndexOf(last) + FixReachHours;
        const TDateTime askBefore = hooks_.NowUtc() + OneHour;
        for (qint64 hour = HourIndexOf(last); hour <= reach && HourStartOf(hour) < askBefore && !fixes.After;
             ++hour) {
            const TTrackPointSet after = HourNextToPeriod(request, hour, last, HourStartOf(hour + 1));
            const auto found = std::find_if(after.begin(), after.end(), [&](const TTrackPoint &p) {
                return fixed(p) && p.REG_TIME > last;
            });
            if (found != after.end())
                fixes.After = *found;
        }
    }
    return fixes;
}

TTrackPointSet TReportHourLoader::HourNextToPeriod(const TReportHourRequest &request, qint64 hour,
                                                   TDateTime from, TDateTime to) {
    const QString path = HourFilePath(HourCacheFolder(request.CacheRoot, request.ObjectId), hour);
    TPathPointsBuilder builder(from, to, TTrackSlots{}, 1);
    if (request.IgnoreCache || !builder.ReadCachedHour(path, hour)) {
        std::vector<TTrackCacheRec> rows;
        source_.FetchHour(hour, rows);
        builder.AddHour(rows, hour);
        if (HourStartOf(hour) < hooks_.NowUtc() - OneHour)
            StoreHourFile(path, rows);
    }
    return builder.TakePoints();
}

void TReportHourLoader::Report(int code, const QString &text) const {
    if (hooks_.Status)
        hooks_.Status(code, text);
}
