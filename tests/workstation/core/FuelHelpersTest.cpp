#include "workstation/core/FuelHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const TDateTime Base = EncodeDate(2026, 3, 2);

// Points `stepMinutes` apart carrying the given first-tank levels.
TTrackPointSet Levels(std::vector<float> levels, double stepMinutes = 1) {
    TTrackPointSet points(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        points[i].REG_TIME = Base + double(i) * stepMinutes * OneMinute;
        points[i].FUEL = levels[i];
    }
    return points;
}

void ExpectLevels(const TTrackPointSet &points, int tank, const std::vector<float> &expected, const char *what) {
    ASSERT_EQ(points.size(), expected.size()) << what;
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_FLOAT_EQ(points[i].Level(tank), expected[i]) << what << ", point " << i;
}

// A backward search from point 5 of a level series.
struct SearchCase {
    const char *name;
    std::vector<float> levels;
    double stepMinutes;
    TDateTime limit;
    std::size_t expected;

    TTrackPointSet Points() const { return Levels(levels, stepMinutes); }
};

} // namespace

TEST(FuelRamp, StraightensOnlyBetweenRisingMarksOfType2) {
    TTrackPointSet points(9);
    const float levels[] = {10, 0, 0, 0, 50, 7, 7, 7, 20};
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].REG_TIME = Base + double(i) * OneMinute;
        points[i].FUEL_2 = levels[i];
        points[i].FUEL = 99;
    }
    points[4].O_PTYPE = 2;
    TFuelRamp ramp(points, 0, 1);
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(ramp.Next(i), points[i].FUEL_2) << "returns the point's own level, index " << i;
    // 0 → 4 rose: a straight line from the mark (10) to 50. 4 → 8 is no mark (type 0).
    ExpectLevels(points, 1, {10, 20, 30, 40, 50, 7, 7, 7, 20}, "first ramp");
    ExpectLevels(points, 0, std::vector<float>(9, 99), "the other tank stays");

    // The mark moved to 4: a rising mark at 8 straightens 5 to 7 only.
    TTrackPointSet again = points;
    again[8].O_PTYPE = 2;
    again[8].FUEL_2 = 90;
    TFuelRamp second(again, 0, 1);
    for (std::size_t i = 0; i < again.size(); ++i)
        second.Next(i);
    ExpectLevels(again, 1, {10, 20, 30, 40, 50, 60, 70, 80, 90}, "second ramp");
}

TEST(FuelRamp, FallingOrSimultaneousMarksChangeNothingButMoveTheMark) {
    struct Case {
        const char *name;
        std::vector<float> levels;
        double markTimeMinutes; // time of point 2, the first type-2 mark
        float thirdAfterRamp;   // point 3 once point 4 ramps from the new mark
    } cases[] = {
        {"falling", {50, 0, 10, 0, 80}, 2, 45},
        {"same level", {10, 0, 10, 0, 80}, 2, 45},
        {"same time as the start", {10, 0, 40, 0, 80}, 0, 70},
    };
    for (const Case &c : cases) {
        TTrackPointSet points = Levels(c.levels);
        points[2].REG_TIME = Base + c.markTimeMinutes * OneMinute;
        points[2].O_PTYPE = 2;
        points[4].O_PTYPE = 2;
        TFuelRamp ramp(points, 0, 0);
        for (std::size_t i = 0; i < 3; ++i)
            ramp.Next(i);
        ExpectLevels(points, 0, c.levels, c.name);
        // The mark is now point 2: point 4 ramps from it, point 1 stays.
        ramp.Next(3);
        ramp.Next(4);
        EXPECT_EQ(points[1].FUEL, 0) << c.name;
        EXPECT_FLOAT_EQ(points[3].FUEL, c.thirdAfterRamp) << c.name;
    }
}

