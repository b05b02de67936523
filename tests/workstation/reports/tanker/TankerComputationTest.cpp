// The fuel-tanker computation over synthetic tracks: issues by the
// dispensing counter, fills and losses by the level machine, the book level
// and the totals.

#include "tests/workstation/reports/framework/SyntheticTrack.h"

#include "workstation/reports/tanker/TankerComputation.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using synthetic::At;

// A tanker: its own tank is the second system (sensor 2001), fills above
// 20 l, falls below -20 l.
TSMovePoint Tanker(bool levelSensor = true) {
    TSMovePoint object = synthetic::Object();
    if (levelSensor)
        object.Sensors[2001].Name = QStringLiteral("Tank");
    object.DeltaFuelPlus2 = 20;
    object.DeltaFuelMinus2 = 20;
    object.Voltage2 = 12;
    return object;
}

TTankerOptions Options(const TTrackPointSet &points) {
    TTankerOptions options;
    options.From = points.front().REG_TIME;
    options.To = points.back().REG_TIME;
    options.MinIssueVolume = 16;
    return options;
}

// Standing points with the tank's level and supply set.
TTrackPointSet Standing(int count, float level = 500) {
    synthetic::TTrack track;
    track.Stand(count * synthetic::Step);
    for (TTrackPoint &p : track.Points) {
        p.FUEL_2 = level;
        p.O_POW2 = 13;
    }
    return track.Points;
}

// Counter points (type 2) at the given indexes with the running counter.
void Counter(TTrackPointSet &points, std::initializer_list<std::pair<std::size_t, float>> readings) {
    for (const auto &[index, value] : readings) {
        points[index].O_PTYPE = 2;
        points[index].O_RASH_2 = value;
    }
}

struct Issue {
    TDateTime begin, end;
    float litres;
    bool operator==(const Issue &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Issue &i) {
    return out << i.litres << " l from " << (i.begin - synthetic::T0) * 86400 << " s to "
               << (i.end - synthetic::T0) * 86400 << " s";
}

std::vector<Issue> Issues(const TTankerResult &result) {
    std::vector<Issue> issues;
    for (const TRezRow &row : result.Rows)
        if (row.Kind == TRezRow::Issue)
            issues.push_back({row.BeginTime, row.EndTime, row.Value});
    return issues;
}

TTankerResult Pass(const TSMovePoint &object, TTrackPointSet points, const TTankerOptions &options) {
    return TTankerPass::Run(object, points, options);
}

} // namespace

TEST(TankerIssues, CounterStepsOpenAndCloseIssues) {
    TTrackPointSet points = Standing(12);
    // Steps 0, 20, 25, 5 at points 1, 4, 7, 10.
    Counter(points, {{1, 100}, {4, 120}, {7, 145}, {10, 150}});
    const TTankerResult result = Pass(Tanker(), points, Options(points));
    EXPECT_EQ(Issues(result), (std::vector<Issue>{{At(10), At(70), 20}, {At(40), At(90), 30}}));
    EXPECT_FLOAT_EQ(result.OUTVOL, 50);
    EXPECT_DOUBLE_EQ(result.CounterTotal, 50);
    // The book level falls by what was issued.
    EXPECT_FLOAT_EQ(result.Rows[0].FromLevel, 500);
    EXPECT_FLOAT_EQ(result.Rows[0].ToLevel, 480);
    EXPECT_FLOAT_EQ(result.Rows[1].ToLevel, 450);
    EXPECT_FLOAT_EQ(result.FINALVOL, 450);
    EXPECT_FLOAT_EQ(result.DELTA_REZ, 500 - 450 - 50);
}

