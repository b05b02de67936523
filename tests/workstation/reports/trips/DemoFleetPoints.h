#pragma once

// The demo fleet's points as the reports load them, and a loss of fix
// planted into them as a tracker sends it.

#include "tests/standin/FleetTestSupport.h"

#include "tests/workstation/reports/trips/ReadingsAroundLoss.h"
#include "workstation/core/ReportHourLoader.h"

#include <algorithm>
#include <vector>

// A track's points over [from, to] as the reports' hour loop gives them.
inline TTrackPointSet PointsOf(const ObjectTrack &track, TDateTime from, TDateTime to) {
    const std::vector<TrackRow> rows = RowsBetween(track, from, to);
    const qint64 firstHour = HourIndexOf(from);
    const int hours = int(HourIndexOf(to) - firstHour + 1);
    TPathPointsBuilder builder(from, to, TTrackSlots{}, hours);
    auto row = rows.begin();
    for (qint64 hour = firstHour; hour < firstHour + hours; ++hour) {
        std::vector<TTrackCacheRec> records;
        for (; row != rows.end() && HourIndexOf(row->RegTime) == hour; ++row)
            records.push_back(TrackRecord(*row));
        builder.AddHour(records, hour);
    }
    return builder.TakePoints();
}

// Points with a loss of fix planted from `from` to the first point after
// `until`, each lost point holding the last fix before the loss, as the
// tracker sends it.
struct TPlanted {
    TTrackPointSet Points;
    const TTrackPoint *Held = nullptr; // in the points the loss was planted into
    TDateTime FixBack = 0;             // the first point after the loss
};

inline TPlanted PlantLoss(const TTrackPointSet &points, TDateTime from, TDateTime until) {
    TPlanted planted{points, nullptr, until};
    for (std::size_t i = 0; i < points.size(); ++i) {
        TTrackPoint &p = planted.Points[i];
        if (p.REG_TIME < from) {
            if (p.Flags & tpNavValid)
                planted.Held = &points[i];
            continue;
        }
        if (p.REG_TIME > until || !planted.Held) {
            planted.FixBack = p.REG_TIME;
            break;
        }
        p.Flags &= quint16(~tpNavValid);
        p.O_VEL = 0;
        p.O_X = planted.Held->O_X;
        p.O_Y = planted.Held->O_Y;
    }
    return planted;
}
