/*
 * Draws the map's moving objects, with their tails, labels, vectors and symbols, and the user
 * objects, on an overlay canvas. Draw decides whether the objects go through a layer or straight
 * to the canvas, and DrawLive then finds each shown object's pixel before its parts are drawn from
 * it. Tails, labels and marks are described as moves from that pixel and used as picture keys, so
 * a finished picture can be copied wherever the same look returns. Where copying is off or does
 * not succeed, the same shapes are drawn directly. layered_ is set just while DrawLive draws into
 * the layer.
 */
#include "workstation/map/ObjectDrawing.h"

#include "workstation/core/Color.h"
#include "workstation/map/IMapPixels.h"
#include "workstation/map/MapGeometry.h"
#include "workstation/map/OverlayCanvas.h"
#include "workstation/map/OverlayLook.h"
#include "workstation/map/PolylineRun.h"

#include <QPolygon>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Colors::Black;
using Colors::Blue;
using Colors::Red;
using Colors::White;
using Colors::Yellow;
constexpr TColor TailColor = 0x77BBFF;
constexpr TColor UserLabelColor = 0xC0DCC0;
constexpr double RadiansPerDegree = M_PI / 180;
const QChar NumberSign(0x2116);
// Tails reaching farther are drawn directly: their pictures would cost more than they save.
constexpr int MaxTailPicture = 256;

// The point turned about the centre, as a move from the centre.
QPoint TurnedMove(int x, int y, double angle, QPoint centre) {
    return MapGeometry::RotatePoint(x, y, std::sin(angle), std::cos(angle), centre.x(), centre.y()) - centre;
}

// A user object's label: its identifier, or the number at the head of a name
// such as "№12 Depot".
QString UserObjectLabel(quint64 id, const TSMovePoint &object) {
    // A name with the sign but no space, such as "№12", has no head to cut off and falls back to
    // the identifier.
    const qsizetype space = object.Name.indexOf(u' ');
    if (object.Name.startsWith(NumberSign) && space > 0)
        return object.Name.left(space);
    return QString::number(id);
}

// An object's vector and drawn symbol as moves from its pixel.
struct TMarks {
    bool Vector = false;
    QPoint Shaft;
    std::array<QPoint, 3> Head{};
    enum { NoSymbol, StopCircle, Arrow } Symbol = NoSymbol;
    std::array<QPoint, 4> Corners{}; // of the arrow
    TColor Fill = 0;
};

// The shapes are built round the object's pixel and then stored as moves from it, so objects with
// the same look get equal marks wherever they stand.
TMarks MarksOf(const TSMovePoint &object, bool vectors) {
    TMarks marks;
    const int x = object.ScreenX, y = object.ScreenY;
    const QPoint centre(x, y);
    // The vector appears when d is above 7: speed 5 gives 7 and no vector, while speed 6 gives 9
    // and a length of 24 pixels. It is built pointing up the screen and then turned by the course.
    // The shaft stops 2 pixels short of the tip of the head.
    const int d = int(object.Speed * 1.5);
    if (vectors && d > 7) {
        const int length = d + 15;
        const double angle = object.Course * RadiansPerDegree;
        marks.Vector = true;
        marks.Shaft = TurnedMove(x, y - length + 2, angle, centre);
        marks.Head = {TurnedMove(x, y - length, angle, centre), TurnedMove(x - 6, y - length + 10, angle, centre),
                      TurnedMove(x + 6, y - length + 10, angle, centre)};
    }
    // Icon type 0 has no drawn symbol, though it keeps its vector; DrawObject may add a picture
    // for it.
    if (object.IconType == 0)
        return marks;
    if (object.Speed == 0) {
        marks.Symbol = TMarks::StopCircle;
        return marks;
    }
    // Both limits are read as signed 16-bit values. The range is at least 1, so equal or reversed
    // limits do not divide by zero.
    const int minVel = qint16(object.MinVel);
    const int range = std::max(int(qint16(object.MaxVel)) - minVel, 1);
    // The fill goes from green at MinVel to red at MaxVel. With limits 0 and 100, speed 50 gives a
    // red of 127 and a green of 128; speeds outside the limits are held at the ends.
    const float f = (object.Speed - minVel) * 255 / range;
    const int red = !(f > 0) ? 0 : f >= 255 ? 255 : int(f);
    marks.Symbol = TMarks::Arrow;
    marks.Fill = TColor(red) | TColor(255 - red) << 8;
    // The arrow is built pointing right, with its tip at x + 14, while the vector is built
    // pointing up. Taking off 90 degrees makes both point along the course.
    const double angle = (object.Course - 90) * RadiansPerDegree;
    marks.Corners = {TurnedMove(x - 6, y + 8, angle, centre), TurnedMove(x - 12, y, angle, centre),
                     TurnedMove(x - 6, y - 8, angle, centre), TurnedMove(x + 14, y, angle, centre)};
    return marks;
}

