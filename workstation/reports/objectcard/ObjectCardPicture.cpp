/*
 * Decodes the bytes of a picture and fits it into a fixed white box, where Compose paints it at
 * the size DrawnSize gives.
 */
#include "workstation/reports/objectcard/ObjectCardPicture.h"

#include <QPainter>
#include <algorithm>

namespace ObjectCardPicture {

QImage Read(const QByteArray &bytes) {
    QImage picture;
    if (bytes.isEmpty())
        return picture;
    if (!picture.loadFromData(bytes, "JPEG"))
        picture.loadFromData(bytes);
    return picture;
}

QSize DrawnSize(QSize picture) {
    const int w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0)
        return {};
    // Only the longer side decides, the height for a square. A picture of 562 x 200 is wider than
    // 281, so the scale is max(2.0, 1.42) and it is drawn as 281 x 100.
    const bool shrink = h < w ? w > Box.width() : h > Box.height();
    if (!shrink)
        return picture;
    const double scale = std::max(double(w) / Box.width(), double(h) / Box.height());
    return {int(w / scale), int(h / scale)};
}

QImage Compose(const QImage &picture) {
    const QSize drawn = DrawnSize(picture.size());
    if (drawn.isEmpty())
        return {};
    QImage box(Box, QImage::Format_RGB32);
    box.fill(Qt::white);
    QPainter painter(&box);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), drawn), picture);
    return box;
}

} // namespace ObjectCardPicture
