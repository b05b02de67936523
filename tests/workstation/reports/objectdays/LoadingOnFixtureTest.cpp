// The loading computation over the fixture fleet's day: the truck's against the
// trips split, the car's engine-off parkings against its ignition.

#include "tests/standin/FleetTestSupport.h"
#include "tests/workstation/core/FixtureTrack.h"

#include "standin/generator/FixtureFleet.h"
#include "tests/workstation/core/ScopedLocalZone.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/objectdays/LoadingComputation.h"
#include "workstation/reports/trips/TripParkingSplit.h"

#include <algorithm>
#include <iterator>

class LoadingOnFixture : public FixtureTrack {
protected:
    // The loading of an object over [from, to] from those of `points` it
    // holds, read the next day.
    static TLoadingResult Over(const TTrackPointSet &points, const TSMovePoint &object, TDateTime from,
                               TDateTime to) {
        TTrackPointSet within;
        std::copy_if(points.begin(), points.end(), std::back_inserter(within),
                     [&](const TTrackPoint &p) { return from <= p.REG_TIME && p.REG_TIME <= to; });
        EXPECT_GE(within.size(), 3u);
        return ComputeLoading(within, &object, from, to, EncodeDate(2024, 3, 6), false);
    }

private:
    TScopedLocalZone zone_{QTimeZone::utc()};
};

TEST_F(LoadingOnFixture, TheTrucksMovingTimeAndRunAreItsTrips) {
    const Run run = Load(Truck().Id, FixtureFleet::Start(), FixtureFleet::End());
    ASSERT_GT(run.result.Points.size(), 150u);
    const TSMovePoint truck = ObjectRecord(Truck());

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
    ASSERT_GT(tripTime, 0);

    TTrackPointSet points = run.result.Points;
    const TLoadingResult loading = ComputeLoading(points, &truck, FixtureFleet::Start(), FixtureFleet::End(),
                                                  EncodeDate(2024, 3, 6), false);
    ASSERT_EQ(loading.Days.size(), 1u);
    const TLoadingDayRow &day = loading.Days[0];
    EXPECT_EQ(day.OUTDATE, EncodeDate(2024, 3, 5));
    EXPECT_NEAR(day.MOVETIME, tripTime, 1e-9);
    EXPECT_NEAR(day.MOVER2, tripRun, 1e-6);
    EXPECT_NEAR(loading.TotalMoving, tripTime, 1e-9);
    EXPECT_GT(day.STAYONTIME, 0);
    // every minute with movement lies within a trip
    for (const TLoadingMinuteRow &minute : loading.Minutes) {
        const TDateTime at = EncodeDate(2024, 3, 5) + minute.OHOUR * OneMinute;
        bool inTrip = false;
        for (const TTripRow &row : trips.Rows)
            inTrip = inTrip || (row.PTYPE == ptTrip && row.BEGINTIME - 2 * OneMinute <= at &&
                                at <= row.ENDTIME + OneMinute);
        EXPECT_TRUE(inTrip) << minute.OHOUR;
        EXPECT_NEAR(minute.PERCENT, 100, 1e-9);
    }
    EXPECT_FALSE(loading.Minutes.empty());
    EXPECT_NEAR(day.STAYOFFTIME, 1 - day.MOVETIME - day.STAYONTIME, 1e-9);
    EXPECT_NEAR(loading.TotalStayOff, day.STAYOFFTIME, 1e-9);
}

// The car's tracker runs on its own cell while the ignition is off: every
// ignition-off parking is engine-off from end to end, and the day's engine
// time is its ignition time and, for each start, at most the 4-minute step
// into it. The truck's tracker keeps the battery: its ignition-off morning at
// the depot counts as the engine on.
TEST_F(LoadingOnFixture, TheCarsIgnitionOffParkingsAreEngineOff) {
    using namespace FixtureFleet;
    const FleetObject &fleetCar = Model().Catalogue().Objects[CarIndex];
    const TSMovePoint car = ObjectRecord(fleetCar);
    const TTrackPointSet points = Load(fleetCar.Id, Start(), End()).result.Points;
    const std::vector<TDateTime> departures = CarDepartures();
    const std::vector<FleetEvent> offs = EventsOf(Model().Track(CarIndex), FleetEventKind::IgnitionOff);
    ASSERT_EQ(offs.size(), departures.size());

    TDateTime parkedFrom = Start();
    double ignitionOn = 0;
    for (std::size_t i = 0; i <= departures.size(); ++i) {
        const TDateTime parkedTo = i < departures.size() ? departures[i] - OneSecond : End();
        SCOPED_TRACE(ToQDateTime(parkedFrom).toString(Qt::ISODate).toStdString());
        const TLoadingResult parking = Over(points, car, parkedFrom, parkedTo);
        ASSERT_EQ(parking.Days.size(), 1u);
        EXPECT_EQ(parking.Days[0].MOVETIME, 0);
        EXPECT_EQ(parking.Days[0].STAYONTIME, 0);
        EXPECT_EQ(parking.Days[0].STAYOFFTIME, 1);
        EXPECT_EQ(parking.TotalStayOn, 0);
        EXPECT_EQ(parking.TotalStayOff, 1);
        if (i < departures.size()) {
            ASSERT_GT(offs[i].Start, departures[i]);
            ignitionOn += offs[i].Start - departures[i];
            parkedFrom = offs[i].Start;
        }
    }

    const TLoadingResult day = Over(points, car, Start(), End());
    ASSERT_EQ(day.Days.size(), 1u);
    const double engineOn = day.Days[0].MOVETIME + day.Days[0].STAYONTIME;
    EXPECT_GT(day.Days[0].MOVETIME, 0);
    EXPECT_GE(engineOn, ignitionOn - 1e-9);
    EXPECT_LE(engineOn, ignitionOn + double(departures.size()) * 4 * OneMinute + 1e-9);
    EXPECT_NEAR(day.Days[0].STAYOFFTIME, 1 - engineOn, 1e-9);
    EXPECT_NEAR(day.TotalStayOff, 1 - engineOn, 1e-9);

    const TSMovePoint truck = ObjectRecord(Truck());
    const TDateTime depotTo = DepotDeparture() - OneSecond;
    const TLoadingResult depot = Over(Load(Truck().Id, Start(), End()).result.Points, truck, Start(), depotTo);
    ASSERT_EQ(depot.Days.size(), 1u);
    EXPECT_GT(depot.TotalStayOn, depotTo - Start() - 4 * OneMinute);
    EXPECT_LT(depot.TotalStayOn, depotTo - Start() + 4 * OneMinute);
}
