// The rows a loss's placed points lie on: its own lost points, and those
// past a period's ends that the loader hands on with the fixes around it.
#include "workstation/reports/framework/FixLossBridge.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

std::optional<TDateTime> TFixLossBridge::RowBeyond(std::span<const TTrackPoint> track, TDateTime t,
                                                   bool atOrAfter) const {
    if (track.empty())
        return t;
    TDateTime anchor = 0, interval = 0;
    // Where the lost points past that end came with the fixes around it,
    // they are the rows: a rate drawn from two rows drifts from them.
    if ((lossBegin_ == 0 && t < track.front().REG_TIME && !fixes_.LostBefore.empty()) ||
        (lossEnd_ >= track.size() && t > track.back().REG_TIME && !fixes_.LostAfter.empty()))
        return std::nullopt;
    if (lossBegin_ == 0 && t < track.front().REG_TIME) {
        anchor = track.front().REG_TIME;
        if (std::min(lossEnd_, track.size()) > 1)
            interval = track[1].REG_TIME - anchor;
    } else if (lossEnd_ >= track.size() && t > track.back().REG_TIME) {
        anchor = track.back().REG_TIME;
        if (track.size() >= lossBegin_ + 2)
            interval = anchor - track[track.size() - 2].REG_TIME;
    } else {
        return std::nullopt;
    }
    if (!(interval > 0))
        return t;
    const double steps = (t - anchor) / interval;
    const TDateTime row = anchor + (atOrAfter ? std::ceil(steps - 1e-6) : std::round(steps)) * interval;
    // Past the fix back a longer period knows no row either.
    return row < backTime_ ? row : t;
}

// The loss's rows, those past a period's ends included, each side in time
// order and looked up by halves: a garage night's thousands of lost points
// are no scan for every row the placement asks.
std::optional<TDateTime> TFixLossBridge::FirstRowFrom(std::span<const TTrackPoint> track, TDateTime t) const {
    if (lossBegin_ == 0) { // latest first
        const TTrackPointSet &before = fixes_.LostBefore;
        const auto from = std::partition_point(before.begin(), before.end(),
                                               [t](const TTrackPoint &p) { return p.REG_TIME >= t; });
        if (from != before.begin())
            return std::prev(from)->REG_TIME;
    }
    const auto first = [t](auto begin, auto end) -> std::optional<TDateTime> {
        const auto at =
            std::partition_point(begin, end, [t](const TTrackPoint &p) { return p.REG_TIME < t; });
        return at != end ? std::optional(at->REG_TIME) : std::nullopt;
    };
    const std::size_t end = std::min(lossEnd_, track.size());
    if (const std::optional<TDateTime> row =
            first(track.begin() + std::min(lossBegin_, end), track.begin() + end))
        return row;
    return lossEnd_ >= track.size() ? first(fixes_.LostAfter.begin(), fixes_.LostAfter.end()) : std::nullopt;
}

std::optional<TDateTime> TFixLossBridge::LastRowUntil(std::span<const TTrackPoint> track, TDateTime t) const {
    const auto last = [t](auto begin, auto end) -> std::optional<TDateTime> {
        const auto at =
            std::partition_point(begin, end, [t](const TTrackPoint &p) { return p.REG_TIME <= t; });
        return at != begin ? std::optional(std::prev(at)->REG_TIME) : std::nullopt;
    };
    if (lossEnd_ >= track.size())
        if (const std::optional<TDateTime> row = last(fixes_.LostAfter.begin(), fixes_.LostAfter.end()))
            return row;
    const std::size_t end = std::min(lossEnd_, track.size());
    if (const std::optional<TDateTime> row =
            last(track.begin() + std::min(lossBegin_, end), track.begin() + end))
        return row;
    if (lossBegin_ != 0)
        return std::nullopt;
    const TTrackPointSet &before = fixes_.LostBefore; // latest first
    const auto at = std::partition_point(before.begin(), before.end(),
                                         [t](const TTrackPoint &p) { return p.REG_TIME > t; });
    return at != before.end() ? std::optional(at->REG_TIME) : std::nullopt;
}

TDateTime TFixLossBridge::RowNear(std::span<const TTrackPoint> track, TDateTime heldTime, TDateTime t,
                                  TDateTime latest) const {
    if (const std::optional<TDateTime> row = RowBeyond(track, t, false))
        return std::max(heldTime, std::min(*row, latest));
    // The nearest of the held point and the rows either side of t, the
    // earlier where two lie as near.
    TDateTime nearest = heldTime;
    for (const std::optional<TDateTime> row :
         {LastRowUntil(track, std::min(t, latest)), FirstRowFrom(track, t)})
        if (row && *row <= latest && std::abs(*row - t) < std::abs(nearest - t))
            nearest = *row;
    return nearest;
}

TDateTime TFixLossBridge::RowAtOrAfter(std::span<const TTrackPoint> track, TDateTime t) const {
    if (const std::optional<TDateTime> row = RowBeyond(track, t, true))
        return *row;
    return FirstRowFrom(track, t - OneSecond / 1000).value_or(t);
}

TDateTime TFixLossBridge::RowAfter(std::span<const TTrackPoint> track, TDateTime t) const {
    return RowAtOrAfter(track, t + OneSecond / 500);
}

// The track's points, and those a period's start cut off, are the same in
// every period; before the fixes a period cut off, nothing is known.
bool TFixLossBridge::LostJustBefore(std::span<const TTrackPoint> track, TDateTime t) const {
    std::size_t at = std::min(lossBegin_, track.size());
    while (at > 0 && track[at - 1].REG_TIME > t)
        --at;
    if (at > 1)
        return !(track[at - 2].Flags & tpNavValid);
    return at == 1 && !fixes_.LostBefore.empty();
}
