#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"

#include <span>

// What a trip or parking row, or a whole period, gets from the object's level
// sensors on the first tank.
struct TFuelBySensor {
    float Fills = 0;     // litres
    float Drains = 0;    // litres
    float Spent = 0;     // litres, never negative
    double EngineOn = 0; // days
};

// A trip's fills and drains are dropped: its fuel is its plain level drop.
enum TFuelIntervalKind { fkParkingOrPeriod = 0, fkTrip = 1 };

// Fills, drains, fuel spent and engine-on time over the points of a report's
// list (in time order) from `from` to `to` (UTC, both included). A level
// change beyond the object's DeltaFuelPlus or DeltaFuelMinus opens a fill or
// drain that closes at the first settled change; its start is searched back
// from where it was seen. A drain counts only when it took less than 30
// minutes or moved the object less than 5 km; fills and drains count only for
// objects with the fuel level sensor 1001. With the object's level smoothing
// the levels are smoothed on a copy, so the list never changes and calls do
// not depend on each other.
TFuelBySensor FuelBySensor(std::span<const TTrackPoint> points, const TSMovePoint &object,
                           TFuelIntervalKind kind, TDateTime from, TDateTime to, bool useHeight);
