/*
 * Collects an object's track points for a period hour by hour, from the cache file when it can be
 * read and otherwise from the hour source. Load brackets the work with BeginObject and EndObject
 * and lets LoadHours feed the builder. Fetched hours that are old enough are stored for later
 * runs. After a stop the points gathered so far are still returned, with Stopped set.
 */
#include "workstation/reports/framework/ReportHourLoader.h"

#include "platform/folders/DataFolders.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/reports/framework/ReportHourSource.h"

#include <algorithm>

TReportHourTexts::TReportHourTexts(THourStatusTexts preset) {
    if (preset == THourStatusTexts::Trips) {
        Start = [](const QString &objectText) { return objectText; };
        Hour = [](TDateTime, const QString &) { return TReportHourLoader::tr("Preparation of the report..."); };
    } else {
        Hour = [](TDateTime, const QString &objectText) { return objectText; };
    }
}

TReportHourLoader::TReportHourLoader(TReportHourSource &source, TReportHourTexts texts)
    : source_(source), texts_(std::move(texts)) {}

// Whole hours, so an hour's start never falls a hair short of it and no hour
// after the one holding `to` is visited.
int TReportHourLoader::HourCount(TDateTime from, TDateTime to) {
    // Both end hours count: 10:20 to 12:05 touches hours 10, 11 and 12, so 12 - 10 + 1 = 3. An end
    // in an earlier hour than the start gives no hours instead of a negative count.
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
    } catch (...) {
        // EndObject is called on failure too, even when BeginObject itself threw; an exception of
        // its own is swallowed so that the rethrow below passes on the first one.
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
    const qint64 firstHour = HourIndexOf(request.From);
    const int hours = HourCount(request.From, request.To);
    const TDateTime now = NowUtc();
    // Hours starting at or past this limit are not requested: at 14:30 it is 15:30, so the 15:00
    // hour is still asked for and the 16:00 hour is not.
    const TDateTime askBefore = now + OneHour;
    // An hour that began before this limit has ended, so its file is complete. At 14:30 the limit
    // is 13:30: hour 13 is stored, while hour 14 is still filling and is fetched again next time.
    const TDateTime storeBefore = now - OneHour;
    std::vector<TTrackCacheRec> records;
    for (int i = 0; i < hours; ++i) {
        const qint64 hour = firstHour + i;
        const QString file = HourFilePath(folder, hour);
        const TDateTime start = HourStartOf(hour);
        // A successful ReadCachedHour has already put the hour into the builder, so fetching as
        // well would add it twice. IgnoreCache skips the read, yet the fetched hour may still be
        // stored.
        if ((request.IgnoreCache || !builder.ReadCachedHour(file, hour)) && start < askBefore) {
            source_.FetchHour(hour, records);
            builder.AddHour(records, hour);
            if (start < storeBefore)
                StoreHourFile(file, records);
        }
        // Pumped before the test, so a stop requested meanwhile ends the loop here, with this hour
        // already handled.
        Pump();
        if (Stopped())
            return true;
        if (Status)
            Report(i, texts_.Hour ? texts_.Hour(start, objectText) : QString());
    }
    return false;
}

void TReportHourLoader::Report(int code, const QString &text) const {
    if (Status)
        Status(code, text);
}
