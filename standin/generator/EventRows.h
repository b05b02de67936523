#pragma once

#include "standin/generator/FleetRecords.h"

#include <vector>

// The rows the server's events table holds for an object's track, made from
// the events the model put there: the engine (ignition on and off), the
// navigator (a run of invalid fixes lost and back), time losses (gaps) and
// the changes of the object's switch sensors, and its first driver's
// registration when the engine first starts on a date with an end when it
// last stops that date. The model switches no outputs,
// so no output rows are made. Each row stands where the track's last valid
// fix at its time puts it.
namespace EventRows {

// Sources (SOURCE_ID) and their elements (ELEM_ID) as the events report asks for them.
// A driver registration's element is the driver's DRV_ID, 0 for an end.
constexpr int NavigatorSource = 1, OutputSource = 3, EngineSource = 4, DriverSource = 8, TimeLossSource = 9;
constexpr int NavigatorElement = 100, OutputElement = 300, MainEngineElement = 1000, TimeLossElement = 550;

// Sensors with an id from this on are fuel systems, not event sources.
constexpr int FirstSystemSensor = 1000;

// The longest event text and source name the table keeps.
constexpr int MaxText = 45;

std::vector<EventRow> Of(const FleetObject &object, const ObjectTrack &track);

} // namespace EventRows
