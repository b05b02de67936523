/*
 * Turns tails into pixels in two steps: degrees to metres, kept by object id, and metres to
 * pixels, done on each call with the present grid. One result list serves all objects, so a caller
 * must finish with it before the next For.
 */
#include "workstation/map/overlay/TailPixels.h"

#include "workstation/map/overlay/IMapPixels.h"
#include "workstation/map/overlay/PassKept.h"

#include <algorithm>
#include <bit>

namespace {

// Compared as bits: a NaN coordinate stays the same coordinate.
bool SamePoint(const TCoordPoint &a, const TCoordPoint &b) {
    return std::bit_cast<quint64>(a.X) == std::bit_cast<quint64>(b.X) &&
           std::bit_cast<quint64>(a.Y) == std::bit_cast<quint64>(b.Y);
}

} // namespace

const std::vector<QPoint> &TTailPixels::For(quint64 objectId, const TCoordPointSet &tail, const IMapPixels &pixels) {
    TKept &kept = kept_[objectId];
    if (!std::ranges::equal(kept.Points, tail, SamePoint)) {
        kept.Points = tail;
        kept.Metres.clear();
        // Points that do not project are left out, so an index here need not match one in the
        // tail.
        for (const TCoordPoint &point : tail)
            if (double x, y; pixels.DegreesToMetres(point.Y, point.X, x, y))
                kept.Metres.emplace_back(x, y);
    }
    // Counts an object once a pass, however often it is asked for; a new entry's pass of 0 never
    // equals pass_.
    if (kept.Pass != pass_) {
        kept.Pass = pass_;
        ++asked_;
    }
    pixels_.clear();
    const TPixelGrid grid = pixels.Grid();
    if (!grid.InUse)
        return pixels_;
    for (const QPointF &metres : kept.Metres)
        pixels_.emplace_back(int(metres.x() * grid.ScaleX + grid.OffsetX), int(metres.y() * grid.ScaleY + grid.OffsetY));
    return pixels_;
}

void TTailPixels::EndPass() {
    DropUnasked(kept_, asked_, pass_);
    ++pass_;
    asked_ = 0;
}
