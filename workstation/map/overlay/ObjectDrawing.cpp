/*
 * Draws the live objects in two stages: Survey places each shown object and works out its label,
 * marks, tail and reach, then Paint draws them in list order. Draw picks the route: through a
 * layer when the canvas and painter allow it, else straight onto the painter. Both routes share
 * the survey and the part drawing, and a function that answers which part of a box is wanted
 * decides what is painted. While layered_ is set, part drawing goes through the layer. User
 * objects are simpler shapes drawn directly, without kept pictures.
 */
#include "workstation/map/overlay/ObjectDrawing.h"

#include "workstation/core/Color.h"
#include "workstation/map/overlay/IMapPixels.h"
#include "workstation/map/geometry/MapGeometry.h"
#include "workstation/map/overlay/OverlayCanvas.h"
#include "workstation/map/overlay/OverlayLook.h"
#include "workstation/map/overlay/PolylineRun.h"

#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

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
    // With "№12 Depot" the space is at 3 and the label is "№12"; a bare "№12" has no space, so the
    // identifier is used.
    if (object.Name.startsWith(NumberSign) && space > 0)
        return object.Name.left(space);
    return QString::number(id);
}

// The tail's line through its points (moves from the object's pixel), ending at the object.
void StrokeTail(TPolylineRun &tail, const std::vector<QPoint> &moves, QPoint at) {
    for (QPoint move : moves)
        tail.Through(at + move);
    tail.LineTo(at);
}

// A part's box in the view, from its box about the object's pixel.
QRect Part(const QRect &reach, QPoint at) { return reach.translated(at).adjusted(-1, -1, 1, 1); }

// The answer for direct drawing: the box comes back whole, so a part is skipped only when its box
// is empty.
QRect Everywhere(const QRect &box) { return box; }

// What the label meets: by its box with the shadow, and by the callout down to the pixel.
template <typename TMeets>
QRect LabelMeets(const QRect &box, QPoint at, const TMeets &meets) {
    // The label and the callout's strip are asked about separately, so a change in the empty
    // corner beside the callout does not count; the result is the box around both answers.
    return meets(Part(box.adjusted(-4, -4, 4, 4), at)) |
           meets(Part(QRect(QPoint(-4, box.bottom() - 4), QPoint(box.left() + 18, 4)), at));
}

bool SmallTail(const QRect &reach) { return reach.width() <= MaxTailPicture && reach.height() <= MaxTailPicture; }

// A label's box about the object's pixel for its text's size.
QRect LabelBox(QSize text) { return BoxRect(-2, -42, std::max(text.width(), 20) + 2, text.height() + 2 - 40); }

// Where the label's pixels lie: the box with its shadow and the callout to the pixel.
QRect LabelReach(const QRect &box) {
    // The 3 x 3 square about the pixel brings the callout's tip into the reach, and the margins
    // leave room for outline and shadow.
    return (box | QRect(-1, -1, 3, 3)).adjusted(-3, -3, 4, 4) | box.adjusted(-4, -4, 4, 4);
}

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
        DrawKeptLayer(canvas, pen, brush, look);
    } else {
        // Direct drawing does not update the kept layer, so it is dropped rather than shown stale
        // on a later layered pass.
        keptLayer_.Forget();
        if (look.Objects)
            DrawLive(canvas, pen, brush, look);
    }
    tails_.EndPass();
    kept_.EndPass();
    copies_.EndPass();
}

