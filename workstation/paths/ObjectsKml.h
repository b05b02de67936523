#pragma once

#include <QString>
#include <QStringList>

// The texts of the KML files that show live objects in Google Earth: a
// network link that reloads the objects document, and the document itself.
namespace ObjectsKml {

struct TPlacemark {
    QString Name;
    QString Description;
    double Lon = 0;
    double Lat = 0;
};

QString PlacemarkText(const TPlacemark &placemark);
// The network link naming the objects document by its absolute path.
QString NetworkLinkText(const QString &nodeText, const QString &documentPath);
// The objects document: all placemarks on the one placemark line.
QString DocumentText(const QString &nodeText, const QString &carIconPath, const QList<TPlacemark> &placemarks);

// A text as one file-name component: separators, NUL and control characters
// become "_"; empty for "." and "..", which name no file of their own.
QString FileNameComponent(const QString &text);

// "<dispatcher>_<node>" for the Coord files; empty when either part is refused.
QString CoordFileStem(const QString &dispatcher, const QString &nodeText);

// Writes the text as UTF-8 without a byte-order mark, lines ending in CR LF.
bool WriteKmlFile(const QString &path, const QString &text);

} // namespace ObjectsKml
