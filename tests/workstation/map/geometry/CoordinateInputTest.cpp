#include "workstation/map/geometry/CoordinateInput.h"
#include "workstation/map/geometry/MapGeometry.h"

#include <gtest/gtest.h>

using namespace CoordinateInput;

TEST(CoordinateInput, ParseCoord) {
    const struct {
        const char *text;
        double degrees;
    } cases[] = {
        {"N55\u00B030'", 55.5},
        {"55.5", 55.5},
        {"W37.6", -37.6},
        {"55\u00B030'15\"", 55 + 30 / 60.0 + 15 / 3600.0},
        {"33 52 10", 335210}, // blanks are skipped, digits run on
        {"-12.25", -12.25},
        {"12-", -12},                  // the sign counts anywhere
        {"55\u00B030", 55},            // a number after the last mark is ignored
        {"55.5\u00B06.5'", 55.5 + 6.5 / 60}, // the fraction ends with its mark
        {"1.2.5", 1.7},                // a second "." restarts the fraction scale: 1 + 0.2 + 0.5
        {"", 0},
        {"E", 0},
        {"s10", 10},                   // only the capital letters mark the hemisphere
    };
    for (const auto &c : cases)
        EXPECT_NEAR(ParseCoord(QString::fromUtf8(c.text)), c.degrees, 1e-9) << c.text;
}

TEST(CoordinateInput, ParseCoordPair) {
    double lat = -1, lon = -1;
    EXPECT_TRUE(ParseCoordPair(QStringLiteral("N55.1 E61.2"), lat, lon));
    EXPECT_NEAR(lat, 55.1, 1e-9);
    EXPECT_NEAR(lon, 61.2, 1e-9);

    EXPECT_FALSE(ParseCoordPair(QStringLiteral("N95 E61"), lat, lon));
    EXPECT_FALSE(ParseCoordPair(QStringLiteral("N10 E361"), lat, lon));
    EXPECT_TRUE(ParseCoordPair(QStringLiteral("S90 W360"), lat, lon));
    EXPECT_EQ(lat, -90);
    EXPECT_EQ(lon, -360);
    // The longitude is everything after the first blank.
    EXPECT_TRUE(ParseCoordPair(QString::fromUtf8("N55\u00B030' E37\u00B0 36'"), lat, lon));
    EXPECT_NEAR(lat, 55.5, 1e-9);
    EXPECT_NEAR(lon, 37.6, 1e-9);

    lat = lon = 7;
    EXPECT_FALSE(ParseCoordPair(QStringLiteral("N55.1,E61.2"), lat, lon));
    EXPECT_EQ(lat, 7);
    EXPECT_EQ(lon, 7);
}

TEST(CoordinateInput, LatCoordTextFormats) {
    EXPECT_EQ(MapGeometry::LatCoordText(2, 55.5f, u'.'), QString::fromUtf8("N055\u00B0 30.000'"));
    EXPECT_EQ(MapGeometry::LatCoordText(2, -0.25f, u'.'), QString::fromUtf8("S000\u00B0 15.000'"));
    EXPECT_EQ(MapGeometry::LatCoordText(1, 55.5f, u'.'), QStringLiteral("N55.5000000"));
    EXPECT_EQ(MapGeometry::LatCoordText(0, 55.5f, u','), QStringLiteral("055,50000"));
}
