#include "workstation/map/PictureCache.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

bool TPictureCache::Draw(QPainter &painter, const QByteArray &key, QPoint at, const QRect &reach, const TDraw &draw,
                         TObjectLayer *layer) {
    const QPaintDevice *device = painter.device();
    if (!device)
        return false;
    const QRect bounds(0, 0, device->width(), device->height());
    QRect shown = reach; // of the picture, about the anchor
    QByteArray cutKey;
    if (!bounds.contains(painter.transform().mapRect(reach.translated(at)))) {
        // Qt cuts a shape at the device's edge in its own way: the picture is
        // drawn cut where the device cuts it, and named by that cut too.
        if (!painter.transform().isIdentity())
            return false;
        shown = (reach.translated(at) & bounds).translated(-at);
        if (shown.isEmpty())
            return true;
        cutKey = key + (TPictureKey('/') << shown.topLeft() << shown.bottomRight()).Bytes();
    }
    const QByteArray &name = cutKey.isEmpty() ? key : cutKey;
    const int dpiX = device->logicalDpiX(), dpiY = device->logicalDpiY();
    if (dpiX != dpiX_ || dpiY != dpiY_) {
        // The texts' sizes follow the device's resolution.
        pictures_.clear();
        dpiX_ = dpiX;
        dpiY_ = dpiY;
    }
    auto kept = pictures_.find(name);
    if (kept == pictures_.end() && !cutKey.isEmpty()) {
        // A cut moves with the view: its picture is made only when a pass asks for it again.
        auto seen = cutsSeen_.find(name);
        if (seen == cutsSeen_.end() || *seen == pass_) {
            cutsSeen_.insert(name, pass_);
            return false;
        }
    }
    if (kept == pictures_.end()) {
        TPicture picture;
        picture.Image = QImage(shown.size(), QImage::Format_ARGB32_Premultiplied);
        picture.Image.setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
        picture.Image.setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
        picture.Image.fill(Qt::transparent);
        picture.Anchor = -shown.topLeft();
        {
            QPainter drawing(&picture.Image);
            drawing.setRenderHints(painter.renderHints());
            // The background mode changes how Qt draws some outlines.
            drawing.setBackgroundMode(painter.backgroundMode());
            drawing.setBackground(painter.background());
            draw(drawing, picture.Anchor);
        }
        picture.Runs = TPictureRuns::Of(picture.Image);
        kept = pictures_.insert(name, std::move(picture));
    }
    kept->Pass = pass_;
    const QPoint origin = at - kept->Anchor;
    if (!layer)
        painter.drawImage(origin, kept->Image);
    else if (!kept->Runs.Opaque || !layer->Write(kept->Runs, origin, kept->Image.size()))
        layer->DrawImage(origin, kept->Image);
    return true;
}

void TPictureCache::EndPass() {
    pictures_.removeIf([this](const auto &picture) { return picture.value().Pass != pass_; });
    cutsSeen_.removeIf([this](const auto &seen) { return seen.value() != pass_; });
    ++pass_;
}
