#pragma once

#include "workstation/map/addresses/AddressTiles.h"
#include "workstation/map/geometry/GoogleMercator.h"

#include <QByteArrayView>
#include <QString>
#include <vector>

// One named point of an address tile, kept during a lookup.
struct TObjInfo {
    QString Name;
    QString Extra; // always empty
    double Lon = 0;
    double Lat = 0;
    double Dist2 = 0; // squared distance to the query point, square degrees
};
using TObjInfoList = std::vector<TObjInfo>;

// The address-tile cache: a folder of "<column>_<row>.txt" files of the
// level-18 Mercator tile grid, each listing named points as lines
// "<lon>;<lat>;<name>;" ended by CR. The address of a point is the name of
// the nearest listed point within MaxDist2 in the nine tiles around it. The
// files are only read, each once while it stays unchanged (Tiles keeps them
// parsed); an empty folder disables the cache. One lookup at a time: a
// cacher serves one thread, its store any number.
class TCacher {
public:
    static constexpr double MaxDist2 = 5e-7; // about 0.000707 degrees
    static constexpr int TileLevel = 18;

    explicit TCacher(const QString &folder = QString());

    TObjInfoList Entries;
    double QueryLon = 0;
    double QueryLat = 0;
    QString Folder; // ends with "/"; empty: no files are read

    // The folder of the tiles; an empty one switches the cache off.
    void SetFolder(const QString &folder);
    // The name of the nearest listed point, empty when none is near enough.
    QString Lookup(double lat, double lon);
    // The tile of the grid that holds a point.
    static TGoogleMercator::Cell TileOf(double lat, double lon);

    // Adds the near points of one tile file to Entries; a missing file adds nothing.
    void LoadAddressCell(qint64 column, qint64 row);
    // One line (without its CR) into at most one entry.
    void ParseAddressLine(QByteArrayView line);
    // The entry with the smallest distance, the first of equal ones; empty without entries.
    QString NearestAddressName() const;

    // The parsed tiles, shared by the cachers of one folder's users.
    std::shared_ptr<TAddressTileStore> Tiles = std::make_shared<TAddressTileStore>();

private:
    void AddIfNear(const TAddressPoint &point);
};
