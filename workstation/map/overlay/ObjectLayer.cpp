#include "workstation/map/overlay/ObjectLayer.h"

#include <QPaintDevice>

#include <cmath>
#include <cstring>

TPictureRuns TPictureRuns::Of(const QImage &picture) {
    TPictureRuns runs;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width();) {
            const int alpha = qAlpha(line[x]);
            if (alpha == 0) {
                ++x;
                continue;
            }
            if (alpha != 255)
                return {};
            const int left = x;
            while (x < picture.width() && qAlpha(line[x]) == 255)
                ++x;
            runs.Runs.push_back({y, left, x - left});
            runs.Pixels.insert(runs.Pixels.end(), line + left, line + x);
        }
    }
    runs.Opaque = true;
    return runs;
}

bool TObjectLayer::Fits(const QPainter &target) {
    return target.device() && target.transform().isIdentity();
}

void TObjectLayer::Begin(QPainter &target) {
    const QPaintDevice &device = *target.device();
    const int dpmX = int(std::lround(device.logicalDpiX() / 0.0254)),
              dpmY = int(std::lround(device.logicalDpiY() / 0.0254));
    if (image_.size() != QSize(device.width(), device.height())) {
        image_ = QImage(device.width(), device.height(), QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
    }
    image_.setDotsPerMeterX(dpmX);
    image_.setDotsPerMeterY(dpmY);
    bits_ = image_.bits();
    stride_ = image_.bytesPerLine();
    target_ = &target;
    painter_.emplace(&image_);
    painter_->setRenderHints(target.renderHints());
}

bool TObjectLayer::Write(const TPictureRuns &runs, QPoint at, QSize size) {
    if (!image_.rect().contains(QRect(at, size)))
        return false;
    const QRgb *pixels = runs.Pixels.data();
    for (const TPictureRuns::TRun &run : runs.Runs) {
        std::memcpy(bits_ + (at.y() + run.Y) * stride_ + qsizetype(at.x() + run.X) * 4, pixels,
                    size_t(run.Length) * 4);
        pixels += run.Length;
    }
    return true;
}

void TObjectLayer::DrawImage(QPoint at, const QImage &image) {
    // Over opaque or empty pixels the layer blends as the target would; over
    // see-through ones the order of the blends would change the rounding.
    const QRect area(at, image.size());
    if (image_.rect().contains(area) && !SeeThrough(area)) {
        painter_->drawImage(at, image);
        return;
    }
    Flush(area);
    target_->drawImage(at, image);
}

bool TObjectLayer::SeeThrough(const QRect &area) const {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(bits_ + y * stride_) + area.left();
        for (int x = 0; x < area.width(); ++x)
            if (const int alpha = qAlpha(line[x]); alpha != 0 && alpha != 255)
                return true;
    }
    return false;
}

void TObjectLayer::End() {
    painter_.reset();
    Flush(image_.rect());
    target_ = nullptr;
}

void TObjectLayer::Flush(const QRect &area) {
    const QRect flushed = area & image_.rect();
    if (flushed.isEmpty())
        return;
    target_->drawImage(flushed.topLeft(), image_, flushed);
    for (int y = flushed.top(); y <= flushed.bottom(); ++y)
        std::memset(bits_ + y * stride_ + qsizetype(flushed.left()) * 4, 0, size_t(flushed.width()) * 4);
}
