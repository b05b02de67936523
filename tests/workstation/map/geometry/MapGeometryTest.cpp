#include "workstation/core/GeoDistance.h"
#include "workstation/core/Projector.h"
#include "workstation/map/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace MapGeometry;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TZone Circle(double lat, double lon, int radius) {
    TZone zone;
    zone.Type = TZone::Circle;
    zone.Radius = radius;
    zone.Points = {{lat, lon, 0}};
    return zone;
}

TZone Polygon(std::initializer_list<std::pair<double, double>> latLons) {
    TZone zone;
    zone.Type = TZone::Polygon;
    for (const auto &[lat, lon] : latLons)
        zone.Points.push_back({lat, lon, 0});
    return zone;
}

} // namespace

TEST(MapDistance, Cases) {
    const double metreNorth = 1 / 111320.0;
    const struct {
        const char *name;
        bool useHeight;
        float scale;
        double h1, h2, lat1, lon1, lat2, lon2;
        double expected, tolerance;
    } cases[] = {
        {"a point to itself", true, 1, 0, 0, 55.75, 37.6, 55.75, 37.6, 0, 0},
        {"heights 0 and 600 m: ignored", true, 1, 0, 600, 55.75, 37.6, 55.75, 37.6, 0, 0},
        {"heights 0 and 0.5 m: ignored", true, 1, 0, 0.5, 55.75, 37.6, 55.75 + metreNorth, 37.6,
         GeoDistance(false, 37.6, 55.75, 37.6, 55.75 + metreNorth), 1e-9},
        {"heights 0 and 400 m: added", true, 1, 0, 400, 55.75, 37.6, 55.75, 37.6, 400, 1e-9},
        {"height off: ignored", false, 1, 0, 400, 55.75, 37.6, 55.75, 37.6, 0, 0},
        {"NaN gives 0", false, 1, 0, 0, NaN, 37.6, 55.75, 37.6, 0, 0},
        {"due east along the equator (the degree factor is 0.017453)", false, 1, 0, 0, 0, 10, 0, 11, 111317.625, 0.01},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Distance(c.useHeight, c.scale, c.h1, c.h2, c.lat1, c.lon1, c.lat2, c.lon2), c.expected,
                    c.tolerance);
    }
}

TEST(MapDistance, TheHeadingTakesTheFirstLatitudeAndTheScaleMultiplies) {
    // The first point's latitude goes into the heading term: reversed points
    // differ by that term alone.
    const double forward = Distance(false, 1, 0, 0, 10, 20, 60, 21);
    EXPECT_DOUBLE_EQ(forward, GeoDistance(false, 21, 60, 20, 10));
    EXPECT_NE(forward, Distance(false, 1, 0, 0, 60, 21, 10, 20));
    EXPECT_DOUBLE_EQ(Distance(false, 1.5f, 0, 0, 10, 20, 60, 21), 1.5 * forward);
}

TEST(MapDistance, AcrossTheDateLineAndNearThePoles) {
    EXPECT_NEAR(Distance(false, 1, 0, 0, 40, 179.5, 40, -179.5), Distance(false, 1, 0, 0, 40, 10.5, 40, 11.5),
                1e-6);
    for (double lat : {89.9999, -89.9999, 90.0}) {
        const double d = Distance(false, 1, 0, 0, lat, 0, lat, 90);
        EXPECT_TRUE(std::isfinite(d)) << lat;
        EXPECT_GE(d, 0) << lat;
    }
}

TEST(PointInZone, Circles) {
    const TZone zone = Circle(55.75, 37.6, 100);
    const double north = 55.75 + 99.0 / 111320;
    EXPECT_TRUE(PointInZone(zone, 37.6f, float(north)));
    EXPECT_FALSE(PointInZone(zone, 37.6f, 55.76f));
    // A point at exactly the radius is outside.
    EXPECT_FALSE(PointInZone(Circle(55.75, 37.6, 0), 37.6f, 55.75f));
    // Across 180°: the distance is the short way round.
    const TZone dateLine = Circle(0, 179.9995, 200);
    EXPECT_TRUE(PointInZone(dateLine, -179.9995f, 0));
    EXPECT_FALSE(PointInZone(TZone(), 37.6f, 55.75f));
}

