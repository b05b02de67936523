#pragma once

#include <QString>

// Coordinates as the dispatcher types them: decimal degrees ("55.5") or
// degrees, minutes and seconds marked with the degree sign, "'" and '"'
// ("N55°30'15\""). An "S", a "W" or a "-" anywhere makes the value negative;
// every other character, blanks included, is skipped.
namespace CoordinateInput {

// The degrees of one coordinate. A number after the last mark is ignored
// unless no mark came before it.
double ParseCoord(const QString &text);

// "<latitude> <longitude>", split at the first blank. False, the outputs
// untouched, without a blank; otherwise the outputs are set and the result
// tells whether the latitude lies in -90..90 and the longitude in -360..360.
bool ParseCoordPair(const QString &text, double &lat, double &lon);

} // namespace CoordinateInput
