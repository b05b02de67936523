/*
 * Answers the map's geometric questions: distances, which zone holds a point, pixel rotation and
 * projection. The zone name lookups all rest on PointInZone, which measures circles with Distance
 * and counts edge crossings for polygons. The functions keep no state of their own between calls.
 */
#include "workstation/map/geometry/MapGeometry.h"

#include "workstation/core/GeoDistance.h"
#include "workstation/core/Projector.h"
#include "workstation/core/VectorState.h"

#include <cmath>

namespace MapGeometry {

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295;
constexpr double MaxLatitude = 85;

} // namespace

double Distance(bool useHeight, float scale, double h1, double h2, double lat1, double lon1, double lat2,
                double lon2) {
    // The shared distance takes the latitude of its heading term from its
    // second point; given in this order, that is lat1.
    return GeoDistance(useHeight, lon2, lat2, lon1, lat1, h2, h1, scale);
}

bool PointInZone(const TZone &zone, float lon, float lat) {
    ClearUpperVectorState();
    const TZonePointsList &points = zone.Points;
    if (points.empty())
        return false;
    if (zone.Type == TZone::Circle) {
        // Only the first point of a circle counts, as its centre; heights are left out and the
        // scale is 1.
        const float d = float(Distance(false, 1, 0, 0, points[0].Lat, points[0].Lon, lat, lon));
        return float(zone.Radius) > d;
    }
    bool inside = false;
    const double x = lon, y = lat;
    // j trails i by one and starts at the last point, so the closing edge is tested though the
    // list is not closed.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const TZonePoint &a = points[i], &b = points[j];
        // With one end of the band excluded, a vertex shared by two edges is not counted twice on
        // the way up or down. A horizontal edge never passes, which also keeps the division below
        // from having a zero divisor.
        if ((a.Lat <= y && y < b.Lat) || (b.Lat <= y && y < a.Lat)) {
            const double crossing = a.Lon + (b.Lon - a.Lon) * (y - a.Lat) / (b.Lat - a.Lat);
            if (crossing < x)
                inside = !inside;
        }
    }
    return inside;
}

QString ZoneNameAtPoint(const TZone *zone, float lat, float lon) {
    return zone && PointInZone(*zone, lon, lat) ? zone->Name : QString();
}

QString FirstZoneNameAtPoint(const TZonesList &zones, float lat, float lon) {
    for (const auto &[key, zone] : zones) {
        QString name = ZoneNameAtPoint(&zone, lat, lon);
        if (!name.isEmpty())
            return name;
    }
    return QString();
}

QPoint RotatePoint(int x, int y, double sine, double cosine, int cx, int cy) {
    const double dx = x - cx, dy = y - cy;
    return QPoint(int(cx + dx * cosine - dy * sine + 0.5), int(cy + dx * sine + dy * cosine + 0.5));
}

bool DegreesToProj(TProjector &projector, double &lon, double &lat) {
    // The negated comparison also catches a latitude that is not a number, for which every
    // ordinary comparison is false.
    if (!(lat >= -MaxLatitude))
        lat = -MaxLatitude;
    else if (lat > MaxLatitude)
        lat = MaxLatitude;
    lon *= RadiansPerDegree;
    lat *= RadiansPerDegree;
    double z = 0;
    return projector.Forward(lon, lat, z) == 0 && std::isfinite(lon) && std::isfinite(lat);
}

} // namespace MapGeometry
