/*
 * Carries out line and arrow calls in two ways: through the pass's own pen, brush and polyline
 * run, or onto a layer image with stamps and a painter opened on demand. In both, an arrow leaves
 * the pen at 1, black, so the caller sets its own again before the next segment. Finish ends a
 * layer's drawing and gives its box.
 */
#include "workstation/map/overlay/PathStroke.h"

#include "workstation/core/Color.h"
#include "workstation/core/Colors.h"
#include "workstation/map/overlay/OverlayCanvas.h"


namespace {

using Colors::Black;
using Colors::Yellow;

QPen RoundPen(int width, TColor color) {
    return QPen(ToQColor(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

TDirectStroke::TDirectStroke(TSmartPen &pen, TSmartBrush &brush, const QRect &view)
    : pen_(pen), brush_(brush), run_(pen.Painter(), view) {}

void TDirectStroke::SetPen(int width, TColor color) {
    if (width == pen_.Width() && color == pen_.Color())
        return;
    // The gathered line must go out while the pen still has its old width and colour.
    run_.Flush();
    pen_.SetPen(width, color);
}

void TDirectStroke::Arrow(const QPolygon &arrow) {
    SetPen(1, Black);
    brush_.SetColor(Yellow);
    pen_.Painter().drawPolygon(arrow);
}

TLayerStroke::TLayerStroke(QImage &layer, TLineStamps &stamps, const QRect &clip)
    : layer_(layer), stamps_(stamps), pixels_(layer, clip & layer.rect()),
      area_(TPolylineRun::Area(layer.rect())) {}

QRect TLayerStroke::Finish() {
    painter_.reset();
    return drawn_ | pixels_.Drawn();
}

QPainter &TLayerStroke::Painter() {
    if (!painter_)
        painter_.emplace(&layer_);
    if (penChanged_) {
        painter_->setPen(RoundPen(width_, color_));
        penChanged_ = false;
    }
    return *painter_;
}

// Red is the low byte of a plain colour: 0x000000FF becomes 0xFFFF0000 in rgb_. The painter's pen
// is just marked as changed here, and set when the painter is next needed.
void TLayerStroke::SetPen(int width, TColor color) {
    // The initial 1 and 0 could also be the first pen asked for; penSet_ lets that call through so
    // that rgb_ is worked out.
    if (width == width_ && color == color_ && penSet_)
        return;
    width_ = width;
    // Plain colours, most of them, are turned round here; the palette's go through Qt.
    if (color != color_ || !penSet_)
        rgb_ = color & 0xFF000000u ? ToQColor(color).rgba() | 0xFF000000u
                                   : 0xFF000000u | qRgb(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
    color_ = color;
    penSet_ = penChanged_ = true;
}

void TLayerStroke::LineTo(QPoint point) {
    if (point == current_)
        return;
    if (TPolylineRun::Beyond(area_, current_, point)) {
        // The position moves on though nothing is drawn, or the next segment would start from the
        // wrong point.
        current_ = point;
        return;
    }
    if (!stamps_.Draw(pixels_, current_, point, width_, rgb_)) {
        Painter().drawLine(current_, point);
        drawn_ |= QRect(current_, point).normalized().adjusted(-width_, -width_, width_, width_) & layer_.rect();
    }
    current_ = point;
}

void TLayerStroke::Arrow(const QPolygon &arrow) {
    SetPen(1, Black);
    QPainter &painter = Painter();
    painter.setBrush(ToQColor(Yellow));
    painter.drawPolygon(arrow);
    drawn_ |= arrow.boundingRect().adjusted(-2, -2, 2, 2) & layer_.rect();
}
