/*
 * Keeps track of which hour files a report may use, merging the hours it stored into runs that
 * neither overlap nor touch.
 */
#include "workstation/core/ReportHourFiles.h"

#include "workstation/core/HourCacheFile.h"

#include <iterator>
#include <utility>

// A run next to the hour on either side takes it in, and the two runs it
// joins become one.
void TStoredHours::Add(qint64 hour) {
    if (Holds(hour))
        return;
    // With runs 3-5 and 7-9, adding 6 takes 9 as its last hour, erases 7-9 and stretches 3-5 to
    // 3-9.
    qint64 last = hour;
    if (const auto after = runs_.find(hour + 1); after != runs_.end()) {
        last = after->second;
        runs_.erase(after);
    }
    if (const auto after = runs_.lower_bound(hour); after != runs_.begin() && std::prev(after)->second == hour - 1)
        std::prev(after)->second = last;
    else
        runs_.emplace(hour, last);
}

bool TStoredHours::Holds(qint64 hour) const {
    // Only the last run starting at or before the hour can hold it.
    const auto next = runs_.upper_bound(hour);
    return next != runs_.begin() && hour <= std::prev(next)->second;
}

TReportHourFiles::TReportHourFiles(QString objectFolder, bool ignoreCache, TStoredHours *stored)
    : folder_(std::move(objectFolder)), ignoreCache_(ignoreCache), stored_(stored) {}

QString TReportHourFiles::Path(qint64 hour) const {
    return HourFilePath(folder_, hour);
}

bool TReportHourFiles::Serves(qint64 hour) const {
    return ignoreCache_ ? Own(hour) : HourFileUsable(Path(hour));
}

void TReportHourFiles::Store(qint64 hour, std::span<const TTrackCacheRec> rows, THourFileWriter *writer) {
    // An hour counts as the report's own only after its file was written.
    if ((writer ? StoreHourFile(*writer, Path(hour), rows) : StoreHourFile(Path(hour), rows)) && stored_)
        stored_->Add(hour);
}
