#pragma once

// The stand-in's live link for a small demo fleet as bytes, made apart from
// the workstation's link headers, whose frame names the stand-in's repeat.

#include "standin/generator/FleetModel.h"
#include "standin/generator/VehicleSimulator.h"

#include <QByteArray>
#include <vector>

struct TLiveFleetStream {
    FleetCatalogue Catalogue;
    std::vector<std::vector<TrackRow>> Rows; // per object, up to the horizon
    QByteArray Frames;                       // every group's frames in turn
};

TLiveFleetStream MakeLiveFleetStream(const FleetOptions &options, FleetClock horizon);

// What the link sends for `object` standing with `level` litres in its tank
// at `time` (UTC): its position in the kind the object's tracker sends, then
// the events the stand-in reports for fuel events of these kinds, in turn.
QByteArray TankFrames(const FleetObject &object, float level, TDateTime time, const std::vector<FleetEventKind> &events);