TEST(TankerIssues, TheMinimumTheSpeedLimitARestartAndTheEnd) {
    const TDateTime fiveMinutes = 5 * OneMinute;
    const struct {
        const char *name;
        std::vector<std::pair<std::size_t, float>> readings;
        int speedLimit;
        std::size_t fastPoint; // a counter point at 35 km/h
        std::vector<Issue> issues;
        double counterTotal;
    } cases[] = {
        // A step equal to the minimum neither starts one nor ends the one
        // open; an issue open at the end closes 5 minutes after its begin.
        {"minimum", {{1, 0}, {4, 16}, {7, 36}, {10, 52}}, 0, 0, {{At(40), At(40) + fiveMinutes, 36}}, 52},
        // After a counter point at 35 km/h a limit of 20 starts nothing ...
        {"speed", {{1, 0}, {4, 30}}, 20, 1, {}, 30},
        // ... and an open issue goes on.
        {"speed, open", {{1, 0}, {4, 20}, {7, 50}}, 20, 4, {{At(10), At(10) + fiveMinutes, 50}}, 50},
        // A counter that restarts counts its new value.
        {"restart", {{1, 15000}, {4, 40}}, 0, 0, {{At(10), At(10) + fiveMinutes, 40}}, 40},
    };
    for (const auto &c : cases) {
        TTrackPointSet points = Standing(12);
        for (const auto &[index, value] : c.readings) {
            points[index].O_PTYPE = 2;
            points[index].O_RASH_2 = value;
        }
        if (c.fastPoint)
            points[c.fastPoint].O_VEL = 35;
        TTankerOptions options = Options(points);
        options.IssueSpeedLimit = c.speedLimit;
        const TTankerResult result = Pass(Tanker(), points, options);
        EXPECT_DOUBLE_EQ(result.CounterTotal, c.counterTotal) << c.name;
        EXPECT_EQ(Issues(result), c.issues) << c.name;
    }
    // The issue closed at the end takes the last point's place.
    TTrackPointSet points = Standing(12);
    Counter(points, {{1, 0}, {4, 30}});
    points.back().O_X = 37.7f;
    const TTankerResult result = Pass(Tanker(), points, Options(points));
    ASSERT_EQ(result.Rows.size(), 1u);
    EXPECT_FLOAT_EQ(result.Rows[0].Lon, 37.7f);
}

namespace {

// The tank's level set from point `from` on.
void LevelFrom(TTrackPointSet &points, std::size_t from, float level) {
    for (std::size_t i = from; i < points.size(); ++i)
        points[i].FUEL_2 = level;
}

// A rise of `litres` at point 5 that a small fall at point 8 ends.
TTrackPointSet Rise(float litres) {
    TTrackPointSet points = Standing(12);
    LevelFrom(points, 5, 500 + litres);
    LevelFrom(points, 8, 500 + litres - 1);
    return points;
}

TZone Circle(double lat, double lon, int radius) {
    TZone zone;
    zone.Name = QStringLiteral("Far");
    zone.Type = TZone::Circle;
    zone.Points = {{lat, lon, 0}};
    zone.Radius = radius;
    return zone;
}

// A fall of 25 l, then 0.2 l every 10 s for 40 minutes, standing or
// driving 6 km (9 km/h), ended by a tiny change.
TTrackPointSet LongFall(bool driving) {
    synthetic::TTrack track;
    track.Stand(50);
    if (driving)
        track.Move(40 * 60, 9);
    else
        track.Stand(40 * 60);
    track.Stand(30);
    float level = 500;
    for (std::size_t i = 0; i < track.Points.size(); ++i) {
        TTrackPoint &p = track.Points[i];
        if (i == 5)
            level -= 25;
        else if (i > 5 && i <= 5 + 240)
            level -= 0.2f;
        else if (i == 5 + 241)
            level -= 0.05f;
        p.FUEL_2 = level;
        p.O_POW2 = 13;
    }
    return track.Points;
}

} // namespace

// Every fill counted sets the book level, listed or not: what is shown
// never decides what the tank holds.
TEST(TankerLevels, RisesCountInTheBookAndListAboveFiftyLitres) {
    const struct {
        const char *name;
        float litres;
        bool zoneFilter;
        bool showPlus;
        bool listed;
    } cases[] = {
        {"45 l", 45, false, true, false},
        {"60 l", 60, false, true, true},
        {"60 l outside the fill zones", 60, true, true, false},
        {"60 l, fills not shown", 60, false, false, false},
    };
    for (const auto &c : cases) {
        TTrackPointSet points = Rise(c.litres);
        TTankerOptions options = Options(points);
        options.ZoneFilter = c.zoneFilter;
        options.ShowPlus = c.showPlus;
        options.FillZones = {{Circle(56.5, 38.5, 500), TZoneFilter::Inside}};
        const TTankerResult result = Pass(Tanker(), points, options);
        EXPECT_FLOAT_EQ(result.REFUELV, c.litres) << c.name;
        EXPECT_EQ(result.Rows.size(), c.listed ? 1u : 0u) << c.name;
        EXPECT_FLOAT_EQ(result.FINALVOL, 500 + c.litres) << c.name;
        ASSERT_EQ(result.ValSeries.size(), 1u) << "counted fills have their bar: " << c.name;
        if (c.listed) {
            const TRezRow &row = result.Rows.front();
            EXPECT_EQ(row.Kind, TRezRow::Fill);
            EXPECT_LE(row.BeginTime, At(40)) << "searched back from the opening";
            EXPECT_EQ(row.EndTime, At(80));
            EXPECT_FLOAT_EQ(row.ToLevel, 500 + c.litres) << "the level before the closing fall";
        }
    }
}

