/*
 * Lays out and draws the controls over the map: zoom bar, scale bar and zoom box. The zoom bar's
 * rectangles are computed afresh from the constants and serve both painting and hit testing, so
 * what is drawn and what can be clicked agree. The scale bar takes ground metres per pixel, which
 * GroundMetresPerPixel derives from the projected scale, and picks a round length from it. The
 * painting functions restore the painter.
 */
#include "platform/mapcontrol/MapDecorations.h"

#include "platform/mapcontrol/MapView.h"
#include "platform/mapcontrol/UnitTexts.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr int Margin = 10;
constexpr int ButtonSize = 22;
constexpr int StepHeight = 6;
// Both end levels count, hence the + 1. The track's height follows from it.
constexpr int Levels = TMapView::MaxLevel - TMapView::MinLevel + 1;
const QColor Face(255, 255, 255, 220);
const QColor Ink(60, 60, 60);

void PaintButton(QPainter &painter, const QRect &rect, bool plus) {
    painter.setPen(Ink);
    painter.setBrush(Face);
    painter.drawRoundedRect(rect, 3, 3);
    const QPoint c = rect.center();
    painter.setPen(QPen(Ink, 2));
    painter.drawLine(c.x() - 5, c.y(), c.x() + 5, c.y());
    if (plus)
        painter.drawLine(c.x(), c.y() - 5, c.x(), c.y() + 5);
}

} // namespace

QRect TZoomBar::PlusButton() const { return {Margin, Margin, ButtonSize, ButtonSize}; }

// Hangs below the plus button, and the minus button below the track, so a change to one moves the
// rest. QRect's bottom is its last row of pixels, so + 5 leaves 4 free rows.
QRect TZoomBar::Track() const {
    return {Margin + 6, PlusButton().bottom() + 5, ButtonSize - 12, Levels * StepHeight};
}

QRect TZoomBar::MinusButton() const { return {Margin, Track().bottom() + 5, ButtonSize, ButtonSize}; }

QRect TZoomBar::Rect() const { return PlusButton().united(MinusButton()); }

// The highest level is at the top, next to the plus button. LevelAt is the inverse and must change
// with it.
int TZoomBar::StepY(int level) const { return Track().top() + (TMapView::MaxLevel - level) * StepHeight; }

int TZoomBar::LevelAt(QPoint point, int currentLevel) const {
    if (!Rect().contains(point))
        return -1;
    if (PlusButton().contains(point))
        return std::min(currentLevel + 1, int(TMapView::MaxLevel));
    if (MinusButton().contains(point))
        return std::max(currentLevel - 1, int(TMapView::MinLevel));
    const QRect track = Track();
    // Just y is tested: a click beside the narrow track but within the bar's width counts, as the
    // thumb is that wide.
    if (point.y() < track.top() || point.y() > track.bottom())
        return -1; // between a button and the track
    // A click 13 pixels below the top of the track gives 13 / 6 = 2, two levels under the highest.
    // The last row of the track gives the lowest level.
    return TMapView::MaxLevel - (point.y() - track.top()) / StepHeight;
}

void TZoomBar::Paint(QPainter &painter, int level, bool showLevel) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    PaintButton(painter, PlusButton(), true);
    PaintButton(painter, MinusButton(), false);
    const QRect track = Track();
    painter.setPen(Ink);
    painter.setBrush(Face);
    painter.drawRoundedRect(track, 3, 3);
    painter.setPen(QColor(170, 170, 170));
    for (int l = TMapView::MinLevel; l <= TMapView::MaxLevel; ++l) {
        // Half a step down, so that the tick runs through the middle of the thumb.
        const int y = StepY(l) + StepHeight / 2;
        painter.drawLine(track.left() + 3, y, track.right() - 3, y);
    }
    const QRect thumb(Margin, StepY(level), ButtonSize, StepHeight);
    painter.setPen(Ink);
    painter.setBrush(QColor(40, 110, 200));
    painter.drawRoundedRect(thumb, 2, 2);
    if (showLevel) {
        painter.setPen(Ink);
        painter.drawText(QRect(thumb.right() + 4, thumb.center().y() - 8, 24, 16),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::number(level));
    }
    painter.restore();
}

double TScaleBar::GroundMetresPerPixel(double metresPerPixel, double y) {
    // Spherical Mercator stretches by 1 / cos(latitude) = cosh(y / R).
    return metresPerPixel / std::cosh(y / 6378137.0);
}

// The input must be positive and finite for the logarithm; Paint checks that first. At 7 metres
// per pixel the limit is 840: the power of ten is 100, five times that fits, and 500 metres take
// 71 pixels.
TScaleBar::Length TScaleBar::Choose(double groundMetresPerPixel) {
    const double longest = groundMetresPerPixel * MaxPixels;
    double metres = std::pow(10.0, std::floor(std::log10(longest)));
    // The larger factor comes first, so the longest fitting length wins. If neither fits, the
    // power of ten itself stays.
    for (double factor : {5.0, 2.0}) {
        if (metres * factor <= longest) {
            metres *= factor;
            break;
        }
    }
    return {int(std::lround(metres / groundMetresPerPixel)), metres};
}

void TScaleBar::Paint(QPainter &painter, const QRect &widget, double groundMetresPerPixel) const {
    // The negated test also turns away a NaN.
    if (!(groundMetresPerPixel > 0) || !std::isfinite(groundMetresPerPixel))
        return;
    const Length length = Choose(groundMetresPerPixel);
    const QString text = LengthText(length.metres);
    painter.save();
    const int textHeight = painter.fontMetrics().height();
    // A short bar can be narrower than its text, so the wider of the two sets the box, with 5
    // pixels on each side.
    const int width = std::max(length.pixels, painter.fontMetrics().horizontalAdvance(text)) + 10;
    const QRect box(widget.left() + Margin, widget.bottom() - Margin - textHeight - 12, width, textHeight + 12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Face);
    painter.drawRect(box);
    const int x0 = box.left() + 5, x1 = x0 + length.pixels, y = box.bottom() - 4;
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(x0, y, x1, y);
    painter.drawLine(x0, y, x0, y - 6);
    painter.drawLine(x1, y, x1, y - 6);
    painter.drawText(QRect(x0, box.top() + 1, width, textHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

void PaintZoomBox(QPainter &painter, const QRect &box, int style) {
    painter.save();
    if (style == 0) {
        painter.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setPen(QPen(QColor(30, 90, 200), 1));
        painter.setBrush(QColor(30, 90, 200, 40));
    }
    // A box dragged up or to the left has a negative size until normalized.
    painter.drawRect(box.normalized());
    painter.restore();
}
