#pragma once

#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"
#include "workstation/map/overlay/OverlayCanvas.h"
#include "workstation/map/overlay/LineStamps.h"
#include "workstation/map/overlay/PathLayer.h"
#include "workstation/map/overlay/PathPixels.h"
#include "workstation/map/overlay/PathStrokes.h"
#include "workstation/map/overlay/ScreenPath.h"

#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QRect>

#include <map>

class IMapPixels;
struct TOverlayLook;

// The requested paths on the map: the line (one colour, or coloured by
// speed), the direction arrows every ~63 pixels of travel and the events
// with their labels. The paths' objects give the line's rules and the
// labels' names.
class TPathDrawing {
    Q_DECLARE_TR_FUNCTIONS(TPathDrawing)

public:
    // The icons are the events' pictures by their kind.
    TPathDrawing(const IMapPixels &pixels, const TTrackSet &paths, const TSMovePointSet &objects,
                 const QList<QImage> &icons);

    int LabelCounter = 0; // where the next event label of a path goes
    QRect LastLabelRect;  // the box of the last event label drawn

    void Draw(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush, const TOverlayLook &look);
    void DrawEvent(const TTrackContainer *path, const TInterestPoint &event, TSmartBrush &brush, TSmartPen &pen,
                   TOverlayCanvas &canvas, const TOverlayLook &look);
    // The object's name; empty for one the map does not know.
    static QString ObjectName(const TSMovePointSet &objects, quint64 objectId);
    // The kept pixels go (the projector changed).
    void ForgetPixels() { kept_.clear(); }

private:
    // What a drawn path keeps from frame to frame.
    struct TKept {
        TPathPixels Pixels;
        TScreenPath Screen;
        TPathStrokes Strokes;
        TPathLayer Layer;
    };

    void DrawPath(const TTrackContainer &path, TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush,
                  const TOverlayLook &look);

    const IMapPixels &map_;
    const TTrackSet &paths_;
    const TSMovePointSet &objects_;
    const QList<QImage> &icons_;
    std::map<const TTrackContainer *, TKept> kept_;
    TPathLayerTools layerTools_;
};