// The book level through fills and issues, whether fills are shown or not:
// a fill during an issue is not undone when the issue closes, and issues
// past an empty book leave it at 0 and are told apart.
TEST(TankerLevels, TheBookTakesEveryFillAndNeverFallsBelowEmpty) {
    const struct {
        const char *name;
        float level; // the tank before
        float rise;  // a fill at point 5 that a fall at point 8 ends; 0: none
        std::vector<std::pair<std::size_t, float>> readings;
        std::vector<float> issueEnds; // the book after each issue
        float final;
        float beyond;
    } cases[] = {
        // Issues of 100 l (to point 7) and 52 l, the second running from
        // point 4 through the fill (in 30 l steps between the counter
        // points): the book is the fill's level less the 2 l issued after it.
        {"a fill during an issue", 500, 90, {{1, 0}, {4, 100}, {7, 150}, {10, 152}}, {400, 588}, 588, 0},
        // 80 l, then 85 l from a tank of 100 l: 20 l, then 0 with 65 l
        // issued past it.
        {"issues past an empty tank", 100, 0, {{1, 0}, {4, 80}, {7, 160}, {10, 165}}, {20, 0}, 0, 65},
        // The fill sets the book again after it stood at 0.
        {"a fill after an empty book", 30, 60, {{1, 0}, {3, 80}, {4, 81}}, {0}, 90, 51},
    };
    for (const auto &c : cases) {
        for (const bool showPlus : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (showPlus ? ", fills shown" : ", fills not shown"));
            TTrackPointSet points = Standing(12, c.level);
            if (c.rise > 0) {
                LevelFrom(points, 5, c.level + c.rise);
                LevelFrom(points, 8, c.level + c.rise - 1);
            }
            for (const auto &[index, value] : c.readings) {
                points[index].O_PTYPE = 2;
                points[index].O_RASH_2 = value;
            }
            TTankerOptions options = Options(points);
            options.ShowPlus = showPlus;
            const TTankerResult result = Pass(Tanker(), points, options);
            std::vector<float> issueEnds;
            for (const TRezRow &row : result.Rows) {
                EXPECT_GE(row.FromLevel, 0);
                EXPECT_GE(row.ToLevel, 0);
                if (row.Kind == TRezRow::Issue)
                    issueEnds.push_back(row.ToLevel);
            }
            EXPECT_EQ(issueEnds, c.issueEnds);
            EXPECT_FLOAT_EQ(result.FINALVOL, c.final);
            EXPECT_FLOAT_EQ(result.IssuedBeyondBook, c.beyond);
            EXPECT_EQ(result.ShowsIssuedBeyondBook(), c.beyond > 0);
        }
    }
}

TEST(TankerLevels, AStandingFallIsALossAndADrivenOneIsNot) {
    for (bool driving : {false, true}) {
        const TTrackPointSet points = LongFall(driving);
        const TTankerResult result = Pass(Tanker(), points, Options(points));
        if (driving)
            EXPECT_FLOAT_EQ(result.LOSSTOTAL, 0);
        else
            EXPECT_NEAR(result.LOSSTOTAL, 25 + 240 * 0.2f, 0.1);
        EXPECT_TRUE(result.Rows.empty()) << "losses are never listed";
        EXPECT_FLOAT_EQ(result.FINALVOL, 500) << "nor do they move the book level";
    }
}

