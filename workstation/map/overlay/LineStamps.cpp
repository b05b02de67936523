/*
 * Paints short segments by copying runs of pixels from stamps instead of stroking each one. Draw
 * looks up the stamp for the pen width and step, which Stamp makes with QPainter on first use,
 * then shifts its runs to the segment's start and cuts them to the target's clip. The target
 * gathers the box of what was painted over many calls.
 */
#include "workstation/map/overlay/LineStamps.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int MaxWidth = 64;
// Steps from -16 to 16 on each axis give 33 by 33 stamps for a width.
constexpr int Side = 2 * TLineStamps::Reach + 1;


} // namespace

const TLineStamps::TStamp &TLineStamps::Stamp(int width, QPoint step) {
    if (stamps_.size() <= size_t(width))
        stamps_.resize(size_t(width) + 1);
    std::vector<TStamp> &ofWidth = stamps_[size_t(width)];
    if (ofWidth.empty())
        ofWidth.resize(Side * Side);
    // Step (-16, -16) gives index 0, (0, 0) gives 544 and (16, 16) gives 1088, the last.
    TStamp &stamp = ofWidth[size_t((step.x() + Reach) * Side + step.y() + Reach)];
    if (stamp.Made)
        return stamp;
    // The margin leaves room for the pen's round ends: width 3 gives margin 5, side 43 and origin
    // (21, 21), so a step of 16 ends at 37, within the image's last pixel, 42.
    const int margin = width + 2, side = 2 * (Reach + margin) + 1;
    const QPoint origin(Reach + margin, Reach + margin);
    QImage drawing(side, side, QImage::Format_ARGB32_Premultiplied);
    drawing.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished before the pixels are read.
        QPainter painter(&drawing);
        painter.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(origin, origin + step);
    }
    for (int y = 0; y < side; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(drawing.constScanLine(y));
        for (int x = 0; x < side;) {
            if (!qAlpha(line[x])) {
                ++x;
                continue;
            }
            const int left = x;
            while (x < side && qAlpha(line[x]))
                ++x;
            stamp.Runs.push_back({y - origin.y(), left - origin.x(), x - 1 - origin.x()});
            stamp.Bounds |= QRect(QPoint(left, y) - origin, QPoint(x - 1, y) - origin);
        }
    }
    stamp.Made = true;
    return stamp;
}

TLineStamps::TTarget::TTarget(QImage &image, const QRect &clip)
    : bits_(image.bits()), stride_(image.bytesPerLine()), clip_(clip.isNull() ? image.rect() : clip & image.rect()),
      left_(image.width()), top_(image.height()) {}

QRect TLineStamps::TTarget::Drawn() const {
    // The edges start inside out (left_ at the width, right_ at -1), so the first painted segment
    // sets them, and until then the box is empty.
    return right_ < left_ ? QRect() : QRect(QPoint(left_, top_), QPoint(right_, bottom_));
}

bool TLineStamps::Draw(TTarget &target, QPoint from, QPoint to, int width, QRgb color) {
    const QPoint step = to - from;
    if (std::abs(step.x()) > Reach || std::abs(step.y()) > Reach || width < 1 || width > MaxWidth)
        return false;
    const TStamp &stamp = Stamp(width, step);
    const int x = from.x(), y = from.y();
    const QRect &clip = target.clip_;
    const int left = std::max(x + stamp.Bounds.left(), clip.left());
    const int right = std::min(x + stamp.Bounds.right(), clip.right());
    const int top = std::max(y + stamp.Bounds.top(), clip.top());
    const int bottom = std::min(y + stamp.Bounds.bottom(), clip.bottom());
    // A segment wholly outside the clip counts as done; false is kept for those a stamp cannot
    // serve.
    if (left > right || top > bottom)
        return true;
    target.left_ = std::min(target.left_, left);
    target.right_ = std::max(target.right_, right);
    target.top_ = std::min(target.top_, top);
    target.bottom_ = std::max(target.bottom_, bottom);
    for (const TRun &run : stamp.Runs) {
        const int row = y + run.Dy, first = std::max(x + run.Left, left), last = std::min(x + run.Right, right);
        if (row < top || row > bottom || first > last)
            continue;
        QRgb *line = reinterpret_cast<QRgb *>(target.bits_ + row * target.stride_);
        // The colour replaces the pixels without blending. With x = 10, a run from -2 to 2 and the
        // clip's left at 9, pixels 9 to 12 are filled; the 1 is added because std::fill stops
        // before its end.
        std::fill(line + first, line + last + 1, color);
    }
    return true;
}
