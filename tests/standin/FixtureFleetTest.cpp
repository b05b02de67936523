/*
 * Checks the fixed fixture fleet: where the truck's refuel, drain, parkings, reporting gap and
 * lost positions lie, and how the car's tracker voltage differs from the truck's. One model and
 * one truck track serve the whole suite and are only read by the tests, so these can run in any
 * order. The tests look at the events the model lists for a track or at its raw rows; the first
 * one runs the path analysis over the rows and holds its findings against the announced times.
 * Times are counted in days, hence tolerances in multiples of OneMinute and OneSecond.
 */
#include "FleetTestSupport.h"

#include "standin/generator/FixtureFleet.h"

#include <gtest/gtest.h>

namespace {

class FixtureFleetTest : public ::testing::Test {
protected:
    // The framework makes a new fixture object for each test, so what is built here has to be
    // static to be shared. The track is taken from the model, which therefore has to exist first.
    static void SetUpTestSuite() {
        model_ = new FleetModel(FleetModel::Fixture());
        truck_ = new ObjectTrack(model_->Track(FixtureFleet::TruckIndex));
    }
    static void TearDownTestSuite() {
        delete truck_;
        delete model_;
    }
    static const FleetObject &Truck() { return model_->Catalogue().Objects[FixtureFleet::TruckIndex]; }
    static FleetModel *model_;
    static ObjectTrack *truck_;
};
FleetModel *FixtureFleetTest::model_ = nullptr;
ObjectTrack *FixtureFleetTest::truck_ = nullptr;

} // namespace

// The path analysis over the truck's day finds the refuel and the drain where
// the model put them and no other fill or loss, and the depot parking. A
// fill's start is searched back 6.5 minutes and a drain's 8 minutes from the
// row that showed the change; the search may take one sparse parked row
// beyond that, and a change closes only on the first flat step after it.
TEST_F(FixtureFleetTest, AnalysisFindsTheRefuelTheDrainAndTheDepotParking) {
    const TInterestPointList events = PathEvents(truck_->Rows, Truck(), FixtureFleet::Start(), FixtureFleet::End());
    const struct {
        TInterestKind kind;
        TDateTime start;
        double litres;
    } expected[] = {
        {ikRefuelling, FixtureFleet::RefuelStart(), FixtureFleet::RefuelLitres},
        {ikLossOfFuel, FixtureFleet::DrainStart(), FixtureFleet::DrainLitres},
    };
    // The two kinds are compared as one list, index by index, so the refuel has to come before the
    // drain, and a third fill or loss fails the size check.
    const auto fuel = OfKinds(events, {ikRefuelling, ikLossOfFuel});
    ASSERT_EQ(fuel.size(), std::size(expected));
    for (std::size_t i = 0; i < fuel.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fuel[i].Kind, expected[i].kind);
        EXPECT_NEAR(fuel[i].Value, expected[i].litres, 2.0);
        EXPECT_LE(fuel[i].StartTime, expected[i].start);
        // Ten minutes cover the longer of the two searches, 8 minutes for a drain, and leave 2 for
        // the extra parked row.
        EXPECT_GT(fuel[i].StartTime, expected[i].start - 10 * OneMinute);
        EXPECT_LT(fuel[i].EndTime, expected[i].start + 20 * OneMinute);
    }

    const auto parkings = OfKinds(events, {ikParking});
    ASSERT_FALSE(parkings.empty());
    EXPECT_EQ(parkings[0].StartTime, FixtureFleet::Start());
    EXPECT_NEAR(parkings[0].EndTime, FixtureFleet::DepotDeparture(), 2 * OneMinute);
}

TEST_F(FixtureFleetTest, ModelEventsSitAtTheAnnouncedTimes) {
    const auto refuels = EventsOf(*truck_, FleetEventKind::Refuel);
    ASSERT_EQ(refuels.size(), 1u);
    EXPECT_EQ(refuels[0].Start, FixtureFleet::RefuelStart());
    EXPECT_EQ(refuels[0].Value, FixtureFleet::RefuelLitres);
    const auto drains = EventsOf(*truck_, FleetEventKind::Drain);
    ASSERT_EQ(drains.size(), 1u);
    EXPECT_EQ(drains[0].Start, FixtureFleet::DrainStart());
    EXPECT_EQ(drains[0].Value, FixtureFleet::DrainLitres);

    const auto parkings = EventsOf(*truck_, FleetEventKind::Parking);
    ASSERT_GE(parkings.size(), 3u);
    EXPECT_EQ(parkings[0].Start, FixtureFleet::Start());
    // The model ends a parking about a minute after the announced departure, while the ignition
    // row lies on the departure itself.
    EXPECT_NEAR(parkings[0].End, FixtureFleet::DepotDeparture() + OneMinute, 5 * OneSecond);
    EXPECT_NEAR(parkings[1].End, FixtureFleet::StationDeparture() + OneMinute, 5 * OneSecond);
    EXPECT_NEAR(parkings[2].End, FixtureFleet::CustomerDeparture() + OneMinute, 5 * OneSecond);
    EXPECT_EQ(EventsOf(*truck_, FleetEventKind::Trip).size(), 3u);
}

