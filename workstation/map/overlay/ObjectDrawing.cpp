#include "workstation/map/overlay/ObjectDrawing.h"

#include "workstation/core/Color.h"
#include "workstation/map/overlay/IMapPixels.h"
#include "workstation/map/geometry/MapGeometry.h"
#include "workstation/map/overlay/OverlayCanvas.h"
#include "workstation/map/overlay/OverlayLook.h"
#include "workstation/map/overlay/PolylineRun.h"

#include <QPolygon>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Colors::Black;
using Colors::Red;
using Colors::White;
using Colors::Yellow;
constexpr TColor TailColor = 0x77BBFF;
constexpr TColor UserLabelColor = 0xC0DCC0;
const QChar NumberSign(0x2116);
// Tails reaching farther are drawn directly: their pictures would cost more than they save.
constexpr int MaxTailPicture = 256;

// A user object's label: its identifier, or the number at the head of a name
// such as "№12 Depot".
QString UserObjectLabel(quint64 id, const TSMovePoint &object) {
    const qsizetype space = object.Name.indexOf(u' ');
    if (object.Name.startsWith(NumberSign) && space > 0)
        return object.Name.left(space);
    return QString::number(id);
}

// The tail's line through its points, ending at the object.
void StrokeTail(TPolylineRun &tail, const std::vector<QPoint> &points, QPoint end) {
    for (QPoint point : points)
        tail.Through(point);
    tail.LineTo(end);
}

// A label's box about the object's pixel for its text's size.
QRect LabelBox(QSize text) { return BoxRect(-2, -42, std::max(text.width(), 20) + 2, text.height() + 2 - 40); }

} // namespace

TObjectDrawing::TObjectDrawing(const IMapPixels &pixels, TSMovePointSet &objects, TSMovePointSet &userObjects,
                               const QList<QImage> &pictures)
    : pixels_(pixels), objects_(objects), userObjects_(userObjects), pictures_(pictures) {}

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
            QPainter &painter = layer_.Painter();
            TOverlayCanvas layered(painter, canvas.Widths(), true);
            layered.SetOpaque(true);
            TSmartPen layerPen(painter, pen.Width(), pen.Color());
            TSmartBrush layerBrush(painter, brush.Color());
            layered_ = &layer_;
            DrawLive(layered, layerPen, layerBrush, look);
            layered_ = nullptr;
        }
        layer_.End();
    } else if (look.Objects) {
        DrawLive(canvas, pen, brush, look);
    }
    tails_.EndPass();
    kept_.EndPass();
    copies_.EndPass();
}

void TObjectDrawing::DrawLive(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush, const TOverlayLook &look) {
    const TSMovePoint *selected = nullptr;
    TKeptObject *selectedKept = nullptr;
    for (auto &[id, object] : objects_) {
        if (!object.ShowOnMap)
            continue;
        TKeptObject &kept = kept_.For(id);
        if (!kept.Place(object, pixels_))
            continue;
        if (id == look.Selected) {
            selected = &object;
            selectedKept = &kept;
        }
        if (look.Tails && !object.Tail.empty())
            DrawTail(canvas, pen, id, object, kept);
        DrawKept(canvas, object, kept, brush, pen, look.Vectors);
    }
    if (selected)
        DrawKept(canvas, *selected, *selectedKept, brush, pen, look.Vectors);
}

