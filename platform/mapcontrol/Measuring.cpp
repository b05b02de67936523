/*
 * Keeps the clicked points and turns them into geodesic lengths and areas on one shared ellipsoid.
 * The instance methods choose by the type and hand the stored points to the static ones, which
 * keep no state, so a caller can also measure a list that is not stored. Only the degrees enter
 * the sums.
 */
#include "platform/mapcontrol/Measuring.h"

#include <geodesic.h>

#include <cmath>

namespace {

const geod_geodesic &Wgs84() {
    static const geod_geodesic ellipsoid = [] {
        geod_geodesic g;
        geod_init(&g, 6378137, 1 / 298.257223563);
        return g;
    }();
    return ellipsoid;
}

double Segment(const TMeasuring::Point &a, const TMeasuring::Point &b) {
    double metres = 0;
    geod_inverse(&Wgs84(), a.latitude, a.longitude, b.latitude, b.longitude, &metres, nullptr, nullptr);
    return metres;
}

} // namespace

void TMeasuring::SetMeasuringType(int type) {
    if ((type != 0 && type != 1) || type == m_type)
        return;
    m_type = type;
    Clear();
}

void TMeasuring::AddPoint(const Point &point) {
    if (m_finished)
        Clear();
    m_points.push_back(point);
}

void TMeasuring::Clear() {
    m_points.clear();
    m_finished = false;
}

double TMeasuring::Length() const {
    double metres = LineLength(m_points);
    // The closing side counts from the third point on: sides of 3, 4 and 5 m give 12, but two
    // points 3 m apart give 3, not 6.
    if (m_type == 1 && m_points.size() > 2)
        metres += Segment(m_points.back(), m_points.front());
    return metres;
}

double TMeasuring::Area() const { return m_type == 1 ? PolygonArea(m_points) : 0; }

double TMeasuring::LineLength(const std::vector<Point> &points) {
    double metres = 0;
    for (size_t i = 1; i < points.size(); ++i)
        metres += Segment(points[i - 1], points[i]);
    return metres;
}

double TMeasuring::PolygonArea(const std::vector<Point> &points) {
    if (points.size() < 3)
        return 0;
    std::vector<double> latitudes, longitudes;
    for (const Point &p : points) {
        latitudes.push_back(p.latitude);
        longitudes.push_back(p.longitude);
    }
    double area = 0, perimeter = 0;
    geod_polygonarea(&Wgs84(), latitudes.data(), longitudes.data(), int(points.size()), &area, &perimeter);
    // The signed area is negative for points given clockwise, so the sign is dropped.
    return std::fabs(area);
}
