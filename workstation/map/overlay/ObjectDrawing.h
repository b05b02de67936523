#pragma once

#include "workstation/core/ObjectRecord.h"
#include "workstation/map/overlay/KeptObjects.h"
#include "workstation/map/overlay/OverlayCanvas.h"
#include "workstation/map/overlay/ObjectLayer.h"
#include "workstation/map/overlay/PictureCache.h"
#include "workstation/map/overlay/TailPixels.h"

#include <QImage>
#include <QList>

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
    }

private:
    void DrawLive(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush, const TOverlayLook &look);
    void DrawTail(TOverlayCanvas &canvas, TSmartPen &pen, quint64 id, const TSMovePoint &object, TKeptObject &kept);
    void DrawKept(TOverlayCanvas &canvas, const TSMovePoint &object, TKeptObject &kept, TSmartBrush &brush,
                  TSmartPen &pen, bool vectors);

    const IMapPixels &pixels_;
    TSMovePointSet &objects_;
    TSMovePointSet &userObjects_;
    const QList<QImage> &pictures_;
    TPictureCache copies_;
    TTailPixels tails_;
    TKeptObjects kept_;
    TObjectLayer layer_;
    TObjectLayer *layered_ = nullptr; // during a pass through the layer
};
