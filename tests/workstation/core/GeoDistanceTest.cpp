#include "workstation/core/GeoDistance.h"

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// Heights count only for a difference of more than 1 m and less than 500 m.
TEST(GeoDistance, HeightTermBounds) {
    const struct {
        double h2, expected;
    } cases[] = {
        {10, 10}, {0.5, 0}, {1.0, 0}, {1.001, 1.001}, {499.999, 499.999}, {500, 0}, {800, 0}, {-10, 10},
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(GeoDistance(true, 37.5, 55.7, 37.5, 55.7, 0, c.h2, 1), c.expected, 1e-9) << c.h2;
        EXPECT_EQ(GeoDistance(false, 37.5, 55.7, 37.5, 55.7, 0, c.h2, 1), 0) << c.h2;
    }
    // The height adds to the distance on the ground as the other side of a right angle.
    const double ground = GeoDistance(false, 37.5, 55.7, 37.5, 55.7 + 300 / 111300.0);
    EXPECT_NEAR(GeoDistance(true, 37.5, 55.7, 37.5, 55.7 + 300 / 111300.0, 100, 500), std::hypot(ground, 400),
                1e-9);
}

TEST(GeoDistance, ScaleMultipliesTheResult) {
    const double degree = GeoDistance(false, 20, 49.5, 20, 50.5);
    EXPECT_NEAR(degree, 111229, 30);
    EXPECT_DOUBLE_EQ(GeoDistance(false, 20, 49.5, 20, 50.5, 0, 0, 1.05f), degree * 1.05f);
    EXPECT_EQ(GeoDistance(false, 20, 49.5, 20, 50.5, 0, 0, 0), 0);
}

// Arithmetic that fails gives 0 for the ground, and the height term still applies.
TEST(GeoDistance, InvalidInputGivesZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf, -inf}) {
        EXPECT_EQ(GeoDistance(false, bad, 55, 37, 55), 0);
        EXPECT_EQ(GeoDistance(false, 37, bad, 37, 55), 0);
        EXPECT_EQ(GeoDistance(false, 37, 55, bad, 55), 0);
        EXPECT_EQ(GeoDistance(false, 37, 55, 37, bad), 0);
        EXPECT_NEAR(GeoDistance(true, 37, bad, 37, 55, 0, 10), 10, 1e-9);
    }
    EXPECT_EQ(GeoDistance(true, 37, 55, 37, 55, nan, 10), 0);
}

// Rounding can take the sine of a due east or west heading just past 1; such
// a step must still measure, not drop to 0.
TEST(GeoDistance, StepsDueEastAreNeverZero) {
    for (int lat = -80; lat <= 80; ++lat) {
        for (int step = 1; step <= 300; ++step) {
            const double lon = 37 + step * 1e-5;
            ASSERT_GT(GeoDistance(false, 37, lat, lon, lat), 0) << lat << " " << step;
            ASSERT_GT(GeoDistance(false, lon, lat, 37, lat), 0) << lat << " " << step;
        }
    }
}

// Against the geodesic of the independent reference, over pairs from 1 m to
// 1000 km in every direction at several latitudes. The largest relative error
// is 2.0e-4 (1000 km north-east at 30°). From 1 m to 100 km it is 6.4e-5 at
// most (on the equator), which comes from the kept constants: the degree
// factor 0.017453 and an eccentricity of 0.0067395 where WGS-84 has 0.0066944.
TEST(GeoDistance, AgreesWithTheReferenceGeodesic) {
    const GeographicLib::Geodesic &reference = GeographicLib::Geodesic::WGS84();
    double worst = 0, worstShort = 0;
    for (double lat : {0.0, 30.0, 50.0, 60.0, 70.0, -45.0}) {
        for (double azimuth : {0.0, 30.0, 45.0, 90.0, 135.0, 200.0, 270.0}) {
            for (double metres : {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6}) {
                double lat2 = 0, lon2 = 0;
                reference.Direct(lat, 37.0, azimuth, metres, lat2, lon2);
                const double error = std::fabs(GeoDistance(false, 37.0, lat, lon2, lat2) - metres) / metres;
                worst = std::max(worst, error);
                if (metres <= 1e5)
                    worstShort = std::max(worstShort, error);
            }
        }
    }
    RecordProperty("largest_relative_error", std::to_string(worst));
    std::printf("largest relative error %.2e (up to 100 km: %.2e)\n", worst, worstShort);
    EXPECT_LT(worst, 2.5e-4);
    EXPECT_LT(worstShort, 7e-5);
}
