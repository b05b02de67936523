#pragma once

#include "workstation/map/overlay/MarkerDrawing.h"
#include "workstation/map/overlay/ObjectDrawing.h"
#include "workstation/map/overlay/OverlayCanvas.h"
#include "workstation/map/overlay/PathDrawing.h"
#include "workstation/map/overlay/ZoneDrawing.h"

#include <QPainter>

#include <vector>

class IMapPixels;
class IZoneLayerSource;
struct TOverlayLook;

// What the overlay draws, held where the window keeps it.
struct TOverlayContents {
    TSMovePointSet &Objects;
    TSMovePointSet &UserObjects;
    const TTrackSet &Paths;
    TSMovePoint &Marker;
    // The points of the point-adding modes, joined by a line.
    const std::vector<TTrackPoint> &Ruler;
    const QList<QImage> &ObjectPictures;
    const QList<QImage> &EventIcons;
    const QList<QImage> &ZoneIcons;
};

// The window's drawing pass over the map control's frame: geofences, paths,
// live and user objects, the ruler and the marker, in this order.
class TMapOverlay {
public:
    TMapOverlay(const IMapPixels &pixels, IZoneLayerSource &zones, const TOverlayContents &contents);

    void Draw(QPainter &painter, const TOverlayLook &look);

    TZoneDrawing &Zones() { return zones_; }
    TPathDrawing &Paths() { return paths_; }
    TObjectDrawing &Objects() { return objects_; }
    TMarkerDrawing &Marker() { return marker_; }
    // What the layers keep in map metres goes (the projection changed).
    void ForgetPixels() {
        paths_.ForgetPixels();
        objects_.ForgetPixels();
    }

private:
    void DrawRuler(TOverlayCanvas &canvas, TSmartPen &pen);

    const IMapPixels &pixels_;
    const std::vector<TTrackPoint> &ruler_;
    TZoneDrawing zones_;
    TPathDrawing paths_;
    TObjectDrawing objects_;
    TMarkerDrawing marker_;
    TTextWidths textWidths_;
};
