#pragma once

#include "workstation/core/ThreadScratch.h"
#include "workstation/core/TrackCacheRecord.h"

#include <QtGlobal>

#include <cstddef>
#include <span>
#include <vector>

class TReportHourSource;

// A run of hours that the server gives in one request, split into its hours
// in memory as the requests of single hours would have split them.
class TServerHourRun {
public:
    bool Holds(qint64 hour) const { return hour >= first_ && hour <= last_; }

    void Fetch(TReportHourSource &source, qint64 first, qint64 last);
    std::span<const TTrackCacheRec> Rows(qint64 hour) const;

private:
    // A month of an object's rows: kept from object to object, so that the
    // rows of the next run do not grow a fresh vector row by row.
    struct TRunRowsTag;
    TThreadScratch<TTrackCacheRec, TRunRowsTag, std::size_t(64) << 20> scratch_;
    qint64 first_ = 0;
    qint64 last_ = -1;
    std::vector<TTrackCacheRec> &rows_ = scratch_.Items();
};
