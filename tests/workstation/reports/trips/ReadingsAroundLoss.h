#pragma once

// What the fixes around a loss of fix read, for the checks of its placement.

#include "workstation/core/FixWindow.h"
#include "workstation/core/TrackRecords.h"

#include <algorithm>

// The highest reading of the fixes within a quarter of an hour of the
// nearest fix that drives on each side of a loss from `held` to `back`.
inline double HighestAround(const TTrackPointSet &points, TDateTime held, TDateTime back) {
    const auto drives = [](const TTrackPoint &p) { return TFixWindow::Drives(p); };
    const auto before = std::find_if(points.rbegin(), points.rend(),
                                     [&](const TTrackPoint &p) { return p.REG_TIME <= held && drives(p); });
    const auto after = std::find_if(points.begin(), points.end(),
                                    [&](const TTrackPoint &p) { return p.REG_TIME >= back && drives(p); });
    double highest = 0;
    for (const TTrackPoint &p : points)
        if (TFixWindow::Fixed(p) &&
            ((before != points.rend() && p.REG_TIME <= before->REG_TIME &&
              p.REG_TIME >= before->REG_TIME - TFixWindow::Span) ||
             (after != points.end() && p.REG_TIME >= after->REG_TIME && p.REG_TIME <= after->REG_TIME + TFixWindow::Span)))
            highest = std::max(highest, double(p.O_VEL));
    return highest;
}
