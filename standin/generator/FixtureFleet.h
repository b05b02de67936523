#pragma once

#include "standin/generator/FleetRecords.h"
#include "standin/generator/RoadNetwork.h"

#include <vector>

// The small fleet tests rely on: four objects on 5 March 2024 from 06:00 to
// 12:00 UTC, with these events at these times (all UTC).
namespace FixtureFleet {

constexpr int TruckIndex = 0;        // a delivery truck with two level probes
constexpr int CarIndex = 1;          // a car doing a few trips
constexpr int StationaryIndex = 2;   // reports, never moves
constexpr int SilentIndex = 3;       // never reports
constexpr int ObjectCount = 4;

inline TDateTime At(int hour, int minute) { return EncodeDate(2024, 3, 5) + EncodeTime(hour, minute, 0); }
inline TDateTime Start() { return At(6, 0); }
inline TDateTime End() { return At(12, 0); }

// The truck stands at its depot with the ignition off until 07:00, when the
// ignition goes on and it leaves a minute later.
inline TDateTime DepotDeparture() { return At(7, 0); }
// At the fuel station the pump starts at 07:40 and puts in 150 l by 07:43.
inline TDateTime RefuelStart() { return At(7, 40); }
constexpr double RefuelLitres = 150;
// It leaves the station at 08:00, unloads at a customer until 09:30.
inline TDateTime StationDeparture() { return At(8, 0); }
inline TDateTime CustomerDeparture() { return At(9, 30); }
// Back at the depot, 60 l are drained from 10:30 to 10:32.
inline TDateTime DrainStart() { return At(10, 30); }
constexpr double DrainLitres = 60;
// The tracker says nothing from 11:00 to 11:30.
inline TDateTime GapStart() { return At(11, 0); }
inline TDateTime GapEnd() { return At(11, 30); }

// The truck's odometer read 48210 km from 1 March 00:00 (and more from 4 March).
constexpr double TruckOdometerMarch1 = 48210;

// The car's ignition goes on at 07:15, 10:00 and 11:00 and it drives off a
// minute later; a minute after each arrival the ignition goes off. Its
// tracker is supplied through the ignition, so it parks with the engine off.
inline std::vector<TDateTime> CarDepartures() { return {At(7, 15), At(10, 0), At(11, 0)}; }

// The waybill shifts of 5 March (UTC): the truck's two day shifts cover its
// working day (the fill in the first, the drain in the second), a night
// shift 20:00-04:00 written with its start's date follows, then a short
// shift at 20:30 that the shift report never prints (a fourth row); the car
// has one shift over its trips.
inline TDateTime NightShiftStart() { return At(20, 0); }
std::vector<WaybillShift> Shifts(int index);

ObjectTrack Track(int index, const FleetObject &object, const RoadNetwork &roads);

} // namespace FixtureFleet