void TObjectDrawing::DrawTail(TOverlayCanvas &canvas, TSmartPen &pen, quint64 id, const TSMovePoint &object,
                              TKeptObject &kept) {
    const std::vector<QPoint> &points = tails_.For(id, object.Tail, pixels_);
    const QRect view(QPoint(0, 0), pixels_.View().Size);
    const QPoint at(object.ScreenX, object.ScreenY);
    if (points.empty()) {
        pen.SetPen(3, TailColor);
        return;
    }
    QRect reach(at, at);
    for (QPoint point : points)
        reach |= QRect(point, point);
    const bool small = reach.width() <= MaxTailPicture && reach.height() <= MaxTailPicture;
    if (canvas.Copies() && small && kept.TailChanged(points, at)) {
        TPictureKey key('P');
        for (QPoint move : kept.TailMoves)
            key << move;
        kept.Tail.SetKey(key.Bytes());
    }
    if (!canvas.Copies() || !small ||
        !copies_.Draw(
            canvas.Painter(), kept.Tail, at, reach.translated(-at).adjusted(-3, -3, 3, 3),
            [&points, at](QPainter &painter, QPoint anchor) {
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
    TKeptObject once;
    DrawKept(canvas, object, once, brush, pen, vectors);
}

void TObjectDrawing::DrawKept(TOverlayCanvas &canvas, const TSMovePoint &object, TKeptObject &kept,
                              TSmartBrush &brush, TSmartPen &pen, bool vectors) {
    QPainter &painter = canvas.Painter();
    const QPoint at(object.ScreenX, object.ScreenY);
    const bool copies = canvas.Copies();
    const TTextWidths &widths = canvas.Widths();
    if (kept.LabelChanged(object, widths.DpiX, widths.DpiY)) {
        kept.TextSize = canvas.TextExtent(object.MapText);
        const QRect box = LabelBox(kept.TextSize);
        kept.Label.SetKey((TPictureKey('L') << box.topLeft() << box.bottomRight() << int(kept.Background)
                                            << int(kept.Ink) << object.MapText)
                              .Bytes());
    }
    // The label's box as a move from the object's pixel.
    const QRect box = LabelBox(kept.TextSize);
    const TColor background = kept.Background, ink = kept.Ink;
    const TMarks &marks = kept.MarksOf(object, vectors);
    // The label (its box with the callout, then its text), then the marks: each copied where it can be.
    const QRect labelReach = (box | QRect(-1, -1, 3, 3)).adjusted(-3, -3, 4, 4) | box.adjusted(-4, -4, 4, 4);
    const bool labelCopied =
        copies && copies_.Draw(
                      painter, kept.Label, at, labelReach,
                      [&](QPainter &shapes, QPoint anchor) {
                          {
                              TSmartPen shapesPen(shapes, 1, Black);
                              TSmartBrush shapesBrush(shapes, background);
                              DrawCallout(shapesPen, shapesBrush, box.translated(anchor), anchor, background);
                          }
                          TTextWidths labelWidths;
                          TOverlayCanvas label(shapes, labelWidths, false);
                          label.SetOpaque(true);
                          label.SetBackgroundColor(background);
                          label.SetTextColor(ink);
                          label.DrawText(box.translated(anchor), Qt::AlignCenter, object.MapText);
                      },
                      layered_);
    if (!labelCopied)
        DrawCallout(pen, brush, box.translated(at), at, background);
    canvas.SetBackgroundColor(background);
    canvas.SetTextColor(ink);
    if (!labelCopied)
        canvas.DrawText(box.translated(at), Qt::AlignCenter, object.MapText);
    if (marks.Any() &&
        (!copies || !copies_.Draw(painter, kept.MarksPicture, at, marks.Reach(),
                                  [&](QPainter &shapes, QPoint anchor) {
                                      TSmartPen marksPen(shapes, 1, Black);
                                      TSmartBrush marksBrush(shapes, White);
                                      marks.Draw(marksPen, marksBrush, anchor);
                                  },
                                  layered_)))
        marks.Draw(pen, brush, at);
    if (object.IconType == 0 && object.MapSymbol >= 0 && object.MapSymbol < pictures_.size()) {
        const QImage &picture = pictures_.at(object.MapSymbol);
        const QPoint corner(at.x() - picture.width() / 2, at.y() - picture.height() / 2);
        if (layered_)
            layered_->DrawImage(corner, picture);
        else
            painter.drawImage(corner, picture);
    }
}
