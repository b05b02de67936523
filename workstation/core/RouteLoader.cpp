/*
 * Fills the hour cache on a worker thread. Execute gets the object identifiers through the main
 * thread, fixes one range of hours for the pass and opens one query that LoadObject uses for each
 * object in turn. The presence of an hour's file is the only record of progress, so a later pass
 * asks only for the hours still missing.
 */
#include "workstation/core/RouteLoader.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/folders/DataFolders.h"
#include "workstation/core/HourFileWriter.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/core/TrackHourQuery.h"

#include <QFileInfo>

TRouteLoader::TRouteLoader(const TTrackSource &source, int loadDepth, QObject *parent)
    : TWorkerThread(parent), source_(source), loadDepth_(loadDepth) {
    SetFreeOnTerminate(true);
}

TRouteLoader::~TRouteLoader() {
    // Execute works on this object's members, so the thread has to end before they are destroyed.
    if (isRunning()) {
        Terminate();
        WaitFor();
    }
}

std::pair<qint64, qint64> TRouteLoader::PreloadHours(const QDate &today, int days) {
    // From local midnight to local midnight, so a day with a clock change
    // has its 23 or 25 hours; the current day, still running, never.
    return {HourIndexOf(LocalToUTC(EncodeDateTime(today.addDays(-days)))), HourIndexOf(LocalToUTC(EncodeDateTime(today)))};
}

void TRouteLoader::Execute() {
    QStringList objectIds;
    if (!Synchronize([this, &objectIds] {
            if (OnFillObjects)
                OnFillObjects(objectIds);
        }))
        return;

    // Taken once, so a pass that runs past midnight keeps its range.
    const QDate today = DateOf(UTCToLocal(nowUtc_()));
    const auto [firstHour, endHour] = PreloadHours(today, loadDepth_);
    TTrackHourQuery query(source_.DatabaseName, source_.Account);
    try {
        query.Open();
        for (const QString &text : objectIds) {
            bool valid = false;
            // A text that is no number is skipped, not an error.
            const quint64 objectId = quint64(text.toLongLong(&valid));
            if (valid)
                LoadObject(query, objectId, firstHour, endHour);
            if (!Pause(pauses_.AfterObjectMs))
                return;
        }
        query.Close();
    } catch (const std::exception &error) {
        // The pass ends; what is written stays, and the next start goes on.
        DebugLog(QStringLiteral(" route pre-loading stopped: ") + QString::fromUtf8(error.what()));
    }
}

void TRouteLoader::LoadObject(TTrackHourQuery &query, quint64 objectId, qint64 firstHour, qint64 endHour) {
    const QString folder = HourCacheFolder(source_.CacheRoot, objectId);
    ForceDirectories(folder);
    THourFileWriter writer(folder);
    for (qint64 hour = firstHour; hour < endHour && !Terminated(); ++hour) {
        const QString file = HourFilePath(folder, hour);
        if (!QFileInfo::exists(file)) {
            // An hour whose fetch returns false gets no file and is not counted, so the next pass
            // asks for it again; only a failed write counts as unwritten.
            if (query.FetchHour(objectId, hour, records_, [this] { return Terminated(); }) &&
                !StoreHourFile(writer, file, records_))
                ++unwrittenHours_;
            Pause(pauses_.AfterQueryMs);
        }
        // Hours already on disk wait too: 30 days of 24 hours at 20 ms take about 14 seconds per
        // object.
        Pause(pauses_.AfterHourMs);
    }
}
