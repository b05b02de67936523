#pragma once

#include "standin/generator/FleetRecords.h"
#include "standin/live/LinkFrames.h"

// How the link shows an object's track rows: one frame type per object, the
// one a tracker of its sensors sends, and the values of its sensors as the
// workstation reads them.
namespace LiveRows {

// Two fuel systems: dtPositionExt2; many sensors: dtPositionExt3; a few
// without tank levels: dtPosition; else dtPositionExt.
quint16 FrameTypeOf(const FleetObject &object);

// A sensor's value in a row: a digital sensor gives its bit's own value
// (1, 2, 4 ...), an analog one its input, a fuel-system one its level or voltage.
float SensorValue(const Sensor &sensor, const TrackRow &row);

LinkPosition PositionOf(const FleetObject &object, const TrackRow &row, bool idle, quint32 driverCode);

} // namespace LiveRows