void TObjectDrawing::DrawKeptLayer(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush,
                                   const TOverlayLook &look) {
    QPainter &target = canvas.Painter();
    const QPaintDevice &device = *target.device();
    layer_.Begin(target);
    QRect touched;
    bool live = false;
    {
        QPainter &painter = layer_.Painter();
        TOverlayCanvas layered(painter, canvas.Widths(), true);
        layered.SetOpaque(true);
        TSmartPen layerPen(painter, pen.Width(), pen.Color());
        TSmartBrush layerBrush(painter, brush.Color());
        // From here Within, the picture copies and the symbols go through the layer; the pointer
        // is reset before End, so drawing outside this pass finds it null.
        layered_ = &layer_;
        Survey(layered, look);
        // Needs the list Survey has just filled, and settles which boxes the first painting below
        // has to cover.
        keptLayer_.Plan(shown_, QSize(device.width(), device.height()), pixels_.Grid(), device.logicalDpiX(),
                        device.logicalDpiY());
        // What meets a changed box is drawn on the layer, and the box taken from it.
        std::vector<QRect> meetings;
        layer_.Record(&meetings);
        touched = PaintWhere(layered, layerPen, layerBrush,
                             [this](const QRect &reach) { return keptLayer_.Planned(reach); });
        layer_.Record(nullptr);
        // The image is taken before the layer is cleared; the clearing is needed because the live
        // pass below draws on the same layer.
        keptLayer_.Take(layer_.Image(), std::move(meetings));
        layer_.Clear(touched);
        keptLayer_.Show(target);
        // Where see-through symbols meet, the objects go onto the target in their order.
        const QRegion drawnLive = keptLayer_.ShowLive(target);
        live = !drawnLive.isEmpty();
        if (live) {
            // The live pass is clipped to the region just reported, and the matching restore comes
            // after the layer has ended, so the clip is still in force during End.
            target.save();
            target.setClipRegion(drawnLive, Qt::IntersectClip);
            touched = PaintWhere(layered, layerPen, layerBrush,
                                 [this](const QRect &reach) { return keptLayer_.InLive(reach); });
        }
        layered_ = nullptr;
    }
    layer_.ClipWrites(QRect());
    layer_.End(live ? touched : QRect());
    if (live) {
        target.restore();
        // Runs after restore, so the live clip no longer applies.
        keptLayer_.KeepLive(target);
    }
}

void TObjectDrawing::Survey(TOverlayCanvas &canvas, const TOverlayLook &look) {
    shown_.clear();
    drawn_.clear();
    std::optional<size_t> selected;
    for (auto &[id, object] : objects_) {
        if (!object.ShowOnMap)
            continue;
        TKeptObject &kept = kept_.For(id);
        // Comes before Prepare, which reads the object's ScreenX and ScreenY; an object that does
        // not project is left out of both lists.
        if (!kept.Place(object, pixels_))
            continue;
        if (id == look.Selected)
            selected = shown_.size();
        shown_.push_back(Prepare(canvas, id, object, kept, look));
        // Kept by address until painting, so kept_ must not move or drop entries while the loop
        // asks for further ones.
        drawn_.push_back({&object, &kept});
    }
    if (selected) {
        // The selected object is added a second time to lie above the others, without its tail:
        // with three objects and the second selected, entry 3 repeats entry 1. It is copied first
        // because push_back may move the list.
        TShownObject again = shown_[*selected];
        again.Again = true;
        again.Tail = false;
        shown_.push_back(again);
        drawn_.push_back(drawn_[*selected]);
    }
}

TShownObject TObjectDrawing::Prepare(TOverlayCanvas &canvas, quint64 id, const TSMovePoint &object,
                                     TKeptObject &kept, const TOverlayLook &look) {
    const QPoint at(object.ScreenX, object.ScreenY);
    TShownObject shown;
    shown.Id = id;
    shown.At = at;
    QRect reach = PrepareLook(canvas, object, kept, look.Vectors);
    if (look.Tails && !object.Tail.empty()) {
        shown.Tail = true;
        // The key is renewed only for a changed tail small enough for a picture; DrawTail makes
        // the same size test before it uses one.
        if (kept.TailChanged(tails_.For(id, object.Tail, pixels_), at) && SmallTail(kept.TailReach)) {
            TPictureKey key('P');
            // The moves are relative to the object's pixel, so a tail of the same shape elsewhere
            // gives the same key.
            for (QPoint move : kept.TailMoves)
                key << move;
            kept.Tail.SetKey(key.Bytes());
        }
        if (!kept.TailMoves.empty())
            reach |= kept.TailReach.adjusted(-3, -3, 3, 3);
        copies_.Keep(kept.Tail);
    }
    if (const QImage *picture = Symbol(object)) {
        shown.Symbol = picture->cacheKey();
        reach |= QRect(QPoint(-picture->width() / 2, -picture->height() / 2), picture->size());
    }
    shown.Look = kept.Look;
    // Turns the box about the pixel into one in the view, with a pixel to spare on each side.
    shown.Reach = reach.translated(at).adjusted(-1, -1, 1, 1);
    return shown;
}

