/*
 * Converts road lines to named lines one for one, keeping their order and unnamed roads too.
 */
#include "standin/geocoder/NamedLines.h"

std::vector<NamedLine> NamedLinesOf(const std::vector<RoadLine> &roads) {
    std::vector<NamedLine> lines;
    lines.reserve(roads.size());
    for (const RoadLine &road : roads)
        lines.push_back({road.Name, road.Points, road.Kind == "street" || road.Kind == "avenue"});
    return lines;
}
