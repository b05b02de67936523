#pragma once

#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"
#include "workstation/map/OverlayCanvas.h"
#include "workstation/map/LineStamps.h"
#include "workstation/map/PathPixels.h"
#include "workstation/map/PathStroke.h"
#include "workstation/map/ScreenPath.h"

#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QRect>

#include <map>
#include <utility>
#include <vector>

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
    // What a path's line and arrows were drawn from: the same, the same pixels.
    struct TLineLook {
        quint64 Pixels = 0; // the pixels' generation
        bool StopCheck = false, BySpeed = false;
        TColor Color = 0;
        quint16 MinVel = 0, MaxVel = 0;
        bool operator==(const TLineLook &) const = default;
    };
    // The line drawn on the layer, kept while its look and the arrows' courses stay.
    struct TKeptLine {
        TLineLook Look;
        std::vector<std::pair<quint32, float>> Arrows; // the point of each arrow and its course
        TLayerPicture Picture;
        bool Made = false;
        bool Stays(const TLineLook &look, const TTrackPointSet &points) const;
    };
    // What a drawn path keeps from frame to frame.
    struct TKept {
        TPathPixels Pixels;
        TScreenPath Screen;
        TKeptLine Line;
    };

    void DrawPath(const TTrackContainer &path, TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush,
                  const TOverlayLook &look);
    // The line and its arrows; each arrow's point and course go to `arrows`.
    void StrokeLine(const TTrackContainer &path, const std::vector<TScreenPath::TVertex> &vertices,
                    const TSMovePoint &object, bool bySpeed, IPathStroke &stroke,
                    std::vector<std::pair<quint32, float>> &arrows);

    const std::vector<TPathPixels::TPixel> &PixelsOf(TPathPixels &pixels, const TTrackContainer &path);

    const IMapPixels &map_;
    const TTrackSet &paths_;
    const TSMovePointSet &objects_;
    const QList<QImage> &icons_;
    std::map<const TTrackContainer *, TKept> kept_;
    QImage layer_; // transparent between passes
    TLineStamps stamps_;
};
