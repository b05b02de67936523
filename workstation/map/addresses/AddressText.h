#pragma once

#include <QString>
#include <functional>

// The one line of text that tells the dispatcher where a point lies, built
// from a template with the placeholders %ZONE%, %_ZONE_%, %ADDR%, %_ADDR_%,
// %ADDR_OR_COORDS% and %COORDS%.
namespace AddressText {

// "E061° 30.000' N055° 15.000'": longitude, then latitude, in degrees and
// minutes, with the decimal separator of the program's language.
QString CoordinatesText(double lat, double lon);

// Where the zone name and the address come from; each is asked only when the
// template needs it. A source may throw: the whole text is then the coordinates.
struct TSources {
    std::function<QString(float lat, float lon)> ZoneName;
    std::function<QString(double lat, double lon)> Address;
};

// The template filled for the point. With `fallBack` an empty result becomes
// the coordinate text.
QString Compose(const QString &pattern, bool fallBack, double lat, double lon, const TSources &sources);

} // namespace AddressText
