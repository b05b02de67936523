/*
 * Checks how a track is cut into waybill rows. Synthetic tracks of standing and moving stretches
 * go through the Waybill helper into BuildWaybillRows, and the returned rows are compared with the
 * times and coordinates of the track's own points. The points are 10 seconds apart, so a move from
 * 600 to 900 s has its last moving point at 890 s.
 */
#include "workstation/reports/trips/TripParkingSplit.h"

#include "tests/workstation/reports/framework/SyntheticTrack.h"

#include <gtest/gtest.h>

namespace {

using namespace synthetic;

TTripObjectReport Waybill(TTrack &track, int minStayMinutes = 10, const TSMovePoint &object = Object()) {
    return BuildWaybillRows(track.Points, &object, minStayMinutes, T0, At(3600), false);
}

TEST(TripWaybillRows, AStopEndsATripOnlyWhenLongerThanTheWaybillsStay) {
    struct Case {
        const char *name;
        double stopSeconds;
        std::vector<double> tripEnds; // the last moving point before each stop
    };
    // Against a stay of 10 minutes the 480 s stop is too short, so both moves form one trip that
    // ends at 1670 s. The 660 s stop is longer and gives two trips.
    for (const Case &c : {Case{"8 minutes", 480, {1670}}, Case{"11 minutes", 660, {890, 1850}}}) {
        SCOPED_TRACE(c.name);
        TTrack track;
        track.Stand(600).Move(300).Stand(c.stopSeconds).Move(300).Stand(900);
        TSMovePoint object = Object();
        object.MinStay = float(1.0 / 1440); // the object's own stay has no say
        const TTripObjectReport report = Waybill(track, 10, object);
        ASSERT_EQ(report.Rows.size(), c.tripEnds.size());
        for (size_t i = 0; i < c.tripEnds.size(); ++i) {
            EXPECT_EQ(report.Rows[i].PTYPE, ptTrip);
            EXPECT_NEAR(Seconds(report.Rows[i].ENDTIME), c.tripEnds[i], 0.01) << i;
        }
        EXPECT_NEAR(Seconds(report.Rows[0].BEGINTIME), 600, 0.01);
    }
}

TEST(TripWaybillRows, TheObjectsRunThresholdHolds) {
    TTrack track;
    track.Stand(600).Move(300).Stand(900);
    TSMovePoint object = Object();
    // The threshold is a fraction of a day: 10 minutes here, longer than the 5 minute move, so the
    // trip is dropped.
    object.MinRun = float(10.0 / 1440);
    EXPECT_TRUE(Waybill(track, 10, object).Rows.empty());
    EXPECT_EQ(Waybill(track).Rows.size(), 1u);
}

TEST(TripWaybillRows, DeparturesAreTheParkingPlaceOrNoneAndDestinationsTheStopsConfirmingPoint) {
    TTrack track;
    track.Stand(120).Move(300).Stand(900).Move(300).Stand(900);
    // the truck creeps a few metres at the first stop after the stop is confirmed
    for (size_t i = 100; i < 132; ++i)
        track.Points[i].O_X += float((i - 99) * MetreLon);
    // Points 100 to 131 now differ in longitude, so the checks below can tell which point of the
    // stop a row took. Point 131, at 1310 s, is the last before the second move starts at 1320 s.
    const TTripObjectReport report = Waybill(track);
    ASSERT_EQ(report.Rows.size(), 2u);
    const TTripRow &first = report.Rows[0];
    const TTripRow &second = report.Rows[1];
    EXPECT_EQ(first.OX, 0) << "moving began within the stay after the period's start";
    EXPECT_EQ(first.OY, 0);
    // the stop started after the point at 410 s; the point at 1020 s confirmed it
    EXPECT_NEAR(Seconds(first.ENDTIME), 410, 0.01);
    EXPECT_EQ(first.OX2, track.Points[102].O_X);
    EXPECT_EQ(second.OX, track.Points[131].O_X) << "the parking place, not the first destination";
    EXPECT_NE(second.OX, first.OX2);
    EXPECT_EQ(second.OY, track.Points[131].O_Y);
    EXPECT_GT(first.RUN, 2.9);
}

TEST(TripWaybillRows, NoMovementOrNoObjectGivesNoRows) {
    TTrack standing;
    standing.Stand(3000);
    EXPECT_TRUE(Waybill(standing).Rows.empty());
    TTrack moving;
    moving.Stand(600).Move(600);
    EXPECT_TRUE(BuildWaybillRows(moving.Points, nullptr, 10, T0, At(3600), false).Rows.empty());
    const TTripObjectReport endingMoving = Waybill(moving);
    ASSERT_EQ(endingMoving.Rows.size(), 1u) << "a track ending on the move ends with its trip";
    EXPECT_NEAR(Seconds(endingMoving.Rows[0].ENDTIME), moving.LastSecond(), 0.01);
    EXPECT_EQ(endingMoving.Rows[0].OX2, moving.Points.back().O_X);
}

} // namespace
