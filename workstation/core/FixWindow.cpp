#include "workstation/core/FixWindow.h"

#include "workstation/core/GeoDistance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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
    // A fix that drives opens the span once the next fix outward confirms
    // it: the same fix whichever point a walk begins at.
    if (!moving_ && unconfirmed_ && Confirms(p, *last_))
        moving_ = last_->REG_TIME;
    unconfirmed_ = !moving_ && Drives(p);
    last_ = p;
    return moving_ || unconfirmed_ || away(*nearest_) <= GlitchSpan ? TVerdict::Keep : TVerdict::Skip;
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