// The vector (shaft, then head) and the symbol.
void DrawMarks(TSmartPen &pen, TSmartBrush &brush, QPoint at, const TMarks &marks) {
    // The shapes go through the pen's painter, so the brush must belong to the same one.
    QPainter &painter = pen.Painter();
    if (marks.Vector) {
        pen.SetPen(2, Blue);
        brush.SetColor(White);
        painter.drawLine(at, at + marks.Shaft);
        painter.drawPolygon(QPolygon{at + marks.Head[0], at + marks.Head[1], at + marks.Head[2]});
    }
    if (marks.Symbol == TMarks::NoSymbol)
        return;
    pen.SetPen(1, Black);
    if (marks.Symbol == TMarks::StopCircle) {
        brush.SetColor(Yellow);
        painter.drawEllipse(BoxRect(at.x() - 5, at.y() - 5, at.x() + 5, at.y() + 5));
        return;
    }
    brush.SetColor(marks.Fill);
    const auto &c = marks.Corners;
    painter.drawPolygon(QPolygon{at + c[0], at + c[1], at + c[2], at + c[3]});
}

TPictureKey &operator<<(TPictureKey &key, const TMarks &marks) {
    // Whatever DrawMarks reads has to go into the key, or two different looks would share one
    // picture. Parts that are not used keep their default values, so equal looks give equal keys.
    key << int(marks.Vector) << int(marks.Symbol) << int(marks.Fill) << marks.Shaft;
    for (QPoint point : marks.Head)
        key << point;
    for (QPoint point : marks.Corners)
        key << point;
    return key;
}

// The box holding the vector and the symbol.
QRect MarksReach(const TMarks &marks) {
    // An empty rectangle adds nothing to a union, so marks with just a symbol do not take in a
    // stray corner.
    QRect reach;
    if (marks.Vector) {
        // The shaft may run up or to the left, which would give a negative size without
        // normalized().
        reach = QRect(QPoint(0, 0), marks.Shaft).normalized();
        for (QPoint point : marks.Head)
            reach |= QRect(point, point);
    }
    if (marks.Symbol == TMarks::StopCircle)
        reach |= QRect(-5, -5, 11, 11);
    else if (marks.Symbol == TMarks::Arrow)
        for (QPoint point : marks.Corners)
            reach |= QRect(point, point);
    // The margin leaves room for the outlines, which are wider than the points they run through.
    return reach.adjusted(-3, -3, 3, 3);
}

// The tail's line through its points, ending at the object.
void StrokeTail(TPolylineRun &tail, const std::vector<QPoint> &points, QPoint end) {
    for (QPoint point : points)
        tail.Through(point);
    tail.LineTo(end);
}

} // namespace

TObjectDrawing::TObjectDrawing(const IMapPixels &pixels, TSMovePointSet &objects, TSMovePointSet &userObjects,
                               const QList<QImage> &pictures)
    : pixels_(pixels), objects_(objects), userObjects_(userObjects), pictures_(pictures) {}

// On false the old ScreenX and ScreenY stay as they were, so callers must skip the object and not
// draw it from them.
bool TObjectDrawing::ObjectToPixel(TSMovePoint &object) const {
    QPoint pixel;
    if (!PixelOf(pixels_, object.Y, object.X, pixel))
        return false;
    object.ScreenX = pixel.x();
    object.ScreenY = pixel.y();
    return true;
}

