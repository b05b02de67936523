#include "workstation/reports/trips/TripParkingSplit.h"

#include "tests/workstation/reports/framework/SyntheticTrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace synthetic;

struct Row {
    TTripRowType type;
    double from; // seconds after 06:00
    double to;
};

void ExpectRows(const TTripObjectReport &report, const std::vector<Row> &rows) {
    ASSERT_EQ(report.Rows.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(report.Rows[i].PTYPE, rows[i].type);
        EXPECT_NEAR((report.Rows[i].BEGINTIME - T0) * SecondsPerDay, rows[i].from, 0.01);
        EXPECT_NEAR((report.Rows[i].ENDTIME - T0) * SecondsPerDay, rows[i].to, 0.01);
    }
}

TTripObjectReport Build(TTrack &track, double periodSeconds = 3600, const TSMovePoint &object = Object()) {
    return BuildStandardRows(track.Points, &object, T0, At(periodSeconds), false);
}

TEST(TripParkingSplit, NoPointsGiveNoRowsAndZeros) {
    TTrack track;
    const TTripObjectReport report = Build(track);
    EXPECT_TRUE(report.Rows.empty());
    EXPECT_EQ(report.MaxSpeed, 0);
    EXPECT_EQ(report.PeriodFuel, 0);
    EXPECT_EQ(report.ParkingEngineOn, 0);
    EXPECT_FALSE(report.HasPoints);
}

TEST(TripParkingSplit, NoObjectRecordGivesNoRows) {
    TTrack track;
    track.Stand(600).Move(600).Stand(600);
    const TTripObjectReport report = BuildStandardRows(track.Points, nullptr, T0, At(3600), false);
    EXPECT_TRUE(report.Rows.empty());
    EXPECT_EQ(report.MaxSpeed, 0);
    EXPECT_FALSE(report.HasPoints);
}

TEST(TripParkingSplit, MovementNotLongerThanMinRunKeepsTheParkingWhole) {
    TTrack track; // the move's points span 50 s, under the 59.65 s run threshold
    track.Stand(600).Move(60).Stand(600);
    const double dropped = track.MovingMetres;
    track.Move(360).Stand(600);
    const double moveFrom = 1260;
    const TTripObjectReport report = Build(track);
    ExpectRows(report, {{ptParking, 0, moveFrom}, {ptTrip, moveFrom, 1620 - Step}, {ptParking, 1620 - Step, track.LastSecond()}});
    // the short movement's metres were dropped at the next candidate
    EXPECT_NEAR(report.Rows[1].RUN * 1000, track.MovingMetres - dropped, 0.5);
    EXPECT_EQ(report.Rows[0].MAXVEL, 36.0f);
}

TEST(TripParkingSplit, StopNotLongerThanMinStayKeepsTheTripWhole) {
    TTrack track; // a 120 s stop, 1 m jitter, after 300 s and before 300 s of movement
    track.Stand(600).Move(300, 36).Stand(110, 1.0f).Move(300, 54).Stand(600);
    const TTripObjectReport report = Build(track);
    ExpectRows(report, {{ptParking, 0, 600}, {ptTrip, 600, 1300}, {ptParking, 1300, track.LastSecond()}});
    EXPECT_NEAR(report.Rows[1].RUN * 1000, track.MovingMetres, 0.5);
    EXPECT_EQ(report.Rows[1].MAXVEL, 54.0f);
    EXPECT_EQ(report.MaxSpeed, 54);
}

TEST(TripParkingSplit, MovingSoonAfterTheStartBeginsWithATrip) {
    TTrack track;
    track.StartAt(30).Move(600).Stand(600);
    const TTripObjectReport report = Build(track);
    ExpectRows(report, {{ptTrip, 30, 620}, {ptParking, 620, track.LastSecond()}});
}

TEST(TripParkingSplit, EndingMovingListsTheTripAndTheRestOfThePeriod) {
    TTrack track;
    track.Stand(600).Move(600);
    const double last = track.LastSecond();
    TTripObjectReport report = Build(track, 3600);
    ExpectRows(report, {{ptParking, 0, 600}, {ptTrip, 600, last}, {ptParking, last, 3600}});
    const TTripRow &rest = report.Rows[2];
    EXPECT_EQ(rest.RUN + rest.MAXVEL + rest.SPFUEL_RUN + rest.SPFUEL_SENS + rest.STAYONTIME, 0);
    EXPECT_EQ(rest.OX, track.Points.back().O_X);

    TTrack shortRest;
    shortRest.Stand(600).Move(600);
    ExpectRows(Build(shortRest, last + 100), {{ptParking, 0, 600}, {ptTrip, 600, last}});
}

TEST(TripParkingSplit, EndingParkedEndsAtTheLastPoint) {
    TTrack track;
    track.Stand(600).Move(600).Stand(600);
    const TTripObjectReport report = Build(track, 3600);
    ExpectRows(report, {{ptParking, 0, 600}, {ptTrip, 600, 1190}, {ptParking, 1190, track.LastSecond()}});
    EXPECT_EQ(report.Rows[2].MAXVEL, 0);
    const TSMovePoint object = Object();
    EXPECT_NEAR(report.Rows[1].SPFUEL_RUN, report.Rows[1].RUN * object.Rash, 1e-6); // March is outside summer
    EXPECT_GT(report.Rows[1].RUN, 5.8);
}

