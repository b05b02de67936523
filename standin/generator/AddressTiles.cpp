#include "standin/generator/AddressTiles.h"

#include <QDir>
#include <QMap>
#include <QFile>
#include <cmath>
#include <cstdio>

namespace AddressTiles {

Tile TileOf(GeoPoint at) {
    const double x = (at.Lon + 180) / 360;
    const double lat = at.Lat * M_PI / 180;
    const double y = (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / M_PI) / 2;
    return {(long long)std::floor(x * TilesPerSide), (long long)std::floor(y * TilesPerSide)};
}

QString Write(const std::vector<HousePoint> &houses, const QString &folder) {
    if (!QDir().mkpath(folder))
        return QString("cannot make the folder %1").arg(folder);
    QMap<std::pair<long long, long long>, QByteArray> tiles;
    for (const HousePoint &house : houses) {
        // The tile of the point as written, so that a reader rounding the same way agrees.
        const QByteArray lon = QByteArray::number(house.At.Lon, 'f', 7), lat = QByteArray::number(house.At.Lat, 'f', 7);
        const Tile tile = TileOf({lon.toDouble(), lat.toDouble()});
        tiles[{tile.Column, tile.Row}] += lon + ';' + lat + ';' + house.Address.toUtf8() + ";\r\n";
    }
    // Thousands of small files: renamed into place without a flush to disk each,
    // since a lost demo tile is made again with the fleet.
    for (auto tile = tiles.cbegin(); tile != tiles.cend(); ++tile) {
        const QString target = QDir(folder).filePath(QString("%1_%2.txt").arg(tile.key().first).arg(tile.key().second));
        QFile file(target + ".part");
        const bool written = file.open(QIODevice::WriteOnly) && file.write(tile.value()) == tile.value().size();
        file.close();
        if (!written || std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
            file.remove();
            return QString("cannot write %1: %2").arg(target, file.errorString());
        }
    }
    return QString();
}

} // namespace AddressTiles
