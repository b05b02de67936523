/*
 * Checks TMeasuring against GeographicLib on the WGS84 ellipsoid: the same points go to both, and
 * lengths and areas must agree to one part in a million. With the type left as it starts, the
 * points form an open line; type 1 closes them into a ring with an area. The last test follows the
 * measurement's state through finishing and starting again.
 */
#include "platform/mapcontrol/Measuring.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <gtest/gtest.h>

namespace {

TMeasuring::Point At(double lon, double lat) { return {lon, lat, 0, 0}; }

} // namespace

TEST(Measuring, LineLengthAgreesWithGeographicLib) {
    const GeographicLib::Geodesic &reference = GeographicLib::Geodesic::WGS84();
    TMeasuring measuring;
    const TMeasuring::Point points[] = {At(37.6, 55.75), At(37.9, 55.6), At(38.4, 56.1)};
    double expected = 0;
    for (int i = 0; i < 3; ++i) {
        measuring.AddPoint(points[i]);
        if (i > 0) {
            double s12;
            reference.Inverse(points[i - 1].latitude, points[i - 1].longitude, points[i].latitude,
                              points[i].longitude, s12);
            expected += s12;
        }
    }
    EXPECT_NEAR(measuring.Length(), expected, expected * 1e-6);
    EXPECT_EQ(measuring.Area(), 0); // a line has no area until it is measured as one
}

TEST(Measuring, AreaOfADegreeSquareAgreesWithGeographicLib) {
    GeographicLib::PolygonArea reference(GeographicLib::Geodesic::WGS84());
    TMeasuring measuring;
    // The type is set before the points, since changing it drops those already added.
    measuring.SetMeasuringType(1);
    for (const auto &[lon, lat] : {std::pair{37.0, 55.0}, {38.0, 55.0}, {38.0, 56.0}, {37.0, 56.0}}) {
        measuring.AddPoint(At(lon, lat));
        reference.AddPoint(lat, lon);
    }
    double perimeter = 0, area = 0;
    reference.Compute(false, true, perimeter, area);
    EXPECT_NEAR(measuring.Area(), std::abs(area), std::abs(area) * 1e-6);
    EXPECT_NEAR(measuring.Length(), perimeter, perimeter * 1e-6); // closed around
    // In square metres: about 111.3 km by 63.2 km is 7.03e9, within the allowed 7.0e9 to 7.2e9.
    EXPECT_NEAR(measuring.Area(), 7.1e9, 0.1e9);
}

TEST(Measuring, AFinishedMeasurementGivesWayToTheNextPoint) {
    TMeasuring measuring;
    measuring.AddPoint(At(1, 1));
    measuring.AddPoint(At(2, 1));
    measuring.Finish();
    EXPECT_TRUE(measuring.IsFinished());
    EXPECT_EQ(measuring.PointCount(), 2);
    // Finish keeps both points; it is this next point that drops them, so the count is 1 and not
    // 3.
    measuring.AddPoint(At(5, 5));
    EXPECT_FALSE(measuring.IsFinished());
    EXPECT_EQ(measuring.PointCount(), 1);
    // Another type starts afresh; an unknown one is refused.
    measuring.SetMeasuringType(1);
    EXPECT_EQ(measuring.PointCount(), 0);
    measuring.SetMeasuringType(7);
    EXPECT_EQ(measuring.MeasuringType(), 1);
}