// A bad point in mid-trip, far off the track: at a power loss it holds the
// previous position; without a fix it lies between the fixes around it, as
// the vehicle drove on.
TEST(TripParkingSplit, PowerLossHoldsThePositionAndALostFixLiesOnTheWay) {
    struct Case {
        const char *name;
        quint16 options;
        float pow;
        quint16 flags;
        float heldSpeed;
        bool onTheWay;
    };
    for (const Case &c : {Case{"power loss", ooCheckVoltage, 5.0f, tpNavValid, 0.0f, false},
                          Case{"invalid navigation", 0, 13.0f, 0, 36.0f, true}}) {
        SCOPED_TRACE(c.name);
        TSMovePoint object = Object();
        object.Options = c.options;
        TTrack clean;
        clean.Stand(600).Move(600).Stand(600);
        const double cleanRun = Build(clean, 3600, object).Rows[1].RUN;

        TTrack track;
        track.Stand(600).Move(600).Stand(600);
        TTrackPoint &bad = track.Points[90];
        const float held = track.Points[89].O_X;
        const float between = (held + track.Points[91].O_X) / 2;
        bad.O_X += 0.05f;
        bad.O_POW = c.pow;
        bad.Flags = c.flags;
        const TTripObjectReport report = Build(track, 3600, object);
        ASSERT_EQ(report.Rows.size(), 3u);
        EXPECT_NEAR(track.Points[90].O_X, c.onTheWay ? between : held, 1e-6);
        EXPECT_EQ(track.Points[90].O_VEL, c.heldSpeed);
        // the held point's 10 s add nothing, the step after it covers both
        EXPECT_NEAR(report.Rows[1].RUN, cleanRun, 0.001);
    }
}

// A tracker that loses its fix holds its last position and records no speed.
// Where the first fix after it lies out of reach of that position, at a
// driving pace from it, the vehicle drove on meanwhile, and the split comes
// out as without the loss; where it lies within reach, or the tracker held
// no position at all, the vehicle stood and keeps its parking.
TEST(TripParkingSplit, ALostFixIsAParkingOnlyWhereTheVehicleStood) {
    struct Case {
        const char *name;
        double lostFrom, lostTo; // seconds
        bool zeroPosition;
        double fixOffMetres; // the first fix after the loss, east of its true place
    };
    const auto track = [] {
        TTrack made;
        made.Stand(600).Move(1200).Stand(1800).Move(600).Stand(600);
        return made;
    };
    for (const Case &c : {Case{"drove through four minutes", 900, 1140, false, 0},
                          Case{"drove through a cold start", 900, 1140, true, 0},
                          Case{"stood twenty minutes", 2100, 3300, false, 60},
                          Case{"stood through a cold start", 2100, 3300, true, 0}}) {
        SCOPED_TRACE(c.name);
        TTrack clean = track();
        const TTripObjectReport expected = Build(clean, 5400);
        TTrack spoiled = track();
        const auto lost = [&c](const TTrackPoint &p) {
            return Seconds(p.REG_TIME) >= c.lostFrom && Seconds(p.REG_TIME) <= c.lostTo;
        };
        const auto lossBegin = std::find_if(spoiled.Points.begin(), spoiled.Points.end(), lost);
        const auto firstFix = std::find_if_not(lossBegin, spoiled.Points.end(), lost);
        const float heldLon = std::prev(lossBegin)->O_X;
        for (auto p = lossBegin; p != firstFix; ++p) {
            p->Flags = 0;
            p->O_VEL = 0;
            p->O_X = c.zeroPosition ? 0 : heldLon;
            p->O_Y = c.zeroPosition ? 0 : float(Lat);
        }
        firstFix->O_X += float(c.fixOffMetres * MetreLon);
        const TTripObjectReport report = Build(spoiled, 5400);
        ASSERT_EQ(report.Rows.size(), expected.Rows.size());
        for (std::size_t i = 0; i < report.Rows.size(); ++i) {
            SCOPED_TRACE(i);
            const TTripRow &row = report.Rows[i];
            EXPECT_EQ(row.PTYPE, expected.Rows[i].PTYPE);
            EXPECT_NEAR(Seconds(row.BEGINTIME), Seconds(expected.Rows[i].BEGINTIME), 0.01);
            EXPECT_NEAR(Seconds(row.ENDTIME), Seconds(expected.Rows[i].ENDTIME), 0.01);
            EXPECT_NEAR(row.RUN, expected.Rows[i].RUN, 0.005);
        }
    }
}

TEST(TripParkingSplit, SameTimePointTakesThePreviousRecordedSpeed) {
    TTrack track; // 70 s of movement, a hair over the run threshold
    track.Stand(600).Move(80).Stand(600);
    TTrackPoint twin = track.Points[62];
    twin.O_VEL = 0;
    track.Points.insert(track.Points.begin() + 63, twin);
    const TTripObjectReport report = Build(track);
    ASSERT_EQ(report.Rows.size(), 3u);
    EXPECT_EQ(report.Rows[1].PTYPE, ptTrip);
}

} // namespace
