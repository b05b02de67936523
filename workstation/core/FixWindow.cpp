#include "workstation/core/FixWindow.h"

#include "workstation/core/GeoDistance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

bool MinuteApart(const TTrackPoint &a, const TTrackPoint &b) {
    return std::abs(a.REG_TIME - b.REG_TIME) >= OneMinute;
}

} // namespace

TFixWindow::TVerdict TFixWindow::Next(const TTrackPoint &p) {
    if (full_)
        return TVerdict::Full;
    const TDateTime t = p.REG_TIME;
    const auto away = [t](TDateTime from) { return std::abs(t - from); };
    if (!origin_)
        origin_ = t;
    if (away(*origin_) > Reach || (moving_ && away(*moving_) > Span)) {
        full_ = true;
        return TVerdict::Full;
    }
    if (!Fixed(p))
        return TVerdict::Skip;
    if (!nearest_)
        nearest_ = t;
    reads_ = reads_ || p.O_VEL > 0;
    const bool byPositions = use_ == TUse::Positions && !reads_;
    // The points come outward: a fix a minute off p stays so for every later one.
    while (nearer_.size() > 1 && MinuteApart(p, nearer_[1]))
        nearer_.pop_front();
    const bool drivesByPosition = byPositions && DrivesByPosition(p);
    if (byPositions)
        nearer_.push_back(p);
    // A fix whose reading drives opens the span once the next fix outward
    // confirms it: the same fix whichever point a walk begins at. A drive by
    // positions is measured over a minute already.
    if (!moving_ && unconfirmed_ && Confirms(p, *last_))
        moving_ = last_->REG_TIME;
    unconfirmed_ = !moving_ && Drives(p);
    last_ = p;
    if (drivesByPosition && !moving_)
        moving_ = t;
    const bool gathering = use_ == TUse::Gathering && !reads_;
    // The nearest fix's speed by positions is taken over a minute at least:
    // the first fix that far is kept where a tracker's rate brings it (a
    // minute past the glitch span at most); one farther lies beyond a gap
    // that tells nothing of the speed at the fix.
    const bool nearestsMinute =
        byPositions && !minuteTold_ && away(*nearest_) >= OneMinute && away(*nearest_) <= MinuteReach;
    minuteTold_ = minuteTold_ || away(*nearest_) >= OneMinute;
    return moving_ || unconfirmed_ || gathering || nearestsMinute || away(*nearest_) <= GlitchSpan
               ? TVerdict::Keep
               : TVerdict::Skip;
}

bool TFixWindow::Jumps(const TTrackPoint &off, const TTrackPoint &back) {
    const TDateTime took = std::abs(back.REG_TIME - off.REG_TIME);
    const double kmh = std::max({double(off.O_VEL), double(back.O_VEL), double(DrivingReading)});
    return took > 0 && GeoDistance(false, off.O_X, off.O_Y, back.O_X, back.O_Y) > 2 * kmh * 24000.0 * took;
}

bool TFixWindow::Confirms(const TTrackPoint &next, const TTrackPoint &p) {
    return Moves(next) ||
           (GeoDistance(false, next.O_X, next.O_Y, p.O_X, p.O_Y) > HeldReach && !Jumps(next, p));
}

bool TFixWindow::DrivesByPosition(const TTrackPoint &p) const {
    return !nearer_.empty() && MinuteApart(p, nearer_.front()) &&
           PositionSpeed(p, nearer_.back(), nearer_.front()) >= DrivingReading;
}

double TFixWindow::PositionSpeed(const TTrackPoint &fix, const TTrackPoint &next, const TTrackPoint &far) {
    const auto metres = [&fix](const TTrackPoint &q) {
        return GeoDistance(false, fix.O_X, fix.O_Y, q.O_X, q.O_Y);
    };
    const auto kmh = [&](const TTrackPoint &q) {
        const TDateTime took = std::abs(q.REG_TIME - fix.REG_TIME);
        return took > 0 ? metres(q) / (took * 24000.0) : 0.0;
    };
    // A step across fixes lost tells nothing of the speed at the fix: the
    // vehicle may have driven and stood in it. (A second over, as times in
    // days round.)
    const bool acrossLost = std::abs(next.REG_TIME - fix.REG_TIME) > MinuteReach + OneSecond;
    if (metres(far) <= 2 * HeldReach || acrossLost)
        return 0;
    return std::min(kmh(next), kmh(far));
}

namespace {

// Whether a loss between the point before `begin` and the fix at `end`
// may be bridged: unknown where either lies past the points.
bool MayBridge(const TTrackPointSet &points, std::size_t begin, std::size_t end) {
    if (begin == 0 || end >= points.size())
        return true;
    const TTrackPoint &held = points[begin - 1];
    const TTrackPoint &back = points[end];
    return GeoDistance(false, held.O_X, held.O_Y, back.O_X, back.O_Y) > TFixWindow::HeldReach;
}

// Whether the window walked from `from` by `step` runs off the points.
bool RunsOff(const TTrackPointSet &points, std::ptrdiff_t from, std::ptrdiff_t step) {
    TFixWindow window;
    for (std::ptrdiff_t i = from; i >= 0 && i < std::ptrdiff_t(points.size()); i += step)
        if (window.Next(points[std::size_t(i)]) == TFixWindow::TVerdict::Full)
            return false;
    return true;
}

} // namespace

bool WindowOpensBefore(const TTrackPointSet &points) {
    std::size_t begin = 0;
    while (begin < points.size()) {
        while (begin < points.size() && TFixWindow::Fixed(points[begin]))
            ++begin;
        std::size_t end = begin;
        while (end < points.size() && !TFixWindow::Fixed(points[end]))
            ++end;
        if (begin < points.size() && MayBridge(points, begin, end))
            return begin == 0 || RunsOff(points, std::ptrdiff_t(begin) - 1, -1);
        begin = end;
    }
    return false;
}

bool WindowOpensAfter(const TTrackPointSet &points) {
    std::size_t end = points.size();
    while (end > 0) {
        while (end > 0 && TFixWindow::Fixed(points[end - 1]))
            --end;
        std::size_t begin = end;
        while (begin > 0 && !TFixWindow::Fixed(points[begin - 1]))
            --begin;
        if (end > 0 && begin < end && MayBridge(points, begin, end))
            return end == points.size() || RunsOff(points, std::ptrdiff_t(end), 1);
        end = begin;
    }
    return false;
}
