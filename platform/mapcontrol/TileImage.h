#pragma once

#include <QByteArray>
#include <QImage>

// Tile bytes come from outside: only a PNG or JPEG picture of at most
// MaxTileSide pixels a side, in at most MaxTileBytes, is taken.
namespace TileImage {

constexpr qint64 MaxTileBytes = 2 * 1024 * 1024;
constexpr int MaxTileSide = 1024;

// A null image for anything else (other formats, damaged or cut bytes).
QImage Decode(const QByteArray &bytes);

} // namespace TileImage
