/*
 * Draws the marker as a callout of one or two text lines above its pixel, then a dot on the pixel
 * itself. The boxes are laid out at the point first and then lifted together.
 */
#include "workstation/map/overlay/MarkerDrawing.h"

#include "workstation/core/Color.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/map/overlay/IMapPixels.h"
#include "workstation/map/overlay/OverlayCanvas.h"

#include <algorithm>

namespace {

using Colors::Black;
using Colors::White;

} // namespace

TMarkerDrawing::TMarkerDrawing(const IMapPixels &pixels, TSMovePoint &marker) : pixels_(pixels), marker_(marker) {}

void TMarkerDrawing::Draw(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush) {
    double fx, fy;
    if (!marker_.Shown || !pixels_.LatLonToPixel(marker_.Y, marker_.X, fx, fy))
        return;
    const int x = int(fx), y = int(fy);
    marker_.ScreenX = x;
    marker_.ScreenY = y;
    // Chosen by character count, and both lines share the resulting width; with an empty Text2 the
    // name is taken.
    const QString &longer = marker_.Name.size() < marker_.Text2.size() ? marker_.Text2 : marker_.Name;
    const QSize text = canvas.TextExtent(longer);
    const int width = std::max(text.width(), 32), height = text.height();
    QRect a = BoxRect(x - 4, y - 4, x + width + 4, y + height + 4);
    QRect b = marker_.Text2.isEmpty() ? a : a.translated(0, 2 * height);
    QRect whole = BoxRect(a.left(), a.top(), a.right() + 1, b.bottom() + 1);
    // Lifting by the full height plus 28 puts the lower edge 32 px above the point for one line or
    // two: with two lines of 13 px text, whole is 47 high, from y - 4 to y + 43, and moves up 75
    // to end at y - 32.
    const int up = whole.height() + 28;
    a.translate(0, -up);
    b.translate(0, -up);
    whole.translate(0, -up);

    QPainter &painter = canvas.Painter();
    DrawCallout(pen, brush, whole, QPoint(x, y), marker_.LabelColor);
    canvas.SetBackgroundColor(marker_.LabelColor);
    canvas.SetTextColor(marker_.LabelTextColor);
    canvas.DrawText(a, Qt::AlignCenter, marker_.Name);
    if (!marker_.Text2.isEmpty())
        canvas.DrawText(b, Qt::AlignCenter, marker_.Text2);

    pen.SetPen(1, Black);
    brush.SetColor(Black);
    // Drawn after the callout, so the dot lies over its tip.
    painter.drawEllipse(BoxRect(x - 3, y - 3, x + 4, y + 4));
    pen.SetPen(1, White);
    brush.SetColor(White);
    painter.drawEllipse(BoxRect(x - 1, y - 1, x + 1, y));
}
