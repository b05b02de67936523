/*
 * Fills a place template with a zone name, an address and coordinates. Compose prepares the
 * coordinate text before calling Fill, because it serves as a placeholder value, as the fallback
 * for an empty result and as the whole answer when a source throws.
 */
#include "workstation/map/addresses/AddressText.h"

#include "platform/datetime/FloatFormat.h"
#include "workstation/map/geometry/MapGeometry.h"

#include <QCoreApplication>
#include <exception>

namespace AddressText {

// In the program's language, as every other figure of the pages and sheets
// the place text goes into: "42.969'" in English on any desktop.
QString CoordinatesText(double lat, double lon) {
    const QChar separator = TextDecimalSeparator();
    return MapGeometry::LonCoordText(2, float(lon), separator) + u' ' + MapGeometry::LatCoordText(2, float(lat), separator);
}

namespace {

QString Fill(const QString &pattern, double lat, double lon, const QString &coordinates, const TSources &sources) {
    // Plain substrings, so that "%ADDR_OR_COORDS%" and "%_ADDR_%" need the address too.
    const bool needsZone = pattern.contains(QLatin1String("ZONE"));
    const bool needsAddress = pattern.contains(QLatin1String("ADDR"));
    // Each source is asked at most once per text, however often its placeholder occurs.
    const QString zone = needsZone ? sources.ZoneName(float(lat), float(lon)) : QString();
    const QString address = needsAddress ? sources.Address(lat, lon) : QString();
    QString text = pattern;
    if (needsZone) {
        text.replace(QLatin1String("%ZONE%"), zone);
        // The word and quotes vanish together with an empty zone name, so no bare pair of quotes
        // is left.
        text.replace(QLatin1String("%_ZONE_%"), zone.isEmpty() ? QString() : QCoreApplication::translate("AddressText", "Зона '") + zone + u'\'');
    }
    if (needsAddress) {
        text.replace(QLatin1String("%ADDR%"), address);
        text.replace(QLatin1String("%_ADDR_%"), zone.isEmpty() ? QString() : address);
        text.replace(QLatin1String("%ADDR_OR_COORDS%"), address.isEmpty() ? coordinates : address);
    }
    return text.replace(QLatin1String("%COORDS%"), coordinates);
}

} // namespace

QString Compose(const QString &pattern, bool fallBack, double lat, double lon, const TSources &sources) {
    const QString coordinates = CoordinatesText(lat, lon);
    QString text;
    try {
        text = Fill(pattern, lat, lon, coordinates, sources);
    } catch (const std::exception &) {
        return coordinates;
    }
    // Only a completely empty text falls back: "%ZONE%" outside a zone gives the coordinates,
    // while "%ZONE%," leaves a comma and is returned as it is.
    return fallBack && text.isEmpty() ? coordinates : text;
}

} // namespace AddressText
