#pragma once

#include "standin/generator/RoadNetwork.h"
#include "standin/generator/RoadShapefile.h"
#include "standin/roads/RoadLines.h"

#include <QTemporaryDir>

// The road lines of a network as the stand-in's servers take them: written
// to a shapefile by the fleet generator and read back through OGR. An empty
// list when either step fails.
inline std::vector<RoadLine> RoadLinesThroughShapefile(const RoadNetwork &network) {
    QTemporaryDir dir;
    const QString file = dir.filePath("roads.shp");
    std::vector<RoadLine> lines;
    if (!WriteRoadShapefile(network, file).isEmpty() || !ReadRoadLines(file, lines).isEmpty())
        lines.clear();
    return lines;
}
