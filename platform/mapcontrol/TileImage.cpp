#include "platform/mapcontrol/TileImage.h"

#include <QBuffer>
#include <QImageReader>

namespace TileImage {

QImage Decode(const QByteArray &bytes) {
    if (bytes.isEmpty() || bytes.size() > MaxTileBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg")
        return {};
    const QSize size = reader.size();
    if (size.isEmpty() || size.width() > MaxTileSide || size.height() > MaxTileSide)
        return {};
    QImage image;
    if (!reader.read(&image) || image.size() != size)
        return {};
    // One pixel format for all tiles: painting needs no conversion. In place
    // where the depth allows, sparing a second picture's memory.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace TileImage
