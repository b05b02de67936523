#pragma once

#include "workstation/core/ObjectRecord.h"
#include "workstation/map/OverlayCanvas.h"
#include "workstation/map/PictureCache.h"

#include <QImage>
#include <QList>

#include <vector>

class IMapPixels;
struct TOverlayLook;

// The live objects on the map (tails, labels, vectors, symbols; the selected
// one again, last) and the user objects with their "№12" labels. Each drawn
// object keeps its pixel in ScreenX/ScreenY. Where the canvas allows copies,
// a live object's tail, label box, label text and marks are pictures kept by
// what they show.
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

private:
    void DrawTail(TOverlayCanvas &canvas, TSmartPen &pen, const TSMovePoint &object);

    const IMapPixels &pixels_;
    TSMovePointSet &objects_;
    TSMovePointSet &userObjects_;
    const QList<QImage> &pictures_;
    TPictureCache copies_;
    std::vector<QPoint> tail_; // the pixels of the tail being drawn
};