void TObjectDrawing::Draw(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush, const TOverlayLook &look) {
    canvas.SetOpaque(true);
    if (look.Objects && canvas.Copies() && TObjectLayer::Fits(canvas.Painter())) {
        layer_.Begin(canvas.Painter());
        {
            // The canvas, pen and brush of the inner block use the layer's painter, so they must
            // be gone before End is called.
            QPainter &painter = layer_.Painter();
            TOverlayCanvas layered(painter, canvas.Widths(), true);
            layered.SetOpaque(true);
            TSmartPen layerPen(painter, pen.Width(), pen.Color());
            TSmartBrush layerBrush(painter, brush.Color());
            // DrawTail and DrawObject hand this pointer on with their pictures. It goes back to
            // null after the pass, so that later drawing does not aim at a finished layer.
            layered_ = &layer_;
            DrawLive(layered, layerPen, layerBrush, look);
            layered_ = nullptr;
        }
        layer_.End();
    } else if (look.Objects) {
        DrawLive(canvas, pen, brush, look);
    }
    // Both stores are told of the end of the pass whichever way it was drawn, and also when
    // objects are switched off.
    tails_.EndPass();
    copies_.EndPass();
}

void TObjectDrawing::DrawLive(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush, const TOverlayLook &look) {
    // Stays null when the selected object is hidden or has no pixel. The loop neither adds nor
    // removes objects, so the pointer holds until it ends.
    const TSMovePoint *selected = nullptr;
    for (auto &[id, object] : objects_) {
        if (!object.ShowOnMap || !ObjectToPixel(object))
            continue;
        if (id == look.Selected)
            selected = &object;
        // The tail goes first, so that the object's own label and marks lie over it.
        if (look.Tails && !object.Tail.empty())
            DrawTail(canvas, pen, id, object);
        DrawObject(canvas, object, brush, pen, look.Vectors);
    }
    // Drawn a second time, without its tail, to put it above objects that came later in the loop.
    if (selected)
        DrawObject(canvas, *selected, brush, pen, look.Vectors);
}

void TObjectDrawing::DrawTail(TOverlayCanvas &canvas, TSmartPen &pen, quint64 id, const TSMovePoint &object) {
    const std::vector<QPoint> &points = tails_.For(id, object.Tail, pixels_);
    const QRect view(QPoint(0, 0), pixels_.View().Size);
    const QPoint at(object.ScreenX, object.ScreenY);
    if (points.empty()) {
        pen.SetPen(3, TailColor);
        return;
    }
    // Starting from the object's own pixel makes the box hold the end of the line as well.
    QRect reach(at, at);
    for (QPoint point : points)
        reach |= QRect(point, point);
    // The points are taken relative to the object, so a tail that has merely moved across the
    // screen with its object keeps its key. The leading letter keeps tails, labels and marks apart
    // in the shared store.
    TPictureKey key('P');
    for (QPoint point : points)
        key << point - at;
    // A tail 256 pixels wide and high may still be copied; at 257 in either direction it is drawn
    // directly.
    const bool small = reach.width() <= MaxTailPicture && reach.height() <= MaxTailPicture;
    if (!canvas.Copies() || !small ||
        !copies_.Draw(
            canvas.Painter(), key.Bytes(), at, reach.translated(-at).adjusted(-3, -3, 3, 3),
            [&points, at](QPainter &painter, QPoint anchor) {
                // anchor is where the object's pixel falls inside the picture, so the points move
                // there. The line is bounded by the picture's own size here, and by the view when
                // drawn directly.
                TSmartPen tailPen(painter, 3, TailColor);
                TPolylineRun tail(painter, QRect(0, 0, painter.device()->width(), painter.device()->height()));
                std::vector<QPoint> moved;
                for (QPoint point : points)
                    moved.push_back(point - at + anchor);
                StrokeTail(tail, moved, anchor);
            },
            layered_)) {
        pen.SetPen(3, TailColor);
        TPolylineRun tail(canvas.Painter(), view);
        StrokeTail(tail, points, at);
    }
}

void TObjectDrawing::DrawUserObjects(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush) {
    QPainter &painter = canvas.Painter();
    for (auto &[id, object] : userObjects_) {
        if (!ObjectToPixel(object))
            continue;
        const int x = object.ScreenX, y = object.ScreenY;
        brush.SetColor(object.Marked ? Red : Yellow);
        pen.SetPen(1, Black);
        painter.drawEllipse(BoxRect(x - 4, y - 4, x + 4, y + 4));
        // Unmarked objects get just the dot, except for one with id 0, which is labelled too.
        if (!object.Marked && id != 0)
            continue;
        const QString label = UserObjectLabel(id, object);
        const int lx = x + 7, ly = y - 6;
        const QSize text = canvas.TextExtent(label);
        brush.SetColor(UserLabelColor);
        pen.SetPen(1, Black);
        canvas.SetTextColor(Black);
        painter.drawRoundedRect(BoxRect(lx - 2, ly - 1, lx + text.width() + 3, ly + text.height() + 1), 1.5, 1.5);
        canvas.TextOut(lx, ly, label);
    }
}

