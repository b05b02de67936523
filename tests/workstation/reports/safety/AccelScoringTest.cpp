/*
 * Checks the scoring of one object's track: counts and strength of accelerations and brakings,
 * over-speed episodes, run and final score. Each test builds a synthetic track, adjusts single
 * points where needed and passes it to Score(), which runs the real scoring and returns the row.
 * Scoring also rewrites points, for instance holding the position of an invalid fix, so tests that
 * need an original value or a copy take it beforehand. Many cases sit right on a limit or just
 * beside it, to fix which side counts.
 */
#include "workstation/reports/safety/AccelScoring.h"

#include "tests/workstation/reports/framework/SyntheticTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace synthetic;

// 2^-13 day (about 10.5 s): a step that a float time difference and the
// limit's scaling hold exactly, so a speed change can sit on the limit.
constexpr double ExactStep = 1.0 / 8192;

// Scores the track under object id 7 and the name "Truck". The points are passed as they are and
// may be changed by the scoring. Trace lines are collected only if a vector is given, otherwise
// they are dropped.
TAccelRow Score(TTrack &track, const TAccelLimits &limits = {}, const TSMovePoint &object = Object(),
                std::vector<QString> *lines = nullptr) {
    TAccelScoring scoring(object, limits, false);
    scoring.Trace = [lines](const QString &line) {
        if (lines)
            lines->push_back(line);
    };
    return scoring.Score(track.Points, 7, QStringLiteral("Truck"));
}

// Replaces the times of points that already exist, so call it after building the track. Each time
// is computed from T0 rather than from its neighbour, so rounding does not add up along the track.
void SpaceExactly(TTrack &track, double step = ExactStep) {
    for (size_t i = 0; i < track.Points.size(); ++i)
        track.Points[i].REG_TIME = T0 + double(i) * step;
}

float LimitStep() { // the speed change that reaches 0.1 g over ExactStep
    // A change of 1 m/s² is 3.6 km/h per second, or 3.6 × 86400 = 311040 km/h per day. So 0.1 g is
    // 304819.2 km/h per day, and over 1/8192 day about 37.21 km/h. Multiplying by a power of two
    // adds no rounding error.
    return float(0.1f * 311040.0 * 9.8) * float(ExactStep);
}

