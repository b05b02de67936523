#include "workstation/core/ServerHourRun.h"

#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ReportHourSource.h"

#include <algorithm>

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

} // namespace

void TServerHourRun::Fetch(TReportHourSource &source, qint64 first, qint64 last) {
    // A failed request holds no hour.
    first_ = 0;
    last_ = -1;
    source.FetchHours(first, last, rows_);
    first_ = first;
    last_ = last;
    const auto earlier = [](const TTrackCacheRec &a, const TTrackCacheRec &b) {
        return HourOfRow(a) < HourOfRow(b);
    };
    if (!std::is_sorted(rows_.begin(), rows_.end(), earlier))
        std::stable_sort(rows_.begin(), rows_.end(), earlier);
}

std::span<const TTrackCacheRec> TServerHourRun::Rows(qint64 hour) const {
    const auto before = [](const TTrackCacheRec &row, qint64 h) { return HourOfRow(row) < h; };
    const auto begin = std::lower_bound(rows_.begin(), rows_.end(), hour, before);
    const auto end = std::lower_bound(begin, rows_.end(), hour + 1, before);
    return {begin, end};
}