void TObjectDrawing::DrawObject(TOverlayCanvas &canvas, const TSMovePoint &object, TSmartBrush &brush,
                                TSmartPen &pen, bool vectors) {
    QPainter &painter = canvas.Painter();
    const QPoint at(object.ScreenX, object.ScreenY);
    // A text of 50 by 12 pixels gives a box from -2, -42 to 52, -26, above the object's pixel.
    // Texts narrower than 20 pixels, the empty one included, get the width for 20.
    const QSize text = canvas.TextExtent(object.MapText);
    // The label's box as a move from the object's pixel.
    const QRect box = BoxRect(-2, -42, std::max(text.width(), 20) + 2, text.height() + 2 - 40);
    const TColor background = object.LabelColor, ink = object.LabelTextColor;
    const TMarks marks = MarksOf(object, vectors);
    // The label (its box with the callout, then its text), then the marks: each copied where it can be.
    const bool copies = canvas.Copies();
    // The callout runs from the box down to the object's pixel, so the picture has to hold both,
    // with a margin for the outline.
    const QRect labelReach = (box | QRect(-1, -1, 3, 3)).adjusted(-3, -3, 4, 4) | box.adjusted(-4, -4, 4, 4);
    // The key holds the box, both colours and the text. Anything else the picture comes to depend
    // on must be added to it, or an outdated label would be copied.
    const bool labelCopied =
        copies &&
        copies_.Draw(
            painter,
            (TPictureKey('L') << box.topLeft() << box.bottomRight() << int(background) << int(ink) << object.MapText)
                .Bytes(),
            at, labelReach,
            [&](QPainter &shapes, QPoint anchor) {
                {
                    TSmartPen shapesPen(shapes, 1, Black);
                    TSmartBrush shapesBrush(shapes, background);
                    DrawCallout(shapesPen, shapesBrush, box.translated(anchor), anchor, background);
                }
                TTextWidths widths;
                TOverlayCanvas label(shapes, widths, false);
                label.SetOpaque(true);
                label.SetBackgroundColor(background);
                label.SetTextColor(ink);
                label.DrawText(box.translated(anchor), Qt::AlignCenter, object.MapText);
            },
            layered_);
    if (!labelCopied)
        DrawCallout(pen, brush, box.translated(at), at, background);
    // Set even when the label was copied, so the canvas is left with the same colours either way.
    canvas.SetBackgroundColor(background);
    canvas.SetTextColor(ink);
    if (!labelCopied)
        canvas.DrawText(box.translated(at), Qt::AlignCenter, object.MapText);
    // Objects with neither vector nor symbol take up no picture. The marks are drawn directly when
    // copying is off or Draw returns false.
    if (marks.Vector || marks.Symbol != TMarks::NoSymbol) {
        TPictureKey key('M');
        key << marks;
        if (!copies || !copies_.Draw(painter, key.Bytes(), at, MarksReach(marks), [&](QPainter &shapes, QPoint anchor) {
                TSmartPen marksPen(shapes, 1, Black);
                TSmartBrush marksBrush(shapes, White);
                DrawMarks(marksPen, marksBrush, anchor, marks);
            }, layered_))
            DrawMarks(pen, brush, at, marks);
    }
    // An index outside the list draws no picture. The picture is centred on the pixel: one of 16
    // by 16 at 100, 50 has its corner at 92, 42. Coming last, it covers the foot of the vector.
    if (object.IconType == 0 && object.MapSymbol >= 0 && object.MapSymbol < pictures_.size()) {
        const QImage &picture = pictures_.at(object.MapSymbol);
        const QPoint corner(at.x() - picture.width() / 2, at.y() - picture.height() / 2);
        if (layered_)
            layered_->DrawImage(corner, picture);
        else
            painter.drawImage(corner, picture);
    }
}