TEST(AccelScoring, AccelerationsCountOnlyStrictlyBeyondTheLimits) {
    const float at = LimitStep();
    // The next float above the limit, the smallest step that can tell "beyond" from "at or
    // beyond".
    const float above = std::nextafter(at, 1000.0f);
    struct Case {
        const char *name;
        float from, to;
        int accelerations, brakings;
    } cases[] = {
        {"acceleration at the limit", 0, at, 0, 0},
        {"acceleration a hair above", 0, above, 1, 0},
        {"braking at the limit", at, 0, 0, 0},
        {"braking a hair beyond", above, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TTrack track;
        track.Speeds({c.from, c.to});
        SpaceExactly(track);
        const TAccelRow row = Score(track);
        EXPECT_EQ(row.O_NUM_ACCEL, c.accelerations);
        EXPECT_EQ(row.O_NUM_DEACCEL, c.brakings);
    }
}

TEST(AccelScoring, PointsUnderASecondApartAreNotCompared) {
    // The steps are in days: 1.0e-05 is 0.864 s and 1.2e-05 is about 1.04 s. A jump from 0 to 90
    // km/h is far over the limit in both, so only the time gap decides.
    for (const auto &[step, counted] : std::vector<std::pair<double, int>>{{1.0e-05, 0}, {1.2e-05, 1}}) {
        SCOPED_TRACE(step);
        TTrack track;
        track.Speeds({0, 90});
        SpaceExactly(track, step);
        EXPECT_EQ(Score(track).O_NUM_ACCEL, counted);
    }
}

TEST(AccelScoring, StrongestAccelerationAndBrakingInGWithBrakingPositive) {
    TTrack track; // 50 km/h in 10 s: 50 / (10 / 86400) / 311040 / 9.8 g
    track.Speeds({0, 50, 0});
    // Worked out: 50 km/h in 10 s is 432000 km/h per day, or 1.389 m/s², which is 0.1417 g and so
    // above the default limit of 0.1 g.
    const double g = 50.0 / (10.0 / 86400) / 311040 / 9.8;
    const TAccelRow row = Score(track);
    EXPECT_NEAR(row.O_MAX_ACELERATION, g, 1e-4);
    EXPECT_NEAR(row.O_MAX_BRAKE, g, 1e-4);

    // Without any slowing down the strongest braking stays at 0 and does not turn negative.
    TTrack gentle;
    gentle.Speeds({0, 50, 50});
    EXPECT_EQ(Score(gentle).O_MAX_BRAKE, 0);
    EXPECT_EQ(Score(gentle).O_NUM_DEACCEL, 0);
}

TEST(AccelScoring, InvalidFixSkipsTheTestsButBecomesThePreviousPoint) {
    TTrack track;
    track.Speeds({50, 0, 50});
    track.Points[1].Flags = 0; // no fix: 50 -> 0 is no braking, yet 0 -> 50 is an acceleration
    const float heldLon = track.Points[0].O_X;
    // Moves the point without a fix away, so the last check can see that scoring put it back to
    // the position before. That position was saved above, because scoring writes into the track.
    track.Points[1].O_X += 0.01f;
    const TAccelRow row = Score(track);
    EXPECT_EQ(row.O_NUM_DEACCEL, 0);
    EXPECT_EQ(row.O_NUM_ACCEL, 1);
    EXPECT_EQ(track.Points[1].O_X, heldLon);
}

TEST(AccelScoring, LowVoltageStopsThePointAtTheLastPosition) {
    TSMovePoint object = Object();
    object.Options |= ooCheckVoltage;
    object.Voltage = 12; // limit 9.6 V
    TTrack track;
    track.Stand(300).Move(300, 36);
    // The last five points of the drive get 9.5 V, just under the limit.
    const size_t weak = track.Points.size() - 5;
    for (size_t i = weak; i < track.Points.size(); ++i)
        track.Points[i].O_POW = 9.5f;
    const float heldLon = track.Points[weak - 1].O_X;
    // A copy taken before any scoring and cut off ahead of the weak points. Its run is what the
    // full track must give if those points add nothing.
    TTrack reference = track;
    reference.Points.resize(weak);
    const double runWithoutWeak = Score(reference, {}, object).O_RUN;
    const TAccelRow row = Score(track, {}, object);
    for (size_t i = weak; i < track.Points.size(); ++i) {
        // The scoring changes the track itself: weak points end up with zero speed at the last
        // good position.
        EXPECT_EQ(track.Points[i].O_VEL, 0);
        EXPECT_EQ(track.Points[i].O_X, heldLon);
    }
    EXPECT_NEAR(row.O_RUN, runWithoutWeak, 1e-9); // the weak points add no distance
}

TEST(AccelScoring, OverSpeedEpisodesCloseAtOrBelowTheLimit) {
    // An episode lasts from the first point above the limit to the point that closes it. In 50,
    // 65, 80, 70, 60 that is 10 s to 40 s, so 30 s. The two episodes of the last case last 10 s
    // and 20 s, and their times add up while the higher top is kept. An episode that never closes
    // contributes neither a top nor time.
    struct Case {
        const char *name;
        std::vector<float> speeds; // 10 s apart, rising gently
        double top;
        double seconds;
    } cases[] = {
        {"at the limit never opens", {50, 60, 60, 50}, 0, 0},
        {"closed by a point at the limit", {50, 65, 80, 70, 60}, 80, 30},
        {"closed by the last point", {50, 65, 70, 55}, 70, 20},
        {"still open at the end", {50, 65, 80, 70}, 0, 0},
        {"the higher of two episodes", {50, 65, 50, 70, 75, 50}, 75, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TTrack track;
        for (float v : c.speeds)
            track.Speeds({v});
        const TAccelRow row = Score(track);
        EXPECT_EQ(row.O_OUT_MAXVEL, c.top);
        EXPECT_NEAR(row.O_OVERV_TIME * SecondsPerDay, c.seconds, 1e-3);
    }
}

TEST(AccelScoring, RunCountsConfirmedTripsAndOneStillUnderWay) {
    // Covers the ways a trip can lie in the period: cut off at its start, whole, or still going at
    // its end. A counted trip must give the full moving distance to within a metre.
    struct Case {
        const char *name;
        void (*build)(TTrack &);
        bool counted;
    } cases[] = {
        {"standing only", [](TTrack &t) { t.Stand(1800); }, false},
        {"period starts while driving", [](TTrack &t) { t.Move(600).Stand(600); }, true},
        {"trip between parkings", [](TTrack &t) { t.Stand(600).Move(600).Stand(600); }, true},
        {"driving the whole period", [](TTrack &t) { t.Move(1200); }, true},
        {"movement shorter than MinRun", [](TTrack &t) { t.Stand(600).Move(50).Stand(600); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TTrack track;
        c.build(track);
        const TAccelRow row = Score(track);
        EXPECT_NEAR(row.O_RUN, c.counted ? track.MovingMetres / 1000 : 0, 0.001);
        // Without a counted run the score must be 0, although the formula relates the counts to
        // the run.
        if (!c.counted) {
            EXPECT_EQ(row.O_SCORE, 0);
        }
    }
}

// 50 km at 100 km/h by position while the recorded speeds accelerate three
// times, brake twice and top at 80.
TTrack ScoredDrive() {
    // The positions give the distance while the recorded speeds are overwritten below, so the run
    // and the speed events can be set separately.
    TTrack track;
    track.Move(1810, 100);
    for (TTrackPoint &p : track.Points)
        p.O_VEL = 40;
    const std::vector<std::pair<size_t, float>> bursts = {{20, 80}, {40, 80}, {60, 80}};
    // A change of 40 km/h between points 10 s apart is about 0.113 g, just over the 0.1 g limit,
    // so each burst counts on the way up.
    for (const auto &[at, top] : bursts)
        track.Points[at].O_VEL = top; // 40 -> 80 -> 40: one acceleration and one braking
    // Steps of 20 km/h are about 0.057 g and stay under the limit. The third burst therefore adds
    // an acceleration but no braking, which makes three against two.
    track.Points[61].O_VEL = 60;      // the third ends gently
    track.Points[62].O_VEL = 40;
    const size_t last = track.Points.size() - 1;
    track.Points[last - 1].O_VEL = 20; // down to the parking without a braking
    track.Points[last].O_VEL = 0;
    track.Stand(600);
    return track;
}

TEST(AccelScoring, ScoreWeighsCountsPerRunAndTheTopSpeedExcess) {
    TTrack track = ScoredDrive();
    std::vector<QString> lines;
    const TAccelRow row = Score(track, {}, Object(), &lines);
    EXPECT_EQ(row.V_OBJ_ID, 7u);
    EXPECT_EQ(row.O_GROUP_NAME, QStringLiteral("Truck"));
    EXPECT_EQ(row.O_NUM_ACCEL, 3);
    EXPECT_EQ(row.O_NUM_DEACCEL, 2);
    EXPECT_EQ(row.O_OUT_MAXVEL, 80);
    EXPECT_NEAR(row.O_RUN, 50, 0.1);
    EXPECT_NEAR(row.O_SCORE, 11.7, 0.05); // (5 / 50 × 10) × 10 + 20 / 60 × 5
    // one line per trip and one for the object, after the seven limits
    ASSERT_EQ(lines.size(), 9u);
    // The prefix is the default limit in the scoring's unit: 0.1 × 311040 × 9.8 = 304819.2.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ACCEL_LIMIT: 304819.")));
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("Dist= ")));
    EXPECT_TRUE(lines[8].startsWith(QStringLiteral("Dist!!= ")));
}

TEST(AccelScoring, ASpeedLimitOfZeroDividesByNothing) {
    TTrack track = ScoredDrive();
    TAccelLimits limits;
    // The excess is weighed relative to this limit, so zero would be its divisor. That term has to
    // drop out, leaving 5 events / 50 km × 10 × 10 = 10.
    limits.MaxVelocity = 0;
    const TAccelRow row = Score(track, limits);
    ASSERT_TRUE(std::isfinite(row.O_SCORE));
    EXPECT_NEAR(row.O_SCORE, 10, 0.05); // the counts' term alone
}

} // namespace

namespace {

TEST(AccelScoring, AStopIsTimedFromThePointBeforeIt) {
    TSMovePoint object = Object();
    // Chosen between the two spans: 120 s within the stand would miss the 125 s minimum, while 130
    // s counted from the last moving point meets it.
    object.MinStay = float(125 * OneSecond);
    TTrack track; // the stand's points span 120 s, 130 s from the last moving point
    track.Move(600).Stand(125);
    // Read before the second Move adds to MovingMetres. If the stand were not taken as a stop, the
    // last 50 s would join the first trip and the run would come out longer.
    const double firstTrip = track.MovingMetres;
    track.Move(50); // too short to start a trip once stopped
    EXPECT_NEAR(Score(track, {}, object).O_RUN, firstTrip / 1000, 0.001);
}

} // namespace