// The tank falls over points 5 to 7 while the counter (points 4, 6, 8)
// issues `issued` litres: the counter's part is no loss, nor is a rest
// within the 20 l drain limit.
TEST(TankerLevels, AFallWhileThePumpIssuesIsNoLoss) {
    const struct {
        std::array<float, 3> steps;
        float issued;
        float loss;
    } cases[] = {
        {{40, 30, 30}, 100, 0},
        {{60, 50, 50}, 100, 60},
        {{40, 40, 30}, 100, 0},
        {{40, 30, 30}, 0, 100},
    };
    for (const auto &c : cases) {
        TTrackPointSet points = Standing(14);
        float level = 500;
        for (std::size_t i = 0; i < 3; ++i)
            LevelFrom(points, 5 + i, level -= c.steps[i]);
        LevelFrom(points, 9, level - 0.05f);
        if (c.issued > 0)
            Counter(points, {{4, 0}, {6, c.issued / 2}, {8, c.issued}});
        const TTankerResult result = Pass(Tanker(), points, Options(points));
        SCOPED_TRACE(testing::Message() << c.steps[0] + c.steps[1] + c.steps[2] << " l, " << c.issued << " issued");
        EXPECT_FLOAT_EQ(result.OUTVOL, c.issued);
        EXPECT_NEAR(result.LOSSTOTAL, c.loss, 0.1) << "the closing step included";
        EXPECT_EQ(result.ValSeries.size(), 1u) << "the fall keeps its bar";
    }
}

TEST(TankerLevels, SensitivitySmoothsTheSteps) {
    // A 5 l step, then a 25 l one: raw, the second opens a fill; smoothed
    // with 0.4 it is 0.6 x 5 + 0.4 x 25 = 13 l, below the 20 l limit.
    TTrackPointSet points = Standing(12);
    LevelFrom(points, 3, 505);
    LevelFrom(points, 5, 530);
    LevelFrom(points, 8, 529.95f);
    TTankerOptions options = Options(points);
    EXPECT_FLOAT_EQ(Pass(Tanker(), points, options).REFUELV, 30) << "from the low before the opening";
    options.Sensitivity = 10;
    EXPECT_FLOAT_EQ(Pass(Tanker(), points, options).REFUELV, 0);
}

TEST(TankerLevels, FuelSystemLevelSensorAndShortTracks) {
    TSMovePoint firstOnly = synthetic::Object();
    EXPECT_EQ(TTankerPass::FuelSystemOf(Tanker()), 1);
    EXPECT_EQ(TTankerPass::FuelSystemOf(firstOnly), 0);
    firstOnly.FullProvider2 = 1;
    EXPECT_EQ(TTankerPass::FuelSystemOf(firstOnly), 1) << "a flow meter on the second system";

    // One point: the level totals are 0.
    TTrackPointSet one = Standing(1);
    const TTankerResult single = Pass(Tanker(), one, Options(one));
    EXPECT_FLOAT_EQ(single.INITVOL, 0);
    EXPECT_FLOAT_EQ(single.FINALVOL, 0);
    EXPECT_FLOAT_EQ(single.DELTA_REZ, 0);

    // No level sensor: no fill is counted, issues are.
    TTrackPointSet points = Rise(60);
    Counter(points, {{1, 0}, {4, 20}, {7, 21}});
    const TTankerResult blind = Pass(Tanker(false), points, Options(points));
    EXPECT_FALSE(blind.HasLevelSensor);
    EXPECT_FLOAT_EQ(blind.REFUELV, 0);
    EXPECT_EQ(Issues(blind).size(), 1u);
}

TEST(TankerLevels, ZoneTextNamesTheFirstZoneHoldingThePlace) {
    TTankerOptions options;
    EXPECT_EQ(TTankerPass::ZoneTextAt(options, 37.6f, 55.75f), " ");
    options.ZoneFilter = true;
    EXPECT_EQ(TTankerPass::ZoneTextAt(options, 37.6f, 55.75f), "");
    TZone depot = Circle(55.75, 37.6, 300);
    depot.Name = QStringLiteral("Depot");
    options.FillZones = {{Circle(56.5, 38.5, 500), TZoneFilter::Inside}, {depot, TZoneFilter::Inside}, {depot, TZoneFilter::Inside}};
    EXPECT_EQ(TTankerPass::ZoneTextAt(options, 37.6f, 55.75f), QStringLiteral("Геозона: 'Depot'"));
}
