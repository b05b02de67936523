#pragma once

class IMapPixels;
class TOverlayCanvas;
class TSmartBrush;
class TSmartPen;
struct TSMovePoint;

// The marked place of reports and address searches: its one or two lines in
// a callout over the point, while it is shown. The marker keeps its pixel in
// ScreenX/ScreenY.
class TMarkerDrawing {
public:
    TMarkerDrawing(const IMapPixels &pixels, TSMovePoint &marker);

    void Draw(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush);

private:
    const IMapPixels &pixels_;
    TSMovePoint &marker_;
};
