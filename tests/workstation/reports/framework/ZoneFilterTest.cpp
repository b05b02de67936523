/*
 * Checks ZoneFilterPasses against a table of filters and places built from one polygon and one
 * circle. Each row names its case, and that name is printed when the row fails.
 */
#include "workstation/reports/framework/ZoneFilter.h"

#include <gtest/gtest.h>

namespace {

TZone Square(const QString &name, double lat0, double lon0, double side) {
    TZone zone;
    zone.Name = name;
    zone.Type = TZone::Polygon;
    // The corners run round the square in order, with the third number as their index; a crossed
    // order would enclose a different shape.
    zone.Points = {{lat0, lon0, 0}, {lat0, lon0 + side, 1}, {lat0 + side, lon0 + side, 2}, {lat0 + side, lon0, 3}};
    return zone;
}

TZone Circle(double lat, double lon, int radius) {
    TZone zone;
    zone.Type = TZone::Circle;
    zone.Points = {{lat, lon, 0}};
    zone.Radius = radius;
    return zone;
}

// A depot square at 55..55.1 N, 37..37.1 E and a 1 km circle far east of it.
const TZone Depot = Square("Depot", 55.0, 37.0, 0.1);
const TZone Yard = Circle(55.0, 38.0, 1000);
// Places are longitude first, then latitude, the reverse of the zone points above.
constexpr float InDepot[] = {37.05f, 55.05f};
// Roughly 130 m from the circle's centre, well within its 1000 m radius.
constexpr float InYard[] = {38.001f, 55.001f};
constexpr float Elsewhere[] = {40.0f, 50.0f};

} // namespace

TEST(ZoneFilter, APlacePassesByTheFirstGeofenceOfItsModeThatHoldsOrMissesIt) {
    // One matching geofence is enough: InYard lies inside Yard yet passes the two Outside entries
    // because it is outside Depot. A filter whose entries all have mode None or Both rejects the
    // place, unlike an empty filter.
    const struct {
        const char *what;
        TZoneFilterList filter;
        const float *place;
        bool passes;
    } cases[] = {
        {"an empty filter passes all", {}, Elsewhere, true},
        {"inside the depot", {{Depot, TZoneFilter::Inside}}, InDepot, true},
        {"not inside the depot", {{Depot, TZoneFilter::Inside}}, Elsewhere, false},
        {"outside the depot", {{Depot, TZoneFilter::Outside}}, Elsewhere, true},
        {"in the depot, wanted outside", {{Depot, TZoneFilter::Outside}}, InDepot, false},
        {"either of two", {{Depot, TZoneFilter::Inside}, {Yard, TZoneFilter::Inside}}, InYard, true},
        {"outside one of them", {{Depot, TZoneFilter::Outside}, {Yard, TZoneFilter::Outside}}, InYard, true},
        {"mode 0 takes no part", {{Depot, TZoneFilter::None}}, InDepot, false},
        {"nor does mode 3", {{Depot, TZoneFilter::Both}, {Yard, TZoneFilter::Both}}, InDepot, false},
        {"a circle holds its centre", {{Yard, TZoneFilter::Inside}, {Depot, TZoneFilter::None}}, InYard, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZoneFilterPasses(c.filter, c.place[0], c.place[1]), c.passes) << c.what;
}
