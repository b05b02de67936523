#pragma once

// What the fixes around a loss of fix read, for the checks of its placement.

#include "workstation/core/FixWindow.h"
#include "workstation/core/TrackRecords.h"

#include <algorithm>

// The highest reading of the fixes within a quarter of an hour of the
// nearest fix that drives on each side of a loss from `held` to `back`,
// within a day of it (TFixWindow's spans), as `before` and `after` read
// them (the same points).
inline double HighestAround(const TTrackPointSet &before, const TTrackPointSet &after, TDateTime held,
                            TDateTime back) {
    const auto drives = [](const TTrackPoint &p) { return TFixWindow::Drives(p); };
    const auto nearestBefore = std::find_if(before.rbegin(), before.rend(), [&](const TTrackPoint &p) {
        return p.REG_TIME <= held && (drives(p) || p.REG_TIME < held - TFixWindow::Reach);
    });
    const auto nearestAfter = std::find_if(after.begin(), after.end(), [&](const TTrackPoint &p) {
        return p.REG_TIME >= back && (drives(p) || p.REG_TIME > back + TFixWindow::Reach);
    });
    double highest = 0;
    if (nearestBefore != before.rend() && drives(*nearestBefore))
        for (const TTrackPoint &p : before)
            if (TFixWindow::Fixed(p) && p.REG_TIME <= nearestBefore->REG_TIME &&
                p.REG_TIME >= nearestBefore->REG_TIME - TFixWindow::Span)
                highest = std::max(highest, double(p.O_VEL));
    if (nearestAfter != after.end() && drives(*nearestAfter))
        for (const TTrackPoint &p : after)
            if (TFixWindow::Fixed(p) && p.REG_TIME >= nearestAfter->REG_TIME &&
                p.REG_TIME <= nearestAfter->REG_TIME + TFixWindow::Span)
                highest = std::max(highest, double(p.O_VEL));
    return highest;
}

inline double HighestAround(const TTrackPointSet &points, TDateTime held, TDateTime back) {
    return HighestAround(points, points, held, back);
}
