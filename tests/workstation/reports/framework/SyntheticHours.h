/*
 * Serves an in-memory track through the report source interface, so each FetchHour call filters
 * the same points by hour and no server is needed.
 */
#pragma once

// The hours of a synthetic track as the server gives them to the reports'
// hour loop.

#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/TrackRecords.h"

#include <vector>

namespace synthetic {

class TTrackHours : public TReportHourSource {
public:
    // Only a reference is kept, so the point set must outlive this source.
    explicit TTrackHours(const TTrackPointSet &points) : points_(points) {}
    void BeginObject(quint64) override {}
    void FetchHour(qint64 hourIndex, std::vector<TTrackCacheRec> &records) override {
        records.clear();
        for (const TTrackPoint &p : points_) {
            if (HourIndexOf(p.REG_TIME) != hourIndex)
                continue;
            // Zero-initialised, so fields not copied below read as zero.
            TTrackCacheRec r{};
            r.REG_TIME = p.REG_TIME;
            r.O_X = p.O_X;
            r.O_Y = p.O_Y;
            r.O_VEL = p.O_VEL;
            r.O_POW = p.O_POW;
            r.O_FUEL1 = p.FUEL;
            // Keeps just the validity bit: nonzero means a valid fix.
            r.NavValid = quint8(p.Flags & tpNavValid);
            records.push_back(r);
        }
    }
    void EndObject() override {}

private:
    const TTrackPointSet &points_;
};

} // namespace synthetic
