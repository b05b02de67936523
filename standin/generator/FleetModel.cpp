/*
 * Builds the fleet's options, road network and catalogue once, and makes tracks one object at a
 * time on request. Demo() settles the time span before it builds the catalogue, since From() and
 * Track() read it later; Fixture() takes its span, its objects and their tracks from FixtureFleet
 * instead. Catalogue and tracks draw from separate forks of the same seed.
 */
#include "standin/generator/FleetModel.h"

#include "standin/generator/DayPlanner.h"
#include "standin/generator/FixtureFleet.h"

#include <cmath>

// The offset is the longitude's nearest whole hour: 37.6173 / 15 is about 2.51, which rounds to 3
// and gives 10800 seconds.
FleetModel::FleetModel(const FleetOptions &options, bool fixture)
    : options_(options), fixture_(fixture), roads_(RoadNetwork::Build(options.Centre, options.Seed)),
      utcOffsetS_(int(std::lround(options.Centre.Lon / 15.0)) * 3600) {}

FleetModel FleetModel::Demo(const FleetOptions &options) {
    FleetModel model(options, false);
    if (model.options_.Until <= 0)
        model.options_.Until = ClockToDateTime(DateTimeToClock(NowUTC()));
    // The first day begins at a local midnight.
    const FleetClock localStart = DateTimeToClock(model.options_.Until) + model.utcOffsetS_ - options.Days * 86400LL;
    // The division drops the time of day while the value is still local; only then is the offset
    // taken off, so the result is local midnight in UTC.
    model.from_ = options.From > 0 ? options.From : ClockToDateTime(localStart / 86400 * 86400 - model.utcOffsetS_);
    CatalogueBuilder builder(model.roads_, FleetRandom(options.Seed).Fork(0xCA7A), int(model.options_.Until));
    model.catalogue_ = builder.Build(options.Objects);
    return model;
}

FleetModel FleetModel::Fixture() {
    FleetOptions options;
    options.Objects = FixtureFleet::ObjectCount;
    options.Days = 1;
    options.Until = FixtureFleet::End();
    FleetModel model(options, true);
    model.from_ = FixtureFleet::Start();
    CatalogueBuilder builder(model.roads_, FleetRandom(options.Seed).Fork(0xCA7A), int(options.Until));
    model.catalogue_.Groups = CatalogueBuilder::DemoGroups();
    model.catalogue_.Dispatchers = CatalogueBuilder::DemoDispatchers();
    model.catalogue_.Reactions = CatalogueBuilder::DemoReactions();
    // Indexed by object number below, so it needs an entry for each of the ObjectCount objects.
    const Behaviour kinds[] = {Behaviour::DeliveryTruck, Behaviour::Car, Behaviour::Stationary, Behaviour::Silent};
    for (int i = 0; i < FixtureFleet::ObjectCount; ++i)
        model.catalogue_.Objects.push_back(builder.MakeObject(i, kinds[i]));
    // The truck's tracker keeps the battery's supply, so that the fixture
    // also shows a tracker wired that way: parked, it reads the engine on.
    model.catalogue_.Objects[FixtureFleet::TruckIndex].TrackerOnIgnition = false;
    model.catalogue_.Objects[FixtureFleet::TruckIndex].OdometerReadings = {
        {EncodeDate(2024, 3, 1), FixtureFleet::TruckOdometerMarch1}, {EncodeDate(2024, 3, 4), 48600}};
    builder.AddDrivers(model.catalogue_, 3);
    CatalogueBuilder::AssignDrivers(model.catalogue_);
    return model;
}

ObjectTrack FleetModel::Track(std::size_t objectIndex) const {
    const FleetObject &object = catalogue_.Objects.at(objectIndex);
    if (fixture_)
        return FixtureFleet::Track(int(objectIndex), object, roads_);
    // The fork depends only on seed and index, so tracks may be asked for in whatever order.
    DayPlanner planner(object, roads_, FleetRandom(options_.Seed).Fork(0x7AC0 + objectIndex), utcOffsetS_);
    return planner.Generate(DateTimeToClock(from_), DateTimeToClock(options_.Until));
}
