/*
 * Gathers a pass's drawing in an off-screen image and copies it onto the target painter, so that
 * much of the work is plain memory copying. Begin sizes the image and sets the byte pointer, the
 * target and the layer's painter, which the writing methods then share, so it has to come first.
 * Write copies opaque runs into the bytes, while DrawImage blends on the layer or flushes it and
 * draws on the target. End closes the painter and flushes the given area.
 */
#include "workstation/map/overlay/ObjectLayer.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <cstring>

TPictureRuns TPictureRuns::Of(const QImage &picture) {
    TPictureRuns runs;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width();) {
            // Alphas 0, 255, 255, 0, 255 in a row give the runs {y, 1, 2} and {y, 4, 1} and three
            // pixels.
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
    // A picture that is empty or wholly transparent also gets here: Opaque with no runs, so
    // writing it changes nothing.
    runs.Opaque = true;
    return runs;
}

bool TObjectLayer::Fits(const QPainter &target) {
    // The layer is copied pixel for pixel at the same coordinates, which holds only without a
    // transform.
    return target.device() && target.transform().isIdentity();
}

void TObjectLayer::Begin(QPainter &target) {
    const QPaintDevice &device = *target.device();
    // Dots per inch become dots per metre: 96 / 0.0254 = 3779.5, rounded to 3780.
    const int dpmX = int(std::lround(device.logicalDpiX() / 0.0254)),
              dpmY = int(std::lround(device.logicalDpiY() / 0.0254));
    // An image of the right size is reused without clearing; what an earlier End left outside its
    // area is still there.
    if (image_.size() != QSize(device.width(), device.height())) {
        image_ = QImage(device.width(), device.height(), QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
    }
    image_.setDotsPerMeterX(dpmX);
    image_.setDotsPerMeterY(dpmY);
    // bits() detaches the image from shared copies, so it is taken before the painter opens and
    // both work on the same memory.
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
    if (clip_.isNull()) {
        for (const TPictureRuns::TRun &run : runs.Runs) {
            std::memcpy(bits_ + (at.y() + run.Y) * stride_ + qsizetype(at.x() + run.X) * 4, pixels,
                        size_t(run.Length) * 4);
            pixels += run.Length;
        }
        return true;
    }
    // The runs go row by row: those above the box are passed over at once.
    auto run = std::ranges::lower_bound(runs.Runs, clip_.top() - at.y(), {}, &TPictureRuns::TRun::Y);
    // The pixels of the runs passed over must be passed too: after runs of 3 and 5 the next one
    // starts at pixel 8.
    pixels += std::accumulate(runs.Runs.begin(), run, qsizetype(0),
                              [](qsizetype sum, const TPictureRuns::TRun &passed) { return sum + passed.Length; });
    for (; run != runs.Runs.end() && at.y() + run->Y <= clip_.bottom(); ++run) {
        // A run over columns 10 to 15 with a clip from 12 to 20 copies columns 12 to 15, starting
        // 2 pixels into the run.
        const int y = at.y() + run->Y, left = std::max(at.x() + run->X, clip_.left()),
                  right = std::min(at.x() + run->X + run->Length - 1, clip_.right());
        if (left <= right)
            std::memcpy(bits_ + y * stride_ + qsizetype(left) * 4, pixels + (left - at.x() - run->X),
                        size_t(right - left + 1) * 4);
        // Moves on by the whole run even when it was cut or missed, else later runs would take
        // wrong pixels.
        pixels += run->Length;
    }
    return true;
}

void TObjectLayer::DrawImage(QPoint at, const QImage &image) {
    // Over opaque or empty pixels the layer blends as the target would; over
    // see-through ones the order of the blends would change the rounding.
    const QRect area(at, image.size());
    if (meetings_) {
        if (const QRect met = Meeting(at, image); !met.isEmpty())
            meetings_->push_back(met);
        painter_->drawImage(at, image);
        return;
    }
    if (image_.rect().contains(area) && !SeeThrough(area)) {
        painter_->drawImage(at, image);
        return;
    }
    // What lies under the picture has to reach the target first; shapes drawn on the layer later
    // still come over it.
    Flush(area);
    target_->drawImage(at, image);
}

// Reads the bytes without bounds checks, so the area must lie within the layer; an empty area
// gives false.
bool TObjectLayer::SeeThrough(const QRect &area) const {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(bits_ + y * stride_) + area.left();
        for (int x = 0; x < area.width(); ++x)
            if (const int alpha = qAlpha(line[x]); alpha != 0 && alpha != 255)
                return true;
    }
    return false;
}

void TObjectLayer::Clear(const QRect &box) {
    const QRect cleared = box & image_.rect();
    for (int y = cleared.top(); y <= cleared.bottom(); ++y)
        std::memset(bits_ + y * stride_ + qsizetype(cleared.left()) * 4, 0, size_t(cleared.width()) * 4);
}

QRect TObjectLayer::Meeting(QPoint at, const QImage &image) const {
    const QRect under = QRect(at, image.size()) & image_.rect();
    // Only in these formats can a pixel be read as a QRgb with its alpha.
    const bool straight =
        image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
    if (!straight)
        return SeeThrough(under) ? under : QRect(); // its pixels' cover unknown: the whole picture
    QRect met;
    for (int y = under.top(); y <= under.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(bits_ + y * stride_);
        // Shifted back by at.x() so that one x serves both rows: with at.x() = 10, x = 10 reads
        // the picture's pixel 0.
        const QRgb *source = reinterpret_cast<const QRgb *>(image.constScanLine(y - at.y())) - at.x();
        for (int x = under.left(); x <= under.right(); ++x)
            if (const int a = qAlpha(line[x]), b = qAlpha(source[x]); a != 0 && a != 255 && b != 0 && b != 255)
                met |= QRect(x, y, 1, 1);
    }
    return met;
}

void TObjectLayer::End(const QRect &area) {
    // The layer's painter is closed before its image is copied and cleared. The clip box outlives
    // End, while the Record list does not.
    painter_.reset();
    Flush(area);
    target_ = nullptr;
    meetings_ = nullptr;
}

void TObjectLayer::Flush(const QRect &area) {
    const QRect flushed = area & image_.rect();
    if (flushed.isEmpty())
        return;
    target_->drawImage(flushed.topLeft(), image_, flushed);
    // Cleared after the copy, so that a later flush does not blend the same pixels onto the target
    // twice.
    Clear(flushed);
}
