#pragma once

#include "standin/generator/GeoFrame.h"

#include <QString>
#include <vector>

// One line of the demo roads' shapefile with its NAME and KIND.
struct RoadLine {
    QString Name;
    QString Kind;
    std::vector<GeoPoint> Points;
};

// The lines of at least two points in the shapefile, in file order.
// An empty text, or why the file could not be read.
QString ReadRoadLines(const QString &shapefile, std::vector<RoadLine> &lines);
