/*
 * Checks how track points become pixels and when that work is done again. Pixels passes a simple
 * projection that counts its calls, so each test can tell kept results from new ones by the
 * counter and by Generation.
 */
#include "workstation/map/overlay/PathPixels.h"

#include <gtest/gtest.h>

namespace {

TTrackPoint Fix(float lat, float lon, quint16 flags = tpNavValid) {
    TTrackPoint point;
    point.O_Y = lat;
    point.O_X = lon;
    point.Flags = flags;
    return point;
}

// Metres are ten times the degrees; a pixel is the metres less the view's
// left and top edge. Latitudes above 80 do not project.
struct PathPixelsTest : ::testing::Test {
    int projected = 0;
    TPathPixels pixels;
    // Scale times metres plus offset gives the pixel: 70 m with the offset 0.75 is 70.75, pixel
    // 70.
    TPixelGrid grid{true, 1, 1, 0.75, 0};

    const std::vector<TPathPixels::TPixel> &Pixels(const TTrackPointSet &points) {
        return pixels.For(points, grid, [this](double lat, double lon, double &x, double &y) {
            ++projected;
            x = lon * 10, y = lat * 10;
            return lat <= 80;
        });
    }
    // At stays as placed while the view pans; the whole pixels moved since then are in Offset, so
    // only the sum is a place in the view.
    QPoint InView(const TPathPixels::TPixel &pixel) const { return pixel.At + pixels.Offset(); }
};

TEST_F(PathPixelsTest, OnlyValidFixesThatProjectAreShownAtTheirPixelsRoundedDown) {
    // Longitude 2 is 20 m, and 20 - 100.25 = -80.25 rounds down to -81.
    grid.OffsetX = -100.25;
    const auto &shown = Pixels({Fix(1, 2), Fix(3, 4, 0), Fix(85, 5), Fix(6, 7)});
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_TRUE(shown[0].Shown);
    EXPECT_EQ(InView(shown[0]), QPoint(-81, 10)) << "left of the view: down, not toward zero";
    EXPECT_FALSE(shown[1].Shown);
    EXPECT_FALSE(shown[2].Shown);
    EXPECT_EQ(InView(shown[3]), QPoint(-31, 60));
    EXPECT_EQ(projected, 3); // the invalid fix is not projected
    grid.InUse = false;
    EXPECT_FALSE(Pixels({Fix(1, 2)})[0].Shown) << "no map";
}

TEST_F(PathPixelsTest, APanByWholePixelsOnlyMovesTheOffsetAndAnyOtherViewPlacesThePixelsAgain) {
    TTrackPointSet points{Fix(1, 2), Fix(6, 7)};
    Pixels(points);
    const quint64 placed = pixels.Generation();
    Pixels(points);
    grid.OffsetX -= 10;
    grid.OffsetY += 3;
    EXPECT_EQ(InView(Pixels(points)[1]), QPoint(60, 63));
    EXPECT_EQ(pixels.Generation(), placed);
    EXPECT_EQ(projected, 2);

    // The offset goes from -9.25 to -8.75, so 70 m falls on 61.25. Its fraction has changed, and
    // points may round differently from one another, so one common shift is not enough; the metres
    // are still good.
    grid.OffsetX += 0.5;
    EXPECT_EQ(InView(Pixels(points)[1]), QPoint(61, 63)) << "half a pixel more";
    EXPECT_EQ(pixels.Generation(), placed + 1);
    grid.ScaleX = 2;
    EXPECT_EQ(InView(Pixels(points)[1]), QPoint(131, 63));
    EXPECT_EQ(pixels.Generation(), placed + 2);
    EXPECT_EQ(projected, 2);
}

TEST_F(PathPixelsTest, AChangedMovedAddedOrInvalidatedPointIsProjectedAnew) {
    TTrackPointSet points{Fix(1, 2), Fix(6, 7)};
    Pixels(points);
    points[1].O_X = 8;
    EXPECT_EQ(InView(Pixels(points)[1]), QPoint(80, 60));
    points.push_back(Fix(2, 2));
    EXPECT_EQ(Pixels(points).size(), 3u);
    points[0].Flags = 0;
    EXPECT_FALSE(Pixels(points)[0].Shown);
    points.pop_back();
    EXPECT_EQ(Pixels(points).size(), 2u);
    // Each change projects all valid points again: 2 at first, 2 after the move, 3 with the added
    // point, 2 with one invalid, 1 after the last is removed.
    EXPECT_EQ(projected, 2 + 2 + 3 + 2 + 1);
}

} // namespace
