// The loading computation over the fixture truck's day, against the trips split.

#include "tests/standin/FleetTestSupport.h"
#include "tests/workstation/reports/framework/FixtureTrack.h"

#include "standin/generator/FixtureFleet.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/trips/LoadingComputation.h"
#include "workstation/reports/trips/TripParkingSplit.h"

// Runs the day in UTC, so that the report's local days and minutes can be compared with plain
// EncodeDate values.
class LoadingOnFixture : public FixtureTrack {
protected:
    void SetUp() override {
        FixtureTrack::SetUp();
        // Must be read before the zone is replaced, or TearDown would restore UTC.
        previousZone_ = LocalTimeZone();
        SetLocalTimeZone(QTimeZone::utc());
    }
    void TearDown() override { SetLocalTimeZone(previousZone_); }

private:
    QTimeZone previousZone_;
};

TEST_F(LoadingOnFixture, TheTrucksMovingTimeAndRunAreItsTrips) {
    const Run run = Load(Truck().Id, FixtureFleet::Start(), FixtureFleet::End());
    ASSERT_GT(run.result.Points.size(), 150u);
    const TSMovePoint truck = ObjectRecord(Truck());

    // Each computation works on its own copy of the loaded points, so neither sees what the other
    // does to its list.
    TTrackPointSet tripPoints = run.result.Points;
    const TTripObjectReport trips =
        BuildStandardRows(tripPoints, &truck, FixtureFleet::Start(), FixtureFleet::End(), false);
    double tripTime = 0;
    double tripRun = 0;
    for (const TTripRow &row : trips.Rows) {
        if (row.PTYPE != ptTrip)
            continue;
        tripTime += row.ENDTIME - row.BEGINTIME;
        tripRun += row.RUN;
    }
    // Without a trip the comparisons below could agree on zero and prove nothing.
    ASSERT_GT(tripTime, 0);

    TTrackPointSet points = run.result.Points;
    const TLoadingResult loading = ComputeLoading(points, &truck, FixtureFleet::Start(), FixtureFleet::End(),
                                                  EncodeDate(2024, 3, 6), false);
    ASSERT_EQ(loading.Days.size(), 1u);
    const TLoadingDayRow &day = loading.Days[0];
    EXPECT_EQ(day.OUTDATE, EncodeDate(2024, 3, 5));
    // Times are in days, so 1e-9 allows about 0.09 milliseconds.
    EXPECT_NEAR(day.MOVETIME, tripTime, 1e-9);
    EXPECT_NEAR(day.MOVER2, tripRun, 1e-6);
    EXPECT_NEAR(loading.TotalMoving, tripTime, 1e-9);
    EXPECT_GT(day.STAYONTIME, 0);
    // every minute with movement lies within a trip
    for (const TLoadingMinuteRow &minute : loading.Minutes) {
        // OHOUR counts minutes from midnight: 90 stands for 01:30.
        const TDateTime at = EncodeDate(2024, 3, 5) + minute.OHOUR * OneMinute;
        // A trip from 08:10:30 to 08:30:30 accepts the minutes 08:09 to 08:31, since a minute's
        // row need not begin inside the trip.
        bool inTrip = false;
        for (const TTripRow &row : trips.Rows)
            inTrip = inTrip || (row.PTYPE == ptTrip && row.BEGINTIME - 2 * OneMinute <= at &&
                                at <= row.ENDTIME + OneMinute);
        EXPECT_TRUE(inTrip) << minute.OHOUR;
        EXPECT_NEAR(minute.PERCENT, 100, 1e-9);
    }
    // Keeps the loop above from passing merely because there were no rows.
    EXPECT_FALSE(loading.Minutes.empty());
    // Moving, standing with the engine on and standing with it off must fill the period: of 24
    // hours with 3 moving and 1 on, 20 are off.
    EXPECT_NEAR(loading.TotalStayOff,
                FixtureFleet::End() - FixtureFleet::Start() - loading.TotalMoving - loading.TotalStayOn, 1e-9);
}
