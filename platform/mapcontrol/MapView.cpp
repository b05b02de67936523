/*
 * Computes the map's view: conversions between projected metres and widget pixels, and changes of
 * centre, level and size. SetCentre clamps the centre to the world, and SetLevel keeps the
 * resolution in step with the level. Between departs from that pairing and sets a resolution of
 * its own.
 */
#include "platform/mapcontrol/MapView.h"

#include "platform/mapcontrol/MercatorProjection.h"

#include <algorithm>
#include <cmath>

double TMapView::Resolution(int level) { return EquatorResolution / std::ldexp(1.0, level); }

// m_level is declared before m_resolution, so it already holds its default when it is read here.
TMapView::TMapView() : m_resolution(Resolution(m_level)) {}

TExtents TMapView::Extents() const {
    TExtents box;
    box.xMin = m_cx - m_width / 2.0 * m_resolution;
    box.xMax = m_cx + m_width / 2.0 * m_resolution;
    box.yMin = m_cy - m_height / 2.0 * m_resolution;
    box.yMax = m_cy + m_height / 2.0 * m_resolution;
    return box;
}

void TMapView::ProjToPixel(double x, double y, double &px, double &py) const {
    px = m_width / 2.0 + (x - m_cx) / m_resolution;
    py = m_height / 2.0 - (y - m_cy) / m_resolution;
}

void TMapView::PixelToProj(double px, double py, double &x, double &y) const {
    x = m_cx + (px - m_width / 2.0) * m_resolution;
    y = m_cy - (py - m_height / 2.0) * m_resolution;
}

void TMapView::SetSize(int width, int height) {
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
}

void TMapView::SetCentre(double x, double y) {
    m_cx = x;
    m_cy = y;
    ClampCentre();
}

void TMapView::SetLevel(int level) {
    m_level = std::clamp(level, MinLevel, MaxLevel);
    m_resolution = Resolution(m_level);
}

// The map follows the pointer, so the centre goes the other way: 10 pixels to the right at 2
// metres per pixel move it 20 metres west.
void TMapView::PanByPixels(double dx, double dy) { SetCentre(m_cx - dx * m_resolution, m_cy + dy * m_resolution); }

void TMapView::ZoomAbout(double px, double py, int level) {
    double x, y;
    // Must be read before SetLevel changes the resolution; the offset from the centre is then
    // taken at the new one.
    PixelToProj(px, py, x, y);
    SetLevel(level);
    SetCentre(x - (px - m_width / 2.0) * m_resolution, y + (py - m_height / 2.0) * m_resolution);
}

bool TMapView::FitBox(const TExtents &box, int deepestLevel) {
    const double width = std::fabs(box.Width()), height = std::fabs(box.Height());
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0)
        return false;
    // A box read from the view must fit the view's own level again, so a
    // rounding error of the division does not count against it.
    const auto fits = [&](int level) {
        const double resolution = Resolution(level) * (1 + 1e-9);
        return width <= m_width * resolution && height <= m_height * resolution;
    };
    int level = std::clamp(deepestLevel, MinLevel, MaxLevel);
    // The loop ends at MinLevel even when the box does not fit there.
    while (level > MinLevel && !fits(level))
        --level;
    SetLevel(level);
    SetCentre((box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2);
    return true;
}

TMapView TMapView::Between(const TMapView &from, const TMapView &to, double t) {
    TMapView view = to;
    if (from.m_resolution == to.m_resolution || t >= 1)
        return view;
    // Scales are interpolated geometrically about the one pixel both views
    // show at the same place, so the animation zooms about that point.
    const double resolution = from.m_resolution * std::pow(to.m_resolution / from.m_resolution, t);
    // From 4 to 1 metres per pixel at t = 0.5 the resolution is 2 and the share (4 - 2) / (4 - 1)
    // = 2/3. The early return for equal resolutions keeps the divisor from being zero.
    const double share = (from.m_resolution - resolution) / (from.m_resolution - to.m_resolution);
    view.m_resolution = resolution;
    view.m_cx = from.m_cx + (to.m_cx - from.m_cx) * share;
    view.m_cy = from.m_cy + (to.m_cy - from.m_cy) * share;
    return view;
}

TViewMapping TMapView::Mapping(const TMapView &from, const TMapView &to) {
    TViewMapping mapping;
    // The offsets are where the top left pixel of `from` lands. Going from 4 to 2 metres per pixel
    // about one centre at width 256 gives scale 2 and dx = 128 - 256 = -128.
    mapping.scale = from.m_resolution / to.m_resolution;
    mapping.dx = to.m_width / 2.0 + (from.m_cx - from.m_width / 2.0 * from.m_resolution - to.m_cx) / to.m_resolution;
    mapping.dy =
        to.m_height / 2.0 - (from.m_cy + from.m_height / 2.0 * from.m_resolution - to.m_cy) / to.m_resolution;
    return mapping;
}

bool TMapView::operator==(const TMapView &other) const {
    return m_cx == other.m_cx && m_cy == other.m_cy && m_level == other.m_level &&
           m_resolution == other.m_resolution && m_width == other.m_width && m_height == other.m_height;
}

void TMapView::ClampCentre() {
    constexpr double half = TMercatorProjection::HalfWorld;
    // Clamping would let a NaN through, so a non-finite coordinate becomes 0.
    m_cx = std::isfinite(m_cx) ? std::clamp(m_cx, -half, half) : 0;
    m_cy = std::isfinite(m_cy) ? std::clamp(m_cy, -half, half) : 0;
}
