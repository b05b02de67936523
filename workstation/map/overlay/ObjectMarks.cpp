/*
 * Works out an object's movement vector and symbol as moves from its pixel, then draws them about
 * any point. The sines and cosines from TMarkTurns::Of go into TMarks::Of, whose result Draw,
 * Reach and the key operator read. As no screen position is held, objects with the same look give
 * equal marks and equal keys wherever they stand.
 */
#include "workstation/map/overlay/ObjectMarks.h"

#include "workstation/core/ObjectRecord.h"
#include "workstation/map/geometry/MapGeometry.h"
#include "workstation/map/overlay/OverlayCanvas.h"

#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

using Colors::Black;
using Colors::Blue;
using Colors::White;
using Colors::Yellow;
constexpr double RadiansPerDegree = M_PI / 180;

// The point turned about the centre, as a move from the centre.
QPoint TurnedMove(int x, int y, double sine, double cosine, QPoint centre) {
    return MapGeometry::RotatePoint(x, y, sine, cosine, centre.x(), centre.y()) - centre;
}

} // namespace

TMarkTurns TMarkTurns::Of(float course) {
    // The vector is laid out pointing up and the arrow pointing right, hence the 90 degrees
    // between them: at course 90 the arrow is not turned at all.
    const double vector = course * RadiansPerDegree, arrow = (course - 90) * RadiansPerDegree;
    return {std::sin(vector), std::cos(vector), std::sin(arrow), std::cos(arrow)};
}

TMarks TMarks::Of(const TSMovePoint &object, bool vectors, const TMarkTurns &turns) {
    TMarks marks;
    const int x = object.ScreenX, y = object.ScreenY;
    const QPoint centre(x, y);
    // Speed 40 gives d = 60 and length 75: the head's tip is 75 pixels out, its base 65, and the
    // shaft ends at 73, inside the head. Below a speed of about 5.3 there is no vector.
    const int d = int(object.Speed * 1.5);
    if (vectors && d > 7) {
        const int length = d + 15;
        const double sine = turns.VectorSin, cosine = turns.VectorCos;
        marks.Vector = true;
        marks.Shaft = TurnedMove(x, y - length + 2, sine, cosine, centre);
        marks.Head = {TurnedMove(x, y - length, sine, cosine, centre),
                      TurnedMove(x - 6, y - length + 10, sine, cosine, centre),
                      TurnedMove(x + 6, y - length + 10, sine, cosine, centre)};
    }
    // Icon type 0 has no symbol but keeps the vector set above.
    if (object.IconType == 0)
        return marks;
    if (object.Speed == 0) {
        marks.Symbol = TMarks::StopCircle;
        return marks;
    }
    const int minVel = qint16(object.MinVel);
    // At least 1, so that equal or reversed limits do not divide by zero or turn the scale round.
    const int range = std::max(int(qint16(object.MaxVel)) - minVel, 1);
    const float f = (object.Speed - minVel) * 255 / range;
    // Written as !(f > 0) so that a NaN also becomes 0 and the conversion to int stays in range.
    // Limits 0 and 100 with speed 40 give red 102 and green 153.
    const int red = !(f > 0) ? 0 : f >= 255 ? 255 : int(f);
    marks.Symbol = TMarks::Arrow;
    marks.Fill = TColor(red) | TColor(255 - red) << 8;
    const double sine = turns.ArrowSin, cosine = turns.ArrowCos;
    marks.Corners = {TurnedMove(x - 6, y + 8, sine, cosine, centre), TurnedMove(x - 12, y, sine, cosine, centre),
                     TurnedMove(x - 6, y - 8, sine, cosine, centre), TurnedMove(x + 14, y, sine, cosine, centre)};
    return marks;
}

void TMarks::Draw(TSmartPen &pen, TSmartBrush &brush, QPoint at) const {
    QPainter &painter = pen.Painter();
    if (Vector) {
        pen.SetPen(2, Blue);
        brush.SetColor(White);
        painter.drawLine(at, at + Shaft);
        painter.drawPolygon(QPolygon{at + Head[0], at + Head[1], at + Head[2]});
    }
    if (Symbol == NoSymbol)
        return;
    // The symbol comes after the vector and so covers its start.
    pen.SetPen(1, Black);
    if (Symbol == StopCircle) {
        brush.SetColor(Yellow);
        painter.drawEllipse(BoxRect(at.x() - 5, at.y() - 5, at.x() + 5, at.y() + 5));
        return;
    }
    brush.SetColor(Fill);
    const auto &c = Corners;
    painter.drawPolygon(QPolygon{at + c[0], at + c[1], at + c[2], at + c[3]});
}

QRect TMarks::Reach() const {
    QRect reach;
    if (Vector) {
        // The shaft may point any way, so the box is normalized before the head's points widen it.
        reach = QRect(QPoint(0, 0), Shaft).normalized();
        for (QPoint point : Head)
            reach |= QRect(point, point);
    }
    if (Symbol == StopCircle)
        reach |= QRect(-5, -5, 11, 11);
    else if (Symbol == Arrow)
        for (QPoint point : Corners)
            reach |= QRect(point, point);
    // The margin leaves room for the outlines. Without any marks the result is still a 6 by 6 box,
    // not an empty one.
    return reach.adjusted(-3, -3, 3, 3);
}

TPictureKey &operator<<(TPictureKey &key, const TMarks &marks) {
    // Every field that Draw reads must go into the key; one left out would let different marks
    // share a key.
    key << int(marks.Vector) << int(marks.Symbol) << int(marks.Fill) << marks.Shaft;
    for (QPoint point : marks.Head)
        key << point;
    for (QPoint point : marks.Corners)
        key << point;
    return key;
}