TEST_F(FixtureFleetTest, DepotParkingStandsStillWithTheIgnitionOffUntilSeven) {
    // Both ends of the range count, so one second is taken off to leave out the ignition-on row
    // that falls exactly on the departure.
    const auto rows = RowsBetween(*truck_, FixtureFleet::Start(), FixtureFleet::DepotDeparture() - OneSecond);
    ASSERT_GE(rows.size(), 15u);
    const GeoFrame &frame = model_->Roads().Frame();
    // Distances are taken in the local plane, because X and Y are geographic coordinates; the
    // bound leaves room for scatter in the reported positions.
    const LocalPoint first = frame.ToLocal({rows[0].X, rows[0].Y});
    for (const TrackRow &row : rows) {
        EXPECT_EQ(row.Vel, 0);
        EXPECT_FALSE(row.Switches & IgnitionBit);
        EXPECT_LT(Distance(first, frame.ToLocal({row.X, row.Y})), 8.0);
    }
    // A range of a single instant, which finds a row only if one was reported at that very time.
    const auto on = RowsBetween(*truck_, FixtureFleet::DepotDeparture(), FixtureFleet::DepotDeparture());
    ASSERT_EQ(on.size(), 1u) << "the ignition change is reported at once";
    EXPECT_TRUE(on[0].Switches & IgnitionBit);
}

TEST_F(FixtureFleetTest, GapInvalidFixesAndQuietObjects) {
    EXPECT_TRUE(RowsBetween(*truck_, FixtureFleet::GapStart() + OneSecond, FixtureFleet::GapEnd() - OneSecond).empty());
    EXPECT_FALSE(RowsBetween(*truck_, FixtureFleet::GapEnd(), FixtureFleet::End()).empty());

    const auto invalid = EventsOf(*truck_, FleetEventKind::InvalidFixes);
    ASSERT_EQ(invalid.size(), 1u);
    // The range starts a minute early so that the first lost row has a predecessor to be compared
    // with; the loop begins at 1 for the same reason.
    const auto rows = RowsBetween(*truck_, invalid[0].Start - OneMinute, invalid[0].End);
    int lost = 0;
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (!rows[i].Nav) {
            ++lost;
            EXPECT_EQ(rows[i].Vel, 0);
            EXPECT_EQ(rows[i].X, rows[i - 1].X) << "a lost fix keeps the last position";
        }
    EXPECT_GE(lost, 2);

    EXPECT_TRUE(model_->Track(FixtureFleet::SilentIndex).Rows.empty());
    const ObjectTrack still = model_->Track(FixtureFleet::StationaryIndex);
    EXPECT_GT(still.Rows.size(), 100u);
    EXPECT_TRUE(EventsOf(still, FleetEventKind::Trip).empty());
    const ObjectTrack car = model_->Track(FixtureFleet::CarIndex);
    EXPECT_EQ(EventsOf(car, FleetEventKind::Trip).size(), 3u);
    for (const TrackRow &row : car.Rows) {
        EXPECT_GE(row.RegTime, FixtureFleet::Start());
        EXPECT_LE(row.RegTime, FixtureFleet::End());
    }
}

// The car's tracker is supplied through the ignition: parked with the ignition
// off it reads its own cell, far below the engine threshold of 0.8 x the
// object's voltage. The truck's reads the battery with the ignition off too.
TEST_F(FixtureFleetTest, TheCarsTrackerRunsOnItsCellWithTheIgnitionOffAndTheTrucksOnTheBattery) {
    const struct {
        int index;
        bool onIgnition;
    } cases[] = {{FixtureFleet::CarIndex, true}, {FixtureFleet::TruckIndex, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        const FleetObject &object = model_->Catalogue().Objects[std::size_t(c.index)];
        EXPECT_EQ(object.TrackerOnIgnition, c.onIgnition);
        // A 24 volt object gives 19.2 and a 12 volt one 9.6, both far above the 3.5 to 4.3
        // accepted for the cell.
        const float threshold = 0.8f * float(object.Voltage);
        int ignitionOff = 0;
        for (const TrackRow &row : model_->Track(std::size_t(c.index)).Rows) {
            if (row.Switches & IgnitionBit) {
                EXPECT_GT(row.Pow, threshold);
                continue;
            }
            ++ignitionOff;
            if (c.onIgnition)
                EXPECT_NEAR(row.Pow, 3.9, 0.4);
            else
                EXPECT_GT(row.Pow, threshold);
        }
        // Keeps the loop from passing because it met no row with the ignition off.
        EXPECT_GT(ignitionOff, 20);
    }
}
