/*
 * Turns track points into pixels in two kept stages: projected metres, which depend on the points,
 * and pixels, which depend also on the scale and on the fraction of the offset. The whole pixels
 * of the offset are held apart in offset_, so a pan by whole pixels returns the same vector with
 * the same generation.
 */
#include "workstation/map/overlay/PathPixels.h"

#include <bit>
#include <cmath>

namespace {

constexpr double Steps = 1024; // of a pixel, in which offsets are taken
// Pixels beyond this many from the map's origin are not placed: they fit
// no integer pixel, and no map level reaches them.
constexpr double Farthest = 1 << 29;

// An offset as whole pixels and steps of a pixel; false when it is no number of pixels.
bool SplitOffset(double offset, qint64 &whole, qint64 &phase) {
    // Written as a negated less-than so that a NaN, which fails the comparison, is refused too.
    if (!(std::fabs(offset) < Farthest))
        return false;
    const qint64 steps = std::llround(offset * Steps);
    // Rounds towards minus infinity, where plain division would round towards zero, so that phase
    // stays within 0 to 1023: an offset of -0.25 gives -256 steps, whole -1 and phase 768.
    whole = steps >= 0 ? steps / qint64(Steps) : -((-steps + qint64(Steps) - 1) / qint64(Steps));
    phase = steps - whole * qint64(Steps);
    return true;
}

bool Place(double metres, double scale, qint64 phase, int &pixel) {
    const double at = std::floor(metres * scale + double(phase) / Steps);
    if (!(std::fabs(at) < Farthest))
        return false;
    pixel = int(at);
    return true;
}

} // namespace

bool TPathPixels::TView::operator==(const TView &other) const {
    return Extents.xMin == other.Extents.xMin && Extents.yMin == other.Extents.yMin &&
           Extents.xMax == other.Extents.xMax && Extents.yMax == other.Extents.yMax && Size == other.Size &&
           Zoom == other.Zoom;
}

// The course is not compared, as no pixel depends on it; TPathStrokes::Stay checks it for the
// arrows.
bool TPathPixels::SamePoints(const TTrackPointSet &points) const {
    if (points.size() != metres_.size())
        return false;
    for (size_t i = 0; i < points.size(); ++i) {
        const TTrackPoint &point = points[i];
        const TMetres &kept = metres_[i];
        // Compared as bits: a NaN coordinate stays the same coordinate.
        if (std::bit_cast<quint32>(point.O_Y) != std::bit_cast<quint32>(kept.Lat) ||
            std::bit_cast<quint32>(point.O_X) != std::bit_cast<quint32>(kept.Lon) ||
            std::bit_cast<quint32>(point.O_VEL) != std::bit_cast<quint32>(kept.Speed) ||
            bool(point.Flags & tpNavValid) != kept.Valid)
            return false;
    }
    return true;
}

const std::vector<TPathPixels::TPixel> &TPathPixels::For(const TTrackPointSet &points, const TPixelGrid &grid,
                                                          const TToMetres &toMetres) {
    TPlacing placing;
    qint64 wholeX = 0, wholeY = 0;
    placing.InUse = grid.InUse && std::isfinite(grid.ScaleX) && std::isfinite(grid.ScaleY) &&
                    SplitOffset(grid.OffsetX, wholeX, placing.PhaseX) &&
                    SplitOffset(grid.OffsetY, wholeY, placing.PhaseY);
    if (placing.InUse) {
        placing.ScaleX = grid.ScaleX;
        placing.ScaleY = grid.ScaleY;
        offset_ = QPoint(int(wholeX), int(wholeY));
    }
    // offset_ is already updated here, so the early return also serves a pan from 12.25 to 13.25:
    // the phase stays 256 and just the whole part moves.
    const bool samePoints = SamePoints(points);
    if (samePoints && hasPixels_ && placing == placing_)
        return pixels_;
    if (!samePoints) {
        metres_.resize(points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            const TTrackPoint &point = points[i];
            TMetres &kept = metres_[i];
            kept.Lat = point.O_Y;
            kept.Lon = point.O_X;
            kept.Speed = point.O_VEL;
            kept.Valid = point.Flags & tpNavValid;
            // toMetres must give the same result for the same point, since a different projection
            // alone does not bring a new call. X and Y count only when Projected is set.
            kept.Projected = kept.Valid && toMetres(point.O_Y, point.O_X, kept.X, kept.Y);
        }
    }
    pixels_.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const TMetres &kept = metres_[i];
        TPixel &pixel = pixels_[i];
        int x = 0, y = 0;
        pixel.Shown = placing.InUse && kept.Projected && Place(kept.X, placing.ScaleX, placing.PhaseX, x) &&
                      Place(kept.Y, placing.ScaleY, placing.PhaseY, y);
        // At keeps an older or default value when the point is not shown, so readers must look at
        // Shown first.
        if (pixel.Shown)
            pixel.At = QPoint(x, y);
    }
    placing_ = placing;
    hasPixels_ = true;
    ++generation_;
    return pixels_;
}
