#pragma once

#include "standin/generator/GeoFrame.h"

#include <QString>
#include <vector>

class RoadNetwork;

// A named road as a line of geographic points, in the order the network lists them.
struct NamedLine {
    QString Name;
    std::vector<GeoPoint> Points;
    bool HasHouses = false; // a street or avenue; the roads between places have none
};

// A numbered house beside a street: "ул. Садовая, 7".
struct HousePoint {
    QString Address;
    GeoPoint At;
};

// The demo's street addresses: along each street with houses (all lines of one name in
// their order) a house every HouseSpacing metres, odd numbers on the right
// and even ones on the left, HouseSetback metres from the road.
namespace StreetAddresses {

constexpr double HouseSpacing = 40;
constexpr double HouseSetback = 12;

std::vector<NamedLine> LinesOf(const RoadNetwork &network);
std::vector<HousePoint> Houses(const std::vector<NamedLine> &lines);

} // namespace StreetAddresses
