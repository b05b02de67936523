#pragma once

#include "standin/generator/RoadNetwork.h"

#include <QString>

// Writes the network as a line shapefile in WGS 84 with the attributes NAME,
// KIND and SPEED, for the map to show. Returns an empty text or the reason
// it failed.
QString WriteRoadShapefile(const RoadNetwork &roads, const QString &path);
