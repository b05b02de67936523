// The fixture truck's day through the reports' hour loop.

#include "tests/standin/FleetTestSupport.h"
#include "tests/workstation/core/FixtureTrack.h"

#include "standin/generator/FixtureFleet.h"
#include "workstation/reports/framework/FuelBySensor.h"

using FuelBySensorOnFixture = FixtureTrack;

// The same call is made over one parking at a time and then over the whole day, so the single
// events and the day's totals have to agree.
TEST_F(FuelBySensorOnFixture, StationFillDepotDrainAndThePeriodsSpent) {
    const Run run = Load(Truck().Id, FixtureFleet::Start(), FixtureFleet::End());
    const TTrackPointSet &points = run.result.Points;
    // This also stops the test on an empty list, where front() and back() in the balance below
    // would be undefined.
    ASSERT_GT(points.size(), 150u);
    const TSMovePoint truck = ObjectRecord(Truck());
    const ObjectTrack track = Model().Track(FixtureFleet::TruckIndex);
    // Gives the first parking that holds the time, both ends included. ADD_FAILURE does not end
    // the test, so without a match an empty event goes back and the later checks still run.
    const auto parkingAt = [&track](TDateTime time) {
        for (const FleetEvent &e : EventsOf(track, FleetEventKind::Parking))
            if (e.Start <= time && time <= e.End)
                return e;
        ADD_FAILURE() << "no parking";
        return FleetEvent{};
    };

    const FleetEvent station = parkingAt(FixtureFleet::RefuelStart());
    const TFuelBySensor atStation =
        FuelBySensor(points, truck, 0, fkParkingOrPeriod, station.Start, station.End);
    EXPECT_NEAR(atStation.Fills, FixtureFleet::RefuelLitres, 2.0);
    EXPECT_EQ(atStation.Drains, 0);

    const FleetEvent depot = parkingAt(FixtureFleet::DrainStart());
    const TFuelBySensor atDepot =
        FuelBySensor(points, truck, 0, fkParkingOrPeriod, depot.Start, depot.End);
    EXPECT_NEAR(atDepot.Drains, FixtureFleet::DrainLitres, 2.0);
    EXPECT_EQ(atDepot.Fills, 0);

    const TFuelBySensor day =
        FuelBySensor(points, truck, 0, fkParkingOrPeriod, FixtureFleet::Start(), FixtureFleet::End());
    EXPECT_NEAR(day.Fills, FixtureFleet::RefuelLitres, 2.0);
    EXPECT_NEAR(day.Drains, FixtureFleet::DrainLitres, 2.0);
    // Fuel balance of the day: a level going from 100 to 90 with 50 filled and 20 drained means
    // 100 - 90 + 50 - 20 = 40 spent.
    EXPECT_NEAR(day.Spent, points.front().FUEL - points.back().FUEL + day.Fills - day.Drains, 0.01);
    EXPECT_GT(day.Spent, 0.0f);
    EXPECT_GT(day.EngineOn, 0.0);
}
