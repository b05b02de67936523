#pragma once

#include "standin/generator/StreetAddresses.h"
#include "standin/roads/RoadLines.h"

// The roads as the geocoder names them: streets and avenues have houses.
std::vector<NamedLine> NamedLinesOf(const std::vector<RoadLine> &roads);
