/*
 * Answers "what address is near this point" from tile files on disk. Lookup records the query
 * point, empties Entries, passes nine tiles through the shared store and the distance filter, and
 * then takes the closest entry left. The query point and Entries are members, so QueryLon and
 * QueryLat must be set before any tile or line is added.
 */
#include "workstation/map/addresses/Casher.h"

TCacher::TCacher(const QString &folder) { SetFolder(folder); }

void TCacher::SetFolder(const QString &folder) {
    // An empty folder must stay empty: turned into "/" it would name the root and no longer switch
    // the cache off.
    Folder = folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

TGoogleMercator::Cell TCacher::TileOf(double lat, double lon) {
    const TGoogleMercator mercator(TileLevel);
    const TGoogleMercator::Meters metres = TGoogleMercator::LatLonToMeters(lat, lon);
    return mercator.MetersToTile(metres.X, metres.Y);
}

QString TCacher::Lookup(double lat, double lon) {
    QueryLon = lon;
    QueryLat = lat;
    Entries.clear();
    if (Folder.isEmpty())
        return QString();
    const TGoogleMercator::Cell tile = TileOf(lat, lon);
    // The query's own tile first, so that its points win ties.
    for (const qint64 dy : {0, 1, -1})
        for (const qint64 dx : {0, 1, -1})
            LoadAddressCell(tile.X + dx, tile.Y + dy);
    return NearestAddressName();
}

void TCacher::LoadAddressCell(qint64 column, qint64 row) {
    if (Folder.isEmpty())
        return;
    const std::shared_ptr<const TAddressPoints> points =
        Tiles->Points(Folder + QString::number(column) + u'_' + QString::number(row) + QStringLiteral(".txt"));
    if (points)
        for (const TAddressPoint &point : *points)
            AddIfNear(point);
}

void TCacher::ParseAddressLine(QByteArrayView line) {
    TAddressPoint point;
    if (TAddressTileStore::ParseLine(line, point))
        AddIfNear(point);
}

void TCacher::AddIfNear(const TAddressPoint &point) {
    // Plain degrees on both axes: offsets of 0.0004 and 0.0004 give 3.2e-7 and are kept, 0.0006
    // and 0.0004 give 5.2e-7 and are dropped.
    const double dist2 =
        (QueryLon - point.Lon) * (QueryLon - point.Lon) + (QueryLat - point.Lat) * (QueryLat - point.Lat);
    if (dist2 < MaxDist2)
        Entries.push_back({point.Name, QString(), point.Lon, point.Lat, dist2});
}

QString TCacher::NearestAddressName() const {
    const TObjInfo *nearest = nullptr;
    for (const TObjInfo &entry : Entries)
        if (!nearest || entry.Dist2 < nearest->Dist2)
            nearest = &entry;
    return nearest ? nearest->Name : QString();
}
