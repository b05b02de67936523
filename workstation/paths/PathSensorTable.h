#pragma once

#include "workstation/core/DescriptionRecords.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/paths/PathSensorEntries.h"

#include <vector>

struct TTrackContainer;

// What a path loads and shows of the sensors checked in the request dialog.
namespace PathSensorTable {

// Show-fuel-events: a checked fuel level (columns 8, 9, 10) of a sensor that
// is neither analog nor digital.
bool ShowsFuelEvents(const TSMovePoint &object, const std::vector<TPathSensorEntry> &entries,
                     const std::vector<bool> &checked);

// The path's analog columns, digital bits and digital descriptions from the
// checked sensors in list order: analog inputs as the universal input
// columns, digital sensors with their state texts from the reactions, any
// other sensor by its own column. What a path cannot hold is left out.
void Build(TTrackContainer &path, const TSMovePoint &object, const std::vector<TPathSensorEntry> &entries,
           const std::vector<bool> &checked, const TReactionInfoMap &reactions);

} // namespace PathSensorTable
