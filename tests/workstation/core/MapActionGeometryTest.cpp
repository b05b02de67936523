/*
 * Checks with fixed numbers how the map view for a group of objects is chosen, and how a printed
 * picture and chart rows are sized.
 */
#include "workstation/core/MapActionGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(MapActionGeometry, AGroupIsShownByTheBoxOfItsPositionsInSinglePrecision) {
    struct Case {
        const char *what;
        std::vector<TGroupPosition> positions;
        TGroupView::TKind kind;
        float size, lat, lon;
    };
    // Positions are given longitude first, and a pair of zeros is left out. For {30, 59} and {32,
    // 59.5} the longitude span 2 exceeds the latitude span 0.5, so the size is 2 around 59.25, 31.
    const Case cases[] = {
        {"no objects", {}, TGroupView::All, 0, 0, 0},
        {"only unplaced objects", {{0, 0}, {0, 0}}, TGroupView::All, 0, 0, 0},
        {"one object: centre, no zoom change", {{30.5f, 59.25f}, {0, 0}}, TGroupView::Centre, 0, 59.25f, 30.5f},
        {"all at latitude 89 or more", {{10, 89}, {20, 89.5f}}, TGroupView::All, 0, 0, 0},
        {"wider than high", {{30, 59}, {32, 59.5f}}, TGroupView::Area, 2, 59.25f, 31},
        {"higher than wide", {{30, 50}, {30.5f, 54}}, TGroupView::Area, 4, 52, 30.25f},
        {"a zero longitude still counts", {{0, 10}, {1, 10}}, TGroupView::Area, 1, 10, 0.5f},
    };
    for (const Case &c : cases) {
        const TGroupView view = GroupView(c.positions);
        EXPECT_EQ(view.Kind, c.kind) << c.what;
        if (view.Kind == TGroupView::All)
            continue;
        EXPECT_FLOAT_EQ(view.Size, c.size) << c.what;
        EXPECT_FLOAT_EQ(view.Lat, c.lat) << c.what;
        EXPECT_FLOAT_EQ(view.Lon, c.lon) << c.what;
    }
}

TEST(MapActionGeometry, PrintedPixelsAreSquaresOfResolutionOver70Dots) {
    // 600 / 70 gives 8 whole dots a pixel, so 100 x 50 becomes 800 x 400, centred at (4800 - 800)
    // / 2 = 2000 and (6600 - 400) / 2 = 3100. At 69 the division gives 0 and the rectangle is
    // empty.
    EXPECT_EQ(PrintedRect({100, 50}, {4800, 6600}, 600, 600), QRect(2000, 3100, 800, 400));
    EXPECT_EQ(PrintedRect({101, 51}, {4800, 6600}, 600, 300), QRect(1996, 3198, 808, 204));
    EXPECT_TRUE(PrintedRect({100, 50}, {500, 700}, 69, 69).isEmpty());
    EXPECT_EQ(ChartRowHeight(400, 90, 3), 103); // 310 / 3 + 0.5
    EXPECT_EQ(ChartRowHeight(400, 90, 0), 0);
}

} // namespace
