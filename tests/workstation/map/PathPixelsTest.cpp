/*
 * Checks how TPathPixels turns track points into pixels and how much work it saves between calls.
 * Pixels() hands it a projection and a placement that count their calls, and the counters tell
 * which of the two stages ran again. The same pixels object serves all calls of a test, since the
 * reuse depends on what it kept.
 */
#include "workstation/map/PathPixels.h"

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
    int projected = 0, placed = 0;
    TPathPixels pixels;
    TPathPixels::TView view{TExtents{0, 0, 1000, 1000}, QSize(800, 600), 12};

    const std::vector<TPathPixels::TPixel> &Pixels(const TTrackPointSet &points) {
        return pixels.For(
            points, view,
            [this](double lat, double lon, double &x, double &y) {
                ++projected;
                x = lon * 10, y = lat * 10;
                return lat <= 80;
            },
            [this](double x, double y, double &px, double &py) {
                ++placed;
                // The extra 0.75 tells truncation from rounding: longitude 2 gives 20.75, which
                // must become 20 and not 21.
                px = x - view.Extents.xMin + 0.75, py = y - view.Extents.yMin;
                return true;
            });
    }
};

TEST_F(PathPixelsTest, OnlyValidFixesThatProjectAreShownAtTheirTruncatedPixels) {
    const auto &shown = Pixels({Fix(1, 2), Fix(3, 4, 0), Fix(85, 5), Fix(6, 7)});
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_TRUE(shown[0].Shown);
    EXPECT_EQ(shown[0].At, QPoint(20, 10));
    EXPECT_FALSE(shown[1].Shown);
    EXPECT_FALSE(shown[2].Shown);
    EXPECT_EQ(shown[3].At, QPoint(70, 60));
    // The fix at 85° counts, since its projection is tried and refused.
    EXPECT_EQ(projected, 3); // the invalid fix is not projected
}

TEST_F(PathPixelsTest, TheSameViewAndPointsProjectNothingAgainAndAMovedViewOnlyPlacesThePixels) {
    TTrackPointSet points{Fix(1, 2), Fix(6, 7)};
    Pixels(points);
    Pixels(points);
    EXPECT_EQ(projected, 2);
    EXPECT_EQ(placed, 2);

    // Shifting the left edge by 10 metres moves the second point from 70 to 60 without projecting
    // it again.
    view.Extents = TExtents{10, 0, 1010, 1000};
    EXPECT_EQ(Pixels(points)[1].At, QPoint(60, 60));
    EXPECT_EQ(projected, 2);
    EXPECT_EQ(placed, 4);
    view.Zoom = 13;
    Pixels(points);
    EXPECT_EQ(placed, 6);
}

TEST_F(PathPixelsTest, AChangedMovedAddedOrInvalidatedPointIsProjectedAnew) {
    TTrackPointSet points{Fix(1, 2), Fix(6, 7)};
    Pixels(points);
    points[1].O_X = 8;
    EXPECT_EQ(Pixels(points)[1].At, QPoint(80, 60));
    points.push_back(Fix(2, 2));
    EXPECT_EQ(Pixels(points).size(), 3u);
    points[0].Flags = 0;
    EXPECT_FALSE(Pixels(points)[0].Shown);
    points.pop_back();
    EXPECT_EQ(Pixels(points).size(), 2u);
    // Any change projects all valid points again: two at first, two after the move, three after
    // the addition, two once one is invalid, and one after the last is removed.
    EXPECT_EQ(projected, 2 + 2 + 3 + 2 + 1);
}

} // namespace
