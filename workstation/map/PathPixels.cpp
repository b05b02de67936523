/*
 * Turns a path's points into screen pixels in two stages, keeping the result of each. Changed
 * points are projected to metres again and then to pixels; a changed view redoes only the pixels,
 * from the kept metres. When neither changed, the kept pixels are returned as they are.
 */
#include "workstation/map/PathPixels.h"

#include <bit>

bool TPathPixels::TView::operator==(const TView &other) const {
    return Extents.xMin == other.Extents.xMin && Extents.yMin == other.Extents.yMin &&
           Extents.xMax == other.Extents.xMax && Extents.yMax == other.Extents.yMax && Size == other.Size &&
           Zoom == other.Zoom;
}

// Speed counts although it does not move a pixel, so a new speed also raises the generation. The
// course is not compared: a change in it alone goes unnoticed here.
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

const std::vector<TPathPixels::TPixel> &TPathPixels::For(const TTrackPointSet &points, const TView &view,
                                                          const TToMetres &toMetres, const TToPixel &toPixel) {
    const bool samePoints = SamePoints(points);
    // An empty path matches the empty metres_ on the very first call, so hasPixels_ is what tells
    // that pixels were made at all.
    if (samePoints && hasPixels_ && view == view_)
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
            // An invalid fix is never projected; its X and Y may be left from an earlier point and
            // are not read while Projected is false.
            kept.Projected = kept.Valid && toMetres(point.O_Y, point.O_X, kept.X, kept.Y);
        }
    }
    pixels_.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        double px, py;
        const TMetres &kept = metres_[i];
        TPixel &pixel = pixels_[i];
        pixel.Shown = kept.Projected && toPixel(kept.X, kept.Y, px, py);
        // px and py are set only on success, so At keeps an old value for a point that is not
        // shown.
        if (pixel.Shown)
            pixel.At = QPoint(int(px), int(py));
    }
    view_ = view;
    hasPixels_ = true;
    ++generation_;
    return pixels_;
}