QRect TObjectDrawing::PaintWhere(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush,
                                 const TMeets &meets) {
    QRect touched;
    for (size_t i = 0; i < shown_.size(); ++i)
        if (const TShownObject &shown = shown_[i]; !meets(shown.Reach).isEmpty()) {
            // shown_ and drawn_ run in step, so index i names the same object in both.
            Paint(canvas, pen, brush, *drawn_[i].Object, *drawn_[i].Kept, shown.Tail, meets);
            touched |= shown.Reach;
        }
    // Shapes may reach a little beyond the boxes worked out for them.
    return touched.adjusted(-4, -4, 4, 4);
}

void TObjectDrawing::DrawLive(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush, const TOverlayLook &look) {
    Survey(canvas, look);
    for (size_t i = 0; i < shown_.size(); ++i)
        Paint(canvas, pen, brush, *drawn_[i].Object, *drawn_[i].Kept, shown_[i].Tail, Everywhere);
}

// Has an effect besides its answer: it sets the layer's write clip, so it has to be called right
// before the part it admits is drawn.
bool TObjectDrawing::Within(const QRect &box) {
    if (box.isEmpty())
        return false;
    if (layered_)
        layered_->ClipWrites(box);
    return true;
}

void TObjectDrawing::Paint(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush, const TSMovePoint &object,
                           TKeptObject &kept, bool tail, const TMeets &meets) {
    const QPoint at(object.ScreenX, object.ScreenY);
    // The tail goes first so that label, marks and symbol lie over it.
    if (tail && Within(meets(Part(kept.TailReach.adjusted(-3, -3, 3, 3), at))))
        DrawTail(canvas, pen, object, kept);
    DrawKept(canvas, object, kept, brush, pen, meets);
}

