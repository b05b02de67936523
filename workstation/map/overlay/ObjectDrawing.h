#pragma once

#include "workstation/core/ObjectRecord.h"
#include "workstation/map/overlay/KeptObjectLayer.h"
#include "workstation/map/overlay/KeptObjects.h"
#include "workstation/map/overlay/OverlayCanvas.h"
#include "workstation/map/overlay/ObjectLayer.h"
#include "workstation/map/overlay/PictureCache.h"
#include "workstation/map/overlay/TailPixels.h"

#include <QImage>
#include <QList>

#include <functional>
#include <vector>

class IMapPixels;
struct TOverlayLook;

// The live objects on the map (tails, labels, vectors, symbols; the selected
// one again, last) and the user objects with their "№12" labels. Each drawn
// object keeps its pixel in ScreenX/ScreenY. Where the canvas allows copies,
// a live object's tail, label box, label text and marks are pictures kept by
// what they show; on a painter the object layer can stand for, they go
// through that layer.
class TObjectDrawing {
public:
    // The pictures are the objects' symbols by their MapSymbol.
    TObjectDrawing(const IMapPixels &pixels, TSMovePointSet &objects, TSMovePointSet &userObjects,
                   const QList<QImage> &pictures);

    void Draw(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush, const TOverlayLook &look);
    void DrawUserObjects(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush);
    void DrawObject(TOverlayCanvas &canvas, const TSMovePoint &object, TSmartBrush &brush, TSmartPen &pen,
                    bool vectors);
    // False, the object untouched, for a point that does not project.
    bool ObjectToPixel(TSMovePoint &object) const;
    // The kept tail and object metres go (the projection changed).
    void ForgetPixels() {
        tails_.Forget();
        kept_.Forget();
        keptLayer_.Forget();
    }

private:
    // An object drawn in this frame: its record and what is kept of it.
    struct TDrawn {
        const TSMovePoint *Object;
        TKeptObject *Kept;
    };

    void DrawKeptLayer(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush, const TOverlayLook &look);
    void DrawLive(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush, const TOverlayLook &look);
    // The frame's objects in drawing order, placed and worked out, into shown_ and drawn_.
    void Survey(TOverlayCanvas &canvas, const TOverlayLook &look);
    TShownObject Prepare(TOverlayCanvas &canvas, quint64 id, const TSMovePoint &object, TKeptObject &kept,
                         const TOverlayLook &look);
    // The label's size and the marks worked out; the box about the pixel that they reach.
    QRect PrepareLook(TOverlayCanvas &canvas, const TSMovePoint &object, TKeptObject &kept, bool vectors);
    // What of a part of an object within the box is to be drawn; empty for none.
    using TMeets = std::function<QRect(const QRect &)>;
    // Draws the parts of the frame's objects that `meets` names; the box holding what they drew.
    QRect PaintWhere(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush, const TMeets &meets);
    void Paint(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush, const TSMovePoint &object,
               TKeptObject &kept, bool tail, const TMeets &meets);
    // Whether a part is drawn at all; its pixels written into the layer only within the box.
    bool Within(const QRect &box);
    void DrawTail(TOverlayCanvas &canvas, TSmartPen &pen, const TSMovePoint &object, TKeptObject &kept);
    // The label and the marks as worked out, then the symbol.
    void DrawKept(TOverlayCanvas &canvas, const TSMovePoint &object, TKeptObject &kept, TSmartBrush &brush,
                  TSmartPen &pen, const TMeets &meets);
    void DrawLabel(TOverlayCanvas &canvas, const TSMovePoint &object, TKeptObject &kept, TSmartBrush &brush,
                   TSmartPen &pen);
    // The picture an object shows as its symbol; null for none.
    const QImage *Symbol(const TSMovePoint &object) const;

    const IMapPixels &pixels_;
    TSMovePointSet &objects_;
    TSMovePointSet &userObjects_;
    const QList<QImage> &pictures_;
    TPictureCache copies_;
    TTailPixels tails_;
    TKeptObjects kept_;
    TObjectLayer layer_;
    TObjectLayer *layered_ = nullptr; // during a pass through the layer
    TKeptObjectLayer keptLayer_;
    std::vector<TShownObject> shown_;
    std::vector<TDrawn> drawn_;
};
