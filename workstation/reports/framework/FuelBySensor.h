#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"

#include <span>

// What a trip or parking row, a stay or movement, or a whole period gets
// from the level sensors of one of the object's fuel systems.
struct TFuelBySensor {
    float Fills = 0;     // litres
    float Drains = 0;    // litres
    float Spent = 0;     // litres, never negative
    double EngineOn = 0; // days
};

// A trip's fills and drains are dropped: its fuel is its plain level drop.
enum TFuelIntervalKind { fkParkingOrPeriod = 0, fkTrip = 1 };

// Whether the interval's levels still take the object's level smoothing.
enum class TLevelSmoothing { AsTheObjectSays, AlreadySmoothed };

// Fills, drains, fuel spent and engine-on time over the points of a report's
// list (in time order) from `from` to `to` (UTC, both included), for fuel
// system 0 (FUEL, sensor 1001) or 1 (FUEL_2, sensor 2001) with that system's
// limits, voltages and reference voltage. The fills and drains are those of
// the program's level machine over the interval (every change smoothed, the
// fall rule's distance without heights); they count only for an object with
// the system's level sensor. With the object's level smoothing the levels
// are smoothed on a copy, so the list never changes and calls do not depend
// on each other; a caller that smoothed the list itself says so.
TFuelBySensor FuelBySensor(std::span<const TTrackPoint> points, const TSMovePoint &object, int fuelSystem,
                           TFuelIntervalKind kind, TDateTime from, TDateTime to,
                           TLevelSmoothing smoothing = TLevelSmoothing::AsTheObjectSays);