void TObjectDrawing::DrawTail(TOverlayCanvas &canvas, TSmartPen &pen, const TSMovePoint &object, TKeptObject &kept) {
    const QRect view(QPoint(0, 0), pixels_.View().Size);
    const QPoint at(object.ScreenX, object.ScreenY);
    if (kept.TailMoves.empty()) {
        pen.SetPen(3, TailColor);
        return;
    }
    const std::vector<QPoint> &moves = kept.TailMoves;
    // A kept picture is tried first; without copies, for a large tail or when the cache declines,
    // the line is stroked on the canvas itself.
    if (!canvas.Copies() || !SmallTail(kept.TailReach) ||
        !copies_.Draw(
            canvas.Painter(), kept.Tail, at, kept.TailReach.adjusted(-3, -3, 3, 3),
            [&moves](QPainter &painter, QPoint anchor) {
                TSmartPen tailPen(painter, 3, TailColor);
                TPolylineRun tail(painter, QRect(0, 0, painter.device()->width(), painter.device()->height()));
                StrokeTail(tail, moves, anchor);
            },
            layered_)) {
        pen.SetPen(3, TailColor);
        TPolylineRun tail(canvas.Painter(), view);
        StrokeTail(tail, moves, at);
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
        // Dots are drawn for all that project, but only marked objects and the one with identifier
        // 0 get a label.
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

const QImage *TObjectDrawing::Symbol(const TSMovePoint &object) const {
    // An index outside the list means no symbol rather than an error; the returned pointer is good
    // only while pictures_ is unchanged.
    if (object.IconType == 0 && object.MapSymbol >= 0 && object.MapSymbol < pictures_.size())
        return &pictures_.at(object.MapSymbol);
    return nullptr;
}

void TObjectDrawing::DrawObject(TOverlayCanvas &canvas, const TSMovePoint &object, TSmartBrush &brush,
                                TSmartPen &pen, bool vectors) {
    // A throwaway record, so the look is worked out afresh. ScreenX and ScreenY must be set
    // already, for instance by ObjectToPixel.
    TKeptObject once;
    PrepareLook(canvas, object, once, vectors);
    DrawKept(canvas, object, once, brush, pen, Everywhere);
}

QRect TObjectDrawing::PrepareLook(TOverlayCanvas &canvas, const TSMovePoint &object, TKeptObject &kept,
                                  bool vectors) {
    const TTextWidths &widths = canvas.Widths();
    // The text is measured again only when the label or the resolution has changed, as its size in
    // pixels depends on both.
    if (kept.LabelChanged(object, widths.DpiX, widths.DpiY)) {
        kept.TextSize = canvas.TextExtent(object.MapText);
        // For a 50 x 13 text the box spans -2 to 52 across and -42 to -25 down; text under 20 px
        // wide gets the width for 20.
        const QRect box = LabelBox(kept.TextSize);
        kept.Label.SetKey((TPictureKey('L') << box.topLeft() << box.bottomRight() << int(kept.Background)
                                            << int(kept.Ink) << object.MapText)
                              .Bytes());
    }
    const TMarks &marks = kept.MarksOf(object, vectors);
    // Both are kept on every call, not only after a change, since each pass ends with
    // copies_.EndPass.
    copies_.Keep(kept.Label);
    copies_.Keep(kept.MarksPicture);
    return LabelReach(LabelBox(kept.TextSize)) | (marks.Any() ? marks.Reach() : QRect());
}

void TObjectDrawing::DrawKept(TOverlayCanvas &canvas, const TSMovePoint &object, TKeptObject &kept,
                              TSmartBrush &brush, TSmartPen &pen, const TMeets &meets) {
    QPainter &painter = canvas.Painter();
    const QPoint at(object.ScreenX, object.ScreenY);
    const bool copies = canvas.Copies();
    if (Within(LabelMeets(LabelBox(kept.TextSize), at, meets)))
        DrawLabel(canvas, object, kept, brush, pen);
    // Set here as well, because a label that was skipped or copied has not set the canvas colours.
    canvas.SetBackgroundColor(kept.Background);
    canvas.SetTextColor(kept.Ink);
    // The marks, copied where they can be, then the symbol.
    const TMarks &marks = kept.Marks;
    // The body runs only when no copy could be drawn: a successful copies_.Draw makes the last
    // condition false.
    if (marks.Any() && Within(meets(Part(marks.Reach(), at))) &&
        (!copies || !copies_.Draw(painter, kept.MarksPicture, at, marks.Reach(),
                                  [&](QPainter &shapes, QPoint anchor) {
                                      TSmartPen marksPen(shapes, 1, Black);
                                      TSmartBrush marksBrush(shapes, White);
                                      marks.Draw(marksPen, marksBrush, anchor);
                                  },
                                  layered_)))
        marks.Draw(pen, brush, at);
    if (const QImage *symbol = Symbol(object)) {
        const QImage &picture = *symbol;
        const QPoint corner(at.x() - picture.width() / 2, at.y() - picture.height() / 2);
        if (!Within(meets(QRect(corner, picture.size()).adjusted(-1, -1, 1, 1))))
            return;
        if (layered_)
            layered_->DrawImage(corner, picture);
        else
            painter.drawImage(corner, picture);
    }
}

void TObjectDrawing::DrawLabel(TOverlayCanvas &canvas, const TSMovePoint &object, TKeptObject &kept,
                               TSmartBrush &brush, TSmartPen &pen) {
    const QPoint at(object.ScreenX, object.ScreenY);
    // The label's box as a move from the object's pixel.
    const QRect box = LabelBox(kept.TextSize);
    const TColor background = kept.Background, ink = kept.Ink;
    // Its box with the callout, then its text, copied where it can be.
    if (canvas.Copies() &&
        copies_.Draw(
            canvas.Painter(), kept.Label, at, LabelReach(box),
            [&](QPainter &shapes, QPoint anchor) {
                {
                    TSmartPen shapesPen(shapes, 1, Black);
                    TSmartBrush shapesBrush(shapes, background);
                    DrawCallout(shapesPen, shapesBrush, box.translated(anchor), anchor, background);
                }
                // The picture's painter gets its own widths, so those of the canvas are left
                // alone.
                TTextWidths labelWidths;
                TOverlayCanvas label(shapes, labelWidths, false);
                label.SetOpaque(true);
                label.SetBackgroundColor(background);
                label.SetTextColor(ink);
                label.DrawText(box.translated(anchor), Qt::AlignCenter, object.MapText);
            },
            layered_))
        return;
    // Same order as in the picture: the callout fills the box, so the text has to follow.
    DrawCallout(pen, brush, box.translated(at), at, background);
    canvas.SetBackgroundColor(background);
    canvas.SetTextColor(ink);
    canvas.DrawText(box.translated(at), Qt::AlignCenter, object.MapText);
}
