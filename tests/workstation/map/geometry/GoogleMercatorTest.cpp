#include "workstation/map/geometry/GoogleMercator.h"

#include <gtest/gtest.h>

using Cell = TGoogleMercator::Cell;

TEST(GoogleMercator, LevelEighteenResolutionAndOrigin) {
    const TGoogleMercator mercator(18);
    EXPECT_NEAR(mercator.Resolution(), 1.1943, 0.00005);
    EXPECT_DOUBLE_EQ(mercator.Resolution(), 156543.03392804097 / 131072);

    const TGoogleMercator::Meters origin = TGoogleMercator::LatLonToMeters(0, 0);
    EXPECT_NEAR(origin.X, 0, 1e-9);
    EXPECT_NEAR(origin.Y, 0, 1e-9);
    EXPECT_EQ(mercator.MetersToPixels(origin.X, origin.Y), (Cell{16777216, 16777216}));
    EXPECT_EQ(mercator.MetersToTile(origin.X, origin.Y), (Cell{65535, 65535}));
}

TEST(GoogleMercator, MetresOfKnownPlaces) {
    // The square's corners and a point in Moscow, in the common web scheme's metres.
    const struct {
        double lat, lon, x, y;
    } cases[] = {
        {0, 180, 20037508.342789244, 0},
        {85.0511287798066, -180, -20037508.342789244, 20037508.342789244},
        {55.75, 37.6167, 4187471.89, 7508807.85}, // R·λ and R·ln tan(π/4 + φ/2), R = 6378137
    };
    for (const auto &c : cases) {
        const TGoogleMercator::Meters m = TGoogleMercator::LatLonToMeters(c.lat, c.lon);
        EXPECT_NEAR(m.X, c.x, 0.5) << c.lat << " " << c.lon;
        EXPECT_NEAR(m.Y, c.y, 0.5) << c.lat << " " << c.lon;
    }
}

TEST(GoogleMercator, PixelsToTileEdgeRule) {
    const struct {
        qint64 px, py;
        Cell tile;
    } cases[] = {
        {0, 0, {-1, -1}},   // the edge pixel belongs to the tile before it
        {1, 1, {0, 0}},
        {255, 256, {0, 0}},
        {257, 512, {1, 1}},
        {513, 511, {2, 1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TGoogleMercator::PixelsToTile(c.px, c.py), c.tile) << c.px << " " << c.py;
}

TEST(GoogleMercator, SetZoomChangesTheGrid) {
    TGoogleMercator mercator(18);
    mercator.SetZoom(1);
    EXPECT_EQ(mercator.Zoom(), 1);
    EXPECT_DOUBLE_EQ(mercator.Resolution(), 156543.03392804097);
    // At level 1 the whole square is one 256-pixel tile; its south-east corner pixel is 256.
    EXPECT_EQ(mercator.MetersToPixels(20037508.342789244, -20037508.342789244), (Cell{256, 256}));
    EXPECT_EQ(mercator.MetersToTile(20037508.342789244, -20037508.342789244), (Cell{0, 0}));
    // Truncation goes toward zero, also left of the square.
    EXPECT_EQ(mercator.MetersToPixels(-20037508.342789244 - 156543.03392804097 * 0.5, 0), (Cell{0, 128}));
}
