#pragma once

#include "workstation/core/ObjectRecord.h"
#include "workstation/map/OverlayCanvas.h"

#include <QImage>
#include <QList>

class IMapPixels;
struct TOverlayLook;

// The live objects on the map (tails, labels, vectors, symbols; the selected
// one again, last) and the user objects with their "№12" labels. Each drawn
// object keeps its pixel in ScreenX/ScreenY.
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
};
