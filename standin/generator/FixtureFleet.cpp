/*
 * Builds the tracks of a small fixed fleet from a timetable. A simulator with a constant seed runs
 * over the period, and the truck and the car get scripted days whose times and amounts come mostly
 * from the header; the others just stand or stay silent. A step that waits for a set time relies
 * on the drive before it having ended by then, so routes and times have to be changed together.
 */
#include "standin/generator/FixtureFleet.h"

#include "standin/generator/VehicleSimulator.h"

#include <algorithm>

namespace FixtureFleet {

namespace {

FleetClock C(TDateTime t) { return DateTimeToClock(t); }

// Starts the engine at the given time and drives off a minute later.
void Leave(VehicleSimulator &sim, TDateTime at, int toNode) {
    sim.Park(C(at));
    sim.SetIgnition(true);
    sim.ParkFor(60);
    sim.Drive(toNode);
    sim.ParkFor(60);
    sim.SetIgnition(false);
}

int FarthestCityCustomer(const RoadNetwork &roads, int from) {
    const auto &city = roads.CityNodes();
    const auto &nodes = roads.Nodes();
    // Starting at distance 0, the search returns `from` itself when no customer lies in the city.
    // Of equally far ones the first wins.
    int best = from;
    for (int n : roads.Customers())
        if (std::find(city.begin(), city.end(), n) != city.end() &&
            Distance(nodes[std::size_t(n)].At, nodes[std::size_t(from)].At) >
                Distance(nodes[std::size_t(best)].At, nodes[std::size_t(from)].At))
            best = n;
    return best;
}

void TruckDay(VehicleSimulator &sim, const FleetObject &truck, const RoadNetwork &roads) {
    const int depot = truck.HomeNode;
    // With the fill of 150 l the level reaches 310 l at most.
    sim.SetFuelLevel(160);
    Leave(sim, DepotDeparture(), roads.NearestFuelStation(depot));
    sim.Park(C(RefuelStart()));
    sim.Refuel(RefuelLitres);

    sim.Park(C(StationDeparture()));
    sim.SetIgnition(true);
    sim.ParkFor(60);
    // Read before the drive, because the fixes are spoiled afterwards in the trip already
    // recorded: leaving at 8:01, from 8:03:00 to 8:04:20.
    const FleetClock tripStart = sim.Now();
    sim.Drive(FarthestCityCustomer(roads, depot));
    sim.InvalidateFixes(tripStart + 120, tripStart + 200, false);
    sim.ParkFor(60);
    sim.SetIgnition(false);

    Leave(sim, CustomerDeparture(), depot);
    sim.Park(C(DrainStart()));
    sim.Drain(DrainLitres);
    sim.Park(C(GapStart()));
    // The added 0.5 rounds, so a product just under 1800 s is not cut to 1799.
    sim.Gap(qint64((GapEnd() - GapStart()) * 86400 + 0.5));
}

void CarDay(VehicleSimulator &sim, const FleetObject &car, const RoadNetwork &roads) {
    const std::vector<TDateTime> departures = CarDepartures();
    Leave(sim, departures[0], FarthestCityCustomer(roads, car.HomeNode));
    Leave(sim, departures[1], roads.Customers()[0]);
    Leave(sim, departures[2], car.HomeNode);
}

} // namespace

std::vector<WaybillShift> Shifts(int index) {
    if (index == TruckIndex)
        return {{QStringLiteral("Orlov I. P."), 40, 3, 20, 2, At(6, 0), At(9, 0)},
                {QStringLiteral("Belov S. K."), 35, 2.5, 15, 1, At(9, 0), At(12, 0)},
                {QStringLiteral("Orlov I. P."), 0, 8, 0, 0, NightShiftStart(), At(4, 0)},
                {QStringLiteral("Spare Shift"), 1, 0.3, 1, 0, At(20, 30), At(20, 50)}};
    if (index == CarIndex)
        return {{QStringLiteral("Zaitsev D. V."), 30, 1, 5, 0, At(7, 0), At(12, 0)}};
    return {};
}

ObjectTrack Track(int index, const FleetObject &object, const RoadNetwork &roads) {
    ObjectTrack track;
    track.Shifts = Shifts(index);
    if (index == SilentIndex)
        return track;
    VehicleSimulator sim(object, roads, FleetRandom(0xF1C7).Fork(quint64(index)), C(Start()), C(End()), track);
    if (index == TruckIndex)
        TruckDay(sim, object, roads);
    else if (index == CarIndex)
        CarDay(sim, object, roads);
    // For the stationary object this is the whole script.
    sim.Park(C(End()) + 1);
    sim.Finish();
    return track;
}

} // namespace FixtureFleet
