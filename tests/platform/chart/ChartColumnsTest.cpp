/*
 * Samples series of points into pixel columns and checks the height and colour that each column
 * ends up with, then which points a window needs and how wide the steps of a time axis are. In the
 * expectations the first column starts at the lower bound and the last one at the upper, so n
 * columns span n - 1 steps.
 */
#include "platform/chart/ChartColumns.h"
#include "platform/chart/ChartTickers.h"

#include <gtest/gtest.h>

namespace {

constexpr QRgb Blue = 0xFF0080FF;
constexpr QRgb Grey = 0xFF9D9D9D;

// Four parallel vectors, where one index is one point; Add keeps them equally long. The tests add
// their points in ascending key order.
struct TPoints {
    std::vector<double> keys, values;
    std::vector<QRgb> colours;
    std::vector<int> ranks;
    void Add(double key, double value, QRgb colour = Blue, int rank = 0) {
        keys.push_back(key);
        values.push_back(value);
        colours.push_back(colour);
        ranks.push_back(rank);
    }
    std::vector<TChartColumn> Sample(double lower, double upper, int columns, bool stairs = false) const {
        return SampleColumns(keys, values, colours, ranks, {lower, upper, columns, stairs});
    }
};

TEST(ChartColumns, ManyPointsInAColumnKeepTheHighestValue) {
    TPoints points;
    for (int i = 0; i < 1000; ++i)
        points.Add(i, i == 437 ? 90 : 10);
    const auto columns = points.Sample(0, 999, 10);
    ASSERT_EQ(columns.size(), 10u);
    for (const TChartColumn &column : columns)
        EXPECT_TRUE(column.Used);
    // A step is 999 / 9 = 111 keys, so column 3 runs from 333 to 444 and holds the peak at 437.
    EXPECT_DOUBLE_EQ(columns[3].Top, 90); // 437 of 999 over 9 column steps
    EXPECT_DOUBLE_EQ(columns[0].Top, 10);
}

TEST(ChartColumns, ARankedColourWinsItsColumnHoweverFarZoomedOut) {
    TPoints points;
    // All values are equal, so only the rank can let the grey point win. A step is 9999 / 99 = 101
    // keys, which puts point 5000 in column 49 among about a hundred blue ones.
    for (int i = 0; i < 10000; ++i)
        points.Add(i, 50, i == 5000 ? Grey : Blue, i == 5000 ? 2 : 0);
    const auto columns = points.Sample(0, 9999, 100);
    int grey = 0;
    for (const TChartColumn &column : columns)
        grey += column.Colour == Grey;
    EXPECT_EQ(grey, 1);
}

TEST(ChartColumns, WithinOneRankTheHighestValueDecidesTheColour) {
    TPoints points;
    points.Add(0, 10, Blue);
    points.Add(0.1, 30, Grey);
    points.Add(0.2, 20, Blue);
    // With a step of 1 all three keys fall into column 0.
    const auto columns = points.Sample(0, 10, 11);
    EXPECT_EQ(columns[0].Colour, Grey);
    EXPECT_DOUBLE_EQ(columns[0].Top, 30);
}

TEST(ChartColumns, ASegmentTakesTheColourOfThePointItEndsAtAndStairsHoldTheEarlierValue) {
    TPoints points;
    points.Add(0, 0, Blue);
    points.Add(10, 10, Grey);
    const auto line = points.Sample(0, 10, 11);
    EXPECT_EQ(line[0].Colour, Blue);
    EXPECT_EQ(line[5].Colour, Grey);
    // Column 5 spans the keys 5 to 6, and 5.5 is the line's value halfway through it.
    EXPECT_NEAR(line[5].Top, 5.5, 1e-9);
    EXPECT_DOUBLE_EQ(line[10].Top, 10);
    const auto stairs = points.Sample(0, 10, 11, true);
    // Stairs hold the first point's 0 until key 10 is reached.
    EXPECT_DOUBLE_EQ(stairs[5].Top, 0);
    EXPECT_DOUBLE_EQ(stairs[10].Top, 10);
}

TEST(ChartColumns, OnlyPointsNearTheWindowAreReadAndOutsideColumnsStayEmpty) {
    TPoints points;
    for (int i = 0; i < 100; ++i)
        points.Add(i, i);
    int begin = 0, end = 0;
    VisibleRange(points.keys, 40.5, 50.5, begin, end);
    // The range takes one point more on either side, 40 and 51, so that segments crossing the
    // window's edges are still drawn; end is exclusive.
    EXPECT_EQ(begin, 40);
    EXPECT_EQ(end, 52);
    TPoints sparse;
    sparse.Add(5, 1);
    // A single point has no segment, so the columns beside it stay unused.
    const auto columns = sparse.Sample(0, 10, 11);
    EXPECT_TRUE(columns[5].Used);
    EXPECT_FALSE(columns[4].Used);
    EXPECT_FALSE(columns[6].Used);
    EXPECT_TRUE(TPoints().Sample(0, 10, 11)[0].Used == false);
}

TEST(ChartTicks, TimeStepsAreClockStepsNoFinerThanTheMinimum) {
    const double minute = 1.0 / 1440;
    struct {
        double range;
        int ticks;
        double expectMinutes;
    } cases[] = {{10 * minute, 100, 1}, {60 * minute, 10, 10}, {1.0, 10, 180}, {30.0, 10, 4320}, {1.0, 1, 1440}};
    // Ranges are in days. An hour over 10 ticks would be 6 minutes and is rounded up to 10; a day
    // over 10 would be 144 and becomes 180. Ten minutes over 100 ticks is raised to the minimum of
    // 1.
    for (const auto &c : cases)
        EXPECT_NEAR(TimeTickStep(c.range, c.ticks, minute) * 1440, c.expectMinutes, 1e-6) << c.range;
}

} // namespace
