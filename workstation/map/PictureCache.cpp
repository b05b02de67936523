#include "workstation/map/PictureCache.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

bool TPictureCache::Draw(QPainter &painter, const QByteArray &key, QPoint at, const QRect &reach, const TDraw &draw,
                         TObjectLayer *layer) {
    const QPaintDevice *device = painter.device();
    // Qt cuts a shape at the device's edge in its own way: there it is drawn directly.
    if (!device || !QRect(0, 0, device->width(), device->height()).contains(painter.transform().mapRect(reach.translated(at))))
        return false;
    const int dpiX = device->logicalDpiX(), dpiY = device->logicalDpiY();
    if (dpiX != dpiX_ || dpiY != dpiY_) {
        // The texts' sizes follow the device's resolution.
        pictures_.clear();
        dpiX_ = dpiX;
        dpiY_ = dpiY;
    }
    auto kept = pictures_.find(key);
    if (kept == pictures_.end()) {
        TPicture picture;
        picture.Image = QImage(reach.size(), QImage::Format_ARGB32_Premultiplied);
        picture.Image.setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
        picture.Image.setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
        picture.Image.fill(Qt::transparent);
        picture.Anchor = -reach.topLeft();
        {
            QPainter drawing(&picture.Image);
            drawing.setRenderHints(painter.renderHints());
            // The background mode changes how Qt draws some outlines.
            drawing.setBackgroundMode(painter.backgroundMode());
            drawing.setBackground(painter.background());
            draw(drawing, picture.Anchor);
        }
        picture.Runs = TPictureRuns::Of(picture.Image);
        kept = pictures_.insert(key, std::move(picture));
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
    ++pass_;
}
