#include "workstation/reports/trips/TripParkingSplit.h"

#include "tests/workstation/reports/framework/SyntheticTrack.h"

#include <gtest/gtest.h>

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

// A bad point in mid-trip, far off the track, holds the previous position.
TEST(TripParkingSplit, PowerLossAndInvalidNavigationHoldThePosition) {
    struct Case {
        const char *name;
        quint16 options;
        float pow;
        quint16 flags;
        float heldSpeed;
    };
    for (const Case &c : {Case{"power loss", ooCheckVoltage, 5.0f, tpNavValid, 0.0f},
                          Case{"invalid navigation", 0, 13.0f, 0, 36.0f}}) {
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
        bad.O_X += 0.05f;
        bad.O_POW = c.pow;
        bad.Flags = c.flags;
        const TTripObjectReport report = Build(track, 3600, object);
        ASSERT_EQ(report.Rows.size(), 3u);
        EXPECT_EQ(track.Points[90].O_X, held);
        EXPECT_EQ(track.Points[90].O_VEL, c.heldSpeed);
        // the held point's 10 s add nothing, the step after it covers both
        EXPECT_NEAR(report.Rows[1].RUN, cleanRun, 0.001);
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