TEST(FuelSearch, LowBeforeStopsAtItsWindowAndAtTheLimit) {
    const SearchCase cases[] = {
        // The first point of the vector is never chosen, even when lowest.
        {"lowest inside", {1, 20, 5, 30, 40, 100}, 1, 0, 2},
        {"ties go to the earlier point", {90, 80, 50, 50, 70, 100}, 1, 0, 2},
        // 2 min apart: the point 8 min back lies beyond 6 min 30 s; it is still
        // taken when lower, and the search stops there.
        {"beyond the window, lower", {0, 1, 50, 60, 70, 100}, 2, 0, 1},
        {"beyond the window, higher", {0, 90, 50, 60, 70, 100}, 2, 0, 2},
        // Limit at point 3: it is the last point looked at.
        {"limit", {0, 1, 2, 60, 70, 100}, 1, Base + 3 * OneMinute, 3},
        {"limit after start", {0, 1, 2, 60, 70, 100}, 1, Base + 9 * OneMinute, 5},
    };
    for (const SearchCase &c : cases)
        EXPECT_EQ(FindFuelLowBefore(c.Points(), 5, 100, 0, c.limit), c.expected) << c.name;
    const TTrackPointSet points = Levels({0, 1, 2, 60, 70, 100});
    EXPECT_EQ(FindFuelLowBefore(points, 0, 100, 0, 0), 0u) << "start at the first point";
    EXPECT_EQ(FindFuelLowBefore(points, 5, 4, 0, 0), 5u) << "more points before start than the count";
    EXPECT_EQ(FindFuelLowBefore(points, 5, 5, 0, 0), 1u);
}

TEST(FuelSearch, HighBeforeStopsWhereTheLevelFallsGoingBack) {
    const SearchCase cases[] = {
        // Threshold 50: a fall of more than 5 going back ends the search.
        {"fall going back", {200, 150, 80, 90, 100, 40}, 1, 0, 4},
        {"small dip going back", {100, 150, 96, 98, 100, 40}, 1, 0, 1},
        {"ties keep the later point", {0, 0, 50, 100, 100, 40}, 1, 0, 4},
        // 3 min apart: the point 9 min back lies beyond 8 min; taken when higher.
        {"beyond the window", {500, 150, 120, 110, 100, 40}, 3, 0, 2},
        {"limit", {500, 400, 300, 200, 100, 40}, 1, Base + 3 * OneMinute, 3},
        {"limit at start", {500, 400, 300, 200, 100, 40}, 1, Base + 5 * OneMinute, 5},
    };
    for (const SearchCase &c : cases)
        EXPECT_EQ(FindFuelHighBefore(c.Points(), 5, 0, 50, c.limit), c.expected) << c.name;
    const TTrackPointSet points = Levels({300, 40});
    EXPECT_EQ(FindFuelHighBefore(points, 0, 0, 50, 0), 0u) << "start at the first point";
    EXPECT_EQ(FindFuelHighBefore(points, 1, 0, 50, 0), 0u) << "runs down to the first point";
}

TEST(FuelSearch, StandingPositionNeedsThreeValidSlowPoints) {
    auto run = [](std::vector<std::pair<quint16, float>> flagsAndSpeeds) {
        TTrackPointSet points(flagsAndSpeeds.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            points[i].Flags = flagsAndSpeeds[i].first;
            points[i].O_VEL = flagsAndSpeeds[i].second;
            points[i].O_X = float(i);
            points[i].O_Y = float(10 + i);
        }
        return points;
    };
    float lon = 0, lat = 0;
    const TTrackPointSet two = run({{1, 0}, {1, 0.5f}, {1, 20}, {1, 0}, {1, 0}, {1, 0}});
    EXPECT_EQ(TakeStandingPosition(two, lon, lat), 2) << "the last point is not counted";
    EXPECT_EQ(lon, 5);
    EXPECT_EQ(lat, 15);

    const TTrackPointSet three = run({{0, 0}, {1, 0}, {1, 0}, {1, 0.99f}, {1, 0}, {1, 0}});
    EXPECT_EQ(TakeStandingPosition(three, lon, lat), 3);
    EXPECT_EQ(lon, 3) << "the third standing point";

    const TTrackPointSet broken = run({{1, 0}, {1, 0}, {0, 0}, {1, 0}, {1, 1.0f}, {1, 0}});
    EXPECT_EQ(TakeStandingPosition(broken, lon, lat), 0) << "no navigation or 1 km/h resets the count";
    EXPECT_EQ(lon, 5);
}

TEST(FuelSearch, LevelSmoothingOptionIsBit9) {
    TSMovePoint object;
    EXPECT_FALSE(ObjectOptionBit9(object));
    object.Options = 0x0200;
    EXPECT_TRUE(ObjectOptionBit9(object));
    object.Options = 0xFDFF;
    EXPECT_FALSE(ObjectOptionBit9(object));
}
