#pragma once

#include "workstation/map/geometry/Zones.h"

#include <QImage>
#include <QList>

class IMapPixels;
class IZoneLayerSource;
class TOverlayCanvas;
class TSmartBrush;
class TSmartPen;

// The geofences on the map: their pixel geometry for the view, their shapes
// and names, and the handles of the one being edited.
class TZoneDrawing {
public:
    // The icons are the zones' pictures by their Icon.
    TZoneDrawing(const IMapPixels &pixels, IZoneLayerSource &source, const QList<QImage> &icons);

    void UpdateScreenPoints(TZone &zone) const;
    // Every zone's pixels for the present view.
    void FollowView();
    void Draw(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush, bool hatch);

private:
    int CircleRadiusPixels(const TZone &zone) const;
    void DrawHandles(TSmartPen &pen, TSmartBrush &brush);

    const IMapPixels &pixels_;
    IZoneLayerSource &source_;
    const QList<QImage> &icons_;
};
