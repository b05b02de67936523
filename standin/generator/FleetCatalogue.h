#pragma once

#include "standin/generator/FleetRandom.h"
#include "standin/generator/FleetRecords.h"
#include "standin/generator/RoadNetwork.h"

#include <vector>

// Reactions of the demo catalogue, numbered apart from the SQL fixture
// fleet's but for the idling pair: the workstation marks an object idle
// exactly when an idling event carries reaction 13.
enum DemoReaction {
    IgnitionOnReaction = 101, IgnitionOffReaction, DoorOpenReaction, DoorClosedReaction, PumpOnReaction,
    PumpOffReaction, AlarmReaction, NoLinkReaction, SpeedingReaction, DrainReaction, RefuelReaction,
    LowVoltageReaction, ColdChainReaction, IdleEndReaction,
    IdleStartReaction = 13
};

// Everything but the tracks: the dispatchers and their group, reactions,
// objects with sensors, commands and maintenance, and drivers.
struct FleetCatalogue {
    std::vector<DispatcherGroup> Groups;
    std::vector<Dispatcher> Dispatchers;
    std::vector<Reaction> Reactions;
    std::vector<FleetObject> Objects;
    std::vector<Driver> Drivers;
};

// The behaviour of the index-th of `count` objects: a mixed fleet, whose two
// last objects (from four objects on) never move and never report.
Behaviour DemoBehaviour(int index, int count);

class CatalogueBuilder {
public:
    // `today` is the day number (TDateTime whole part) the maintenance dates
    // are counted back from.
    CatalogueBuilder(const RoadNetwork &roads, FleetRandom random, int today)
        : roads_(roads), random_(random), today_(today) {}

    FleetCatalogue Build(int objectCount);
    FleetObject MakeObject(int index, Behaviour kind);
    void AddDrivers(FleetCatalogue &catalogue, int count);
    static void AssignDrivers(FleetCatalogue &catalogue);

    static std::vector<DispatcherGroup> DemoGroups();
    static std::vector<Dispatcher> DemoDispatchers();
    static std::vector<Reaction> DemoReactions();

private:
    const RoadNetwork &roads_;
    FleetRandom random_;
    int today_;
};
