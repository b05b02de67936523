#pragma once

#include "standin/generator/StreetAddresses.h"

#include <QString>

// The address tiles of the workstation's address cache: one file
// "<column>_<row>.txt" per tile of the level-18 spherical-Mercator grid
// (2^17 tiles a side, counted from the north-west corner) holding lines
// "<lon>;<lat>;<address>;" in UTF-8, each ended by CR LF. Every file is
// written to a temporary file and renamed into place.
namespace AddressTiles {

constexpr int TilesPerSide = 1 << 17;

struct Tile {
    long long Column = 0;
    long long Row = 0;
};
Tile TileOf(GeoPoint at);

// An empty text, or why the folder could not be written.
QString Write(const std::vector<HousePoint> &houses, const QString &folder);

} // namespace AddressTiles
