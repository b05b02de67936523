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
    std::vector<bool> CarriesLevels;         // per object: its position kind holds tank levels
    QByteArray Frames;                       // every group's frames in turn
};

TLiveFleetStream MakeLiveFleetStream(const FleetOptions &options, FleetClock horizon);