TEST(PointInZone, Polygons) {
    // A square from 10 to 20 in both directions.
    const TZone square = Polygon({{10, 10}, {10, 20}, {20, 20}, {20, 10}});
    const struct {
        float lon, lat;
        bool inside;
    } cases[] = {
        {15, 15, true},
        {25, 15, false},
        {5, 15, false},
        {15, 10, true},  // the southern edge: the vertex band is [10, 20)
        {15, 20, false}, // the northern edge is outside
        {10, 15, false}, // on the western edge: the crossing is not west of it
        {20, 15, true},  // on the eastern edge: the western crossing counts
    };
    for (const auto &c : cases)
        EXPECT_EQ(PointInZone(square, c.lon, c.lat), c.inside) << c.lon << " " << c.lat;

    // At a vertex's latitude an edge counts when the vertex is its lower end,
    // not when it is its upper end: one crossing, west of 14, none of 11.
    const TZone arrow = Polygon({{10, 10}, {15, 12}, {20, 10}, {20, 20}, {10, 20}});
    EXPECT_TRUE(PointInZone(arrow, 14, 15));
    EXPECT_FALSE(PointInZone(arrow, 11, 15));

    // Raw longitudes: a polygon across 180° given as 179..181 holds 180.5,
    // the same polygon given as 179..-179 spans the other way round.
    EXPECT_TRUE(PointInZone(Polygon({{0, 179}, {0, 181}, {1, 181}, {1, 179}}), 180.5f, 0.5f));
    EXPECT_FALSE(PointInZone(Polygon({{0, 179}, {0, -179}, {1, -179}, {1, 179}}), 179.5f, 0.5f));
}

TEST(ZoneNames, FirstInKeyOrderWhateverTheFlags) {
    TZonesList zones;
    zones[7] = Circle(55.75, 37.6, 1000);
    zones[7].Name = "Seven";
    zones[3] = Circle(55.75, 37.6, 1000);
    zones[3].Name = "Three";
    zones[3].Active = false;
    zones[3].Visible = false;
    zones[1] = Circle(55.75, 37.6, 1000); // no name: skipped
    zones[9] = Circle(10, 10, 1000);
    zones[9].Name = "Far";
    EXPECT_EQ(FirstZoneNameAtPoint(zones, 55.75f, 37.6f), "Three");
    EXPECT_EQ(FirstZoneNameAtPoint(zones, 0, 0), "");
    EXPECT_EQ(ZoneNameAtPoint(&zones[9], 10, 10), "Far");
    EXPECT_EQ(ZoneNameAtPoint(&zones[9], 55.75f, 37.6f), "");
    EXPECT_EQ(ZoneNameAtPoint(nullptr, 10, 10), "");
}

TEST(ZoneKeys, NextIsTheLargestSignedPlusOne) {
    EXPECT_EQ(NextZoneKey({}), 0u);
    TZonesList zones;
    zones[0];
    zones[4];
    EXPECT_EQ(NextZoneKey(zones), 5u);
    zones[0xFFFFFFF0u]; // -16 as a signed number
    EXPECT_EQ(NextZoneKey(zones), 5u);
}

TEST(MapTexts, RotatePointAndLongitudeText) {
    EXPECT_EQ(RotatePoint(10, 0, 1, 0, 0, 0), QPoint(0, 10));
    EXPECT_EQ(RotatePoint(15, 5, 0, -1, 5, 5), QPoint(-4, 5)); // -4.5 truncates towards 0
    EXPECT_EQ(RotatePoint(7, 3, 0, 1, 7, 3), QPoint(7, 3));
    EXPECT_EQ(RotatePoint(1, 0, std::sin(0.5), std::cos(0.5), 0, 0), QPoint(1, 0)); // 0.88, 0.48 + 0.5
    EXPECT_EQ(LonCoordText(2, 54.5f), QString::fromUtf8("E054\u00B0 30.000'").replace('.', SystemDecimalSeparator()));
    EXPECT_EQ(LonCoordText(1, -0.0000001f), QStringLiteral("W0") + SystemDecimalSeparator() + "0000001");
}

TEST(DegreesToProj, ClampsTheLatitude) {
    TProjector projector("+proj=longlat +ellps=WGS84 +datum=WGS84 +no_defs",
                         "+proj=merc +a=6378137 +b=6378137 +lat_ts=0 +lon_0=0 +x_0=0 +y_0=0 +k=1 +units=m +no_defs");
    const auto project = [&](double lon, double lat) {
        EXPECT_TRUE(DegreesToProj(projector, lon, lat));
        return std::pair(lon, lat);
    };
    const auto limit = project(10, 85);
    EXPECT_EQ(project(10, 89), limit);
    EXPECT_EQ(project(10, NaN), project(10, -85));
    EXPECT_EQ(project(10, -90), project(10, -85));
    EXPECT_NEAR(project(0, 0).second, 0, 1e-6);
}
