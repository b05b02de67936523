#include "workstation/map/overlay/ScreenPath.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Points at the given pixels and speeds; a pixel of x < 0 is not shown.
struct TInput {
    TTrackPointSet points;
    std::vector<TPathPixels::TPixel> pixels;

    TInput(const std::vector<std::pair<int, float>> &xAndSpeed) {
        for (const auto &[x, speed] : xAndSpeed) {
            TTrackPoint point;
            point.O_VEL = speed;
            points.push_back(point);
            pixels.push_back({QPoint(x, 7), x >= 0});
        }
    }
};

std::vector<quint32> Indexes(const std::vector<TScreenPath::TVertex> &vertices) {
    std::vector<quint32> indexes;
    for (const TScreenPath::TVertex &vertex : vertices)
        indexes.push_back(vertex.Index);
    return indexes;
}

TEST(ScreenPathTest, KeepsTheFirstPointOnEachNewPixelAndLeavesOutSlowRuns) {
    struct Case {
        std::vector<std::pair<int, float>> points;
        bool stopCheck;
        std::vector<quint32> kept;
    };
    for (const Case &c : {
             // The same pixel again: its first point stays (the segment takes its colour), the last pixel too.
             Case{{{1, 10}, {1, 50}, {2, 90}, {2, 10}, {2, 20}, {3, 30}}, true, {0, 2, 5}},
             // Hidden points count for nothing; a first slow point only places the line.
             Case{{{-1, 10}, {4, 0}, {5, 0}, {6, 0}, {7, 30}, {8, 0}}, true, {1, 2, 4, 5}},
             Case{{{-1, 10}, {4, 0}, {5, 0}, {6, 0}, {7, 30}, {8, 0}}, false, {1, 2, 3, 4, 5}},
             // A slow point on the pixel before still starts the slow run.
             Case{{{1, 30}, {1, 0}, {2, 0}, {3, 40}}, true, {0, 3}},
         }) {
        const TInput input(c.points);
        TScreenPath screen;
        EXPECT_EQ(Indexes(screen.For(input.points, input.pixels, 1, c.stopCheck)), c.kept);
    }
}

TEST(ScreenPathTest, IsMadeAgainForOtherPixelsOrAnotherSlowRunRule) {
    TInput input({{1, 10}, {2, 0}, {3, 0}, {4, 10}});
    TScreenPath screen;
    EXPECT_EQ(screen.For(input.points, input.pixels, 1, true).size(), 3u);
    input.pixels[3].At = QPoint(2, 7);
    EXPECT_EQ(screen.For(input.points, input.pixels, 1, true).size(), 3u) << "the same generation: kept";
    EXPECT_EQ(screen.For(input.points, input.pixels, 2, true).size(), 2u);
    EXPECT_EQ(screen.For(input.points, input.pixels, 2, false).size(), 4u);
    EXPECT_EQ(screen.For(input.points, input.pixels, 2, false).back().At, QPoint(2, 7));
}

} // namespace
