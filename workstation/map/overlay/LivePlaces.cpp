/*
 * Keeps two copies of each live place, the map under it and the finished pixels over it, to spare
 * drawing the objects there again. In a frame Restore must run once the map is on the target but
 * before the objects are, and Keep after the objects are drawn. Move and Drop come before them, to
 * shift the places and remove the stale ones.
 */
#include "workstation/map/overlay/LivePlaces.h"

#include <QPaintDevice>
#include <QPainter>

#include <cstring>

namespace {

bool SamePixels(const QImage &image, const QRect &box, const QImage &copy) {
    // Only the box's own bytes are compared, since rows may end in padding.
    const size_t bytes = size_t(box.width()) * 4;
    for (int y = 0; y < box.height(); ++y)
        if (std::memcmp(image.constScanLine(box.top() + y) + qsizetype(box.left()) * 4, copy.constScanLine(y),
                        bytes) != 0)
            return false;
    return true;
}

} // namespace

void TLivePlaces::Move(QPoint by, QSize view) {
    const QRect seen(QPoint(0, 0), view);
    std::erase_if(places_, [&](TPlace &place) {
        place.Box.translate(by);
        // A place the view's edge cuts goes whole, as its copies no longer match a full box on the
        // target.
        return !seen.contains(place.Box);
    });
}

void TLivePlaces::Drop(const QRegion &changed) {
    std::erase_if(places_, [&changed](const TPlace &place) { return changed.intersects(place.Box); });
}

const QImage *TLivePlaces::Pixels(QPainter &target) {
    const QPaintDevice *device = target.device();
    if (!device || device->devType() != QInternal::Image || target.hasClipping() ||
        target.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    const auto *image = static_cast<const QImage *>(device);
    const QImage::Format format = image->format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ? image : nullptr;
}

QRegion TLivePlaces::Restore(QPainter &target, const QRegion &live) {
    const QImage *image = Pixels(target);
    if (!image) {
        places_.clear();
        kept_ = 0;
        return live;
    }
    // Only places still live, whose map pixels are the same again, show as before.
    QRegion restored;
    std::erase_if(places_, [&](const TPlace &place) {
        // A place must lie wholly within `live`; one that sticks out is forgotten, and its part
        // still live is drawn anew.
        if (!QRegion(place.Box).subtracted(live).isEmpty() || !SamePixels(*image, place.Box, place.Under))
            return true;
        restored += place.Box;
        return false;
    });
    target.save();
    // Over already contains the map beneath it, so it replaces the pixels; blending would apply
    // see-through parts twice.
    target.setCompositionMode(QPainter::CompositionMode_Source);
    for (const TPlace &place : places_)
        target.drawImage(place.Box.topLeft(), place.Over);
    target.restore();
    kept_ = places_.size();
    const QRegion rest = live.subtracted(restored);
    // Under is copied now, before the objects cover the map; Over stays null until Keep fills it
    // from index kept_ on.
    for (const QRect &box : rest)
        places_.push_back({box, image->copy(box), QImage()});
    return rest;
}

void TLivePlaces::Keep(QPainter &target) {
    const QImage *image = Pixels(target);
    for (size_t i = kept_; i < places_.size(); ++i)
        places_[i].Over = image ? image->copy(places_[i].Box) : QImage();
    // If the target can no longer be read, the new places have no Over and are dropped here, so
    // the next frame draws them.
    std::erase_if(places_, [](const TPlace &place) { return place.Over.isNull(); });
}
