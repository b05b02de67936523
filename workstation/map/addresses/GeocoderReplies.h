#pragma once

#include <QByteArray>
#include <QString>

// The answers of the geocoding services, read without widgets. An answer
// that is not well-formed XML gives nothing.
namespace GeocoderReplies {

// Nominatim reverse: the texts of the first "addressparts" child of the root,
// joined by ", ", without the parts that name no street-level place.
QString NominatimAddress(const QByteArray &answer);

// Geonames nearest intersection: "<street1> \ <street2>", with the distance
// ", дист. <distance> <km>" when asked for.
QString GeonamesIntersection(const QByteArray &answer, bool withDistance, const QString &kmText);

// What a search answer says about the place asked for.
struct TFoundPlace {
    enum Kind { NotFound, Found, Unreadable } State = NotFound;
    double Lat = 0;
    double Lon = 0;
};

// Nominatim search: the "lat" and "lon" attributes of the first "place" element.
TFoundPlace NominatimPlace(const QByteArray &answer);
// Google geocoder CSV "<status>,<accuracy>,<lat>,<lon>": found when the status is 200.
TFoundPlace GooglePlace(const QByteArray &answer);

} // namespace GeocoderReplies
