#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

// A place as a printed view's tag carries it: the longitude, ';', the
// latitude, and in some reports further parts after another ';'. The
// numbers are in the dispatcher's notation, so a click or an export reads
// them back with the same decimal separator.
struct TPlaceTag {
    double Lon = 0;
    double Lat = 0;
    QStringList More; // the parts after the latitude

    // None for a tag of another number of parts or whose first two parts
    // are not numbers.
    static std::optional<TPlaceTag> Read(const QString &tag, QChar decimalSeparator, int parts = 2);
    // "lon;lat", ten decimals each in the dispatcher's notation.
    static QString Write(double lon, double lat);
};
