#pragma once

#include "workstation/core/CoordinateTexts.h"
#include "workstation/map/geometry/Zones.h"

#include <QPoint>
#include <QString>

class TProjector;

inline constexpr double DegreesPerRadian = 57.29577951308232;

// The map's geographic questions, without a map: the reports ask them for
// every point of every track, so none of them allocates.
namespace MapGeometry {

// The ellipsoid distance in metres from (lat1, lon1) to (lat2, lon2), degrees,
// times `scale`; with `useHeight` a height difference whose square lies
// between 1 and 250000 adds to it. Arithmetic that fails gives 0.
double Distance(bool useHeight, float scale, double h1, double h2, double lat1, double lon1, double lat2,
                double lon2);

// Whether the point lies in the zone. A circle holds the points nearer than
// its radius (one exactly at the radius is outside). A polygon follows the
// even-odd rule with a ray to the west, each edge's latitude band half-open,
// on raw longitudes: a polygon across 180° must be given in one continuous
// run of longitudes (e.g. 179 and 181), else it spans the other way round.
bool PointInZone(const TZone &zone, float lon, float lat);

// The zone's name when the point lies in it, else empty.
QString ZoneNameAtPoint(const TZone *zone, float lat, float lon);

// The name of the first zone in key order that holds the point (empty names
// skipped), whether active or visible or not; empty when none does.
QString FirstZoneNameAtPoint(const TZonesList &zones, float lat, float lon);

// The pixel (x, y) turned about (cx, cy) by the angle of the sine and cosine;
// each coordinate truncated after adding 0.5.
QPoint RotatePoint(int x, int y, double sine, double cosine, int cx, int cy);

// A longitude or latitude as the map's texts show it (see LonToText), with
// the desktop's decimal separator unless one is given.
inline QString LonCoordText(int format, float value, QChar separator = SystemDecimalSeparator()) {
    return LonToText(format, value, separator);
}
inline QString LatCoordText(int format, float value, QChar separator = SystemDecimalSeparator()) {
    return LatToText(format, value, separator);
}

// Degrees to the projector's destination, in place; the latitude is first
// held to -85..85 (one that is not a number becomes -85). False, the values
// then undefined, when the point does not project.
bool DegreesToProj(TProjector &projector, double &lon, double &lat);

} // namespace MapGeometry
