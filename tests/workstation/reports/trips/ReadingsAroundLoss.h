#pragma once

// What the fixes around a loss of fix read, for the checks of its placement.

#include "workstation/core/FixWindow.h"
#include "workstation/core/GeoDistance.h"
#include "workstation/core/TrackRecords.h"
#include "workstation/reports/framework/LossFixReadings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>

// The highest reading of the fixes within a quarter of an hour of the
// nearest fix that drives on each side of a loss from `held` to `back`,
// within a day of it (TFixWindow's spans). As the window reads a drive, one
// opens only at a reading the next fix outward confirms: a lone reading
// on the spot tells no speed, and the drive beyond it does.
inline double HighestAround(const TTrackPointSet &points, TDateTime held, TDateTime back) {
    // Whether the fix at `at` reads a drive that the next fix outward, towards
    // `end`, confirms.
    const auto drives = [](auto at, auto end) {
        if (!TFixWindow::Drives(*at))
            return false;
        const auto next = std::find_if(std::next(at), end, TFixWindow::Fixed);
        return next != end && TFixWindow::Confirms(*next, *at);
    };
    auto before = points.rbegin();
    while (before != points.rend() &&
           !(before->REG_TIME <= held &&
             (drives(before, points.rend()) || before->REG_TIME < held - TFixWindow::Reach)))
        ++before;
    auto after = points.begin();
    while (after != points.end() &&
           !(after->REG_TIME >= back &&
             (drives(after, points.end()) || after->REG_TIME > back + TFixWindow::Reach)))
        ++after;
    const bool fromBefore = before != points.rend() && drives(before, points.rend());
    const bool fromAfter = after != points.end() && drives(after, points.end());
    double highest = 0;
    for (const TTrackPoint &p : points)
        if (TFixWindow::Fixed(p) && ((fromBefore && p.REG_TIME <= before->REG_TIME &&
                                      p.REG_TIME >= before->REG_TIME - TFixWindow::Span) ||
                                     (fromAfter && p.REG_TIME >= after->REG_TIME &&
                                      p.REG_TIME <= after->REG_TIME + TFixWindow::Span)))
            highest = std::max(highest, double(p.O_VEL));
    return highest;
}

// The same for a tracker that reports positions only: the highest speed its
// positions read (lossfixes::ReadPositions) over the fixes its windows keep
// (TFixWindow by positions), walked outward from the held fix at `held` and
// from the fix back at `back`.
inline double HighestAroundByPositions(const TTrackPointSet &points, std::size_t held, std::size_t back) {
    double highest = 0;
    const auto walk = [&](std::size_t from, std::ptrdiff_t step) {
        TFixWindow window(TFixWindow::TUse::Positions);
        lossfixes::TFixes side;
        for (auto i = std::ptrdiff_t(from); i >= 0 && i < std::ptrdiff_t(points.size()); i += step) {
            const TFixWindow::TVerdict verdict = window.Next(points[std::size_t(i)]);
            if (verdict == TFixWindow::TVerdict::Full)
                break;
            if (verdict == TFixWindow::TVerdict::Keep)
                side.push_back(points[std::size_t(i)]);
        }
        lossfixes::ReadPositions(side);
        highest = std::max(highest, lossfixes::Highest(side));
    };
    walk(held, -1);
    walk(back, 1);
    return highest;
}

// A tracker that reports positions only: each fix reads the speed its
// positions drove over a minute at least, from the fixes before it, or
// towards those after it where a loss lies between: a reading tells the
// speed at the fix, not the average over a loss, nor a receiver's drift.
// A fix with no fix a minute off on either side before a loss reads the
// way to its farthest fix on one where that lies beyond a drift, twice the
// placement's reach: 900 m in 43 s is a drive, however few fixes tell it.
inline TTrackPointSet ReadingPositions(TTrackPointSet points) {
    const TTrackPointSet fixes = points;
    const auto over = [&](std::size_t i, std::ptrdiff_t step, bool minute) -> std::optional<double> {
        const auto kmh = [&](const TTrackPoint &q) {
            return GeoDistance(false, fixes[i].O_X, fixes[i].O_Y, q.O_X, q.O_Y) /
                   (std::abs(q.REG_TIME - fixes[i].REG_TIME) * 24000);
        };
        const TTrackPoint *farthest = nullptr;
        for (auto j = std::ptrdiff_t(i) + step; j >= 0 && j < std::ptrdiff_t(fixes.size()); j += step) {
            const TTrackPoint &q = fixes[std::size_t(j)];
            if (!(q.Flags & tpNavValid))
                break;
            if (std::abs(q.REG_TIME - fixes[i].REG_TIME) >= OneMinute)
                return minute ? std::optional(kmh(q)) : std::nullopt;
            farthest = &q;
        }
        if (minute || !farthest ||
            GeoDistance(false, fixes[i].O_X, fixes[i].O_Y, farthest->O_X, farthest->O_Y) <=
                2 * TFixWindow::HeldReach)
            return std::nullopt;
        return kmh(*farthest);
    };
    const std::pair<std::ptrdiff_t, bool> ways[] = {{-1, true}, {1, true}, {-1, false}, {1, false}};
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!(points[i].Flags & tpNavValid))
            continue;
        std::optional<double> kmh;
        for (auto way = std::begin(ways); !kmh && way != std::end(ways); ++way)
            kmh = over(i, way->first, way->second);
        points[i].O_VEL = float(kmh.value_or(0));
    }
    return points;
}

// The speed a tracker's fixes drove from `from` to `until`, over each step
// between them. A trip that begins on the fixes before a loss drove there as
// fast as they show, where its positions read slower: read over a minute,
// they lag a start from a stand.
inline double RecordedKmh(const TTrackPointSet &points, TDateTime from, TDateTime until) {
    double metres = 0;
    for (std::size_t i = 1; i < points.size() && points[i].REG_TIME <= until; ++i)
        if (points[i - 1].REG_TIME >= from)
            metres += GeoDistance(false, points[i - 1].O_X, points[i - 1].O_Y, points[i].O_X, points[i].O_Y);
    return until > from ? metres / ((until - from) * 24000) : 0.0;
}
