#pragma once

#include "platform/mapcontrol/MapView.h"
#include "workstation/core/TrackRecords.h"

#include <QPoint>
#include <QSize>

#include <functional>
#include <vector>

// How the map's metres become the view's pixels: px = x·ScaleX + OffsetX,
// py = y·ScaleY + OffsetY. A pan changes the offsets only.
struct TPixelGrid {
    bool InUse = false; // no map: nothing is placed
    double ScaleX = 0, ScaleY = 0, OffsetX = 0, OffsetY = 0;
};

// The pixels of one path's points, kept from frame to frame: the map's
// metres of each point while the points stay as they were (place, fix and
// speed), and the pixels while the scale and the offsets' part of a pixel
// stay too. The pixels are the path's own: the view's are these moved by
// Offset(), so a pan by whole pixels places nothing again. Projecting is
// most of the cost of drawing a long path.
class TPathPixels {
public:
    // What a pixel depends on besides the metres, and the view's size.
    struct TView {
        TExtents Extents;
        QSize Size;
        int Zoom = 0;
        bool operator==(const TView &other) const;
    };
    struct TPixel {
        QPoint At;
        bool Shown = false; // a valid fix that projects onto the map
    };
    using TToMetres = std::function<bool(double lat, double lon, double &x, double &y)>;

    // One pixel for each of the points, rounded down; offsets are taken to
    // 1/1024 of a pixel. The function is called only for what changed since
    // the last call.
    const std::vector<TPixel> &For(const TTrackPointSet &points, const TPixelGrid &grid, const TToMetres &toMetres);
    // Where the pixels of the last For lie in the view.
    QPoint Offset() const { return offset_; }
    // Grows each time For gives other pixels or points.
    quint64 Generation() const { return generation_; }

private:
    struct TMetres {
        float Lat = 0, Lon = 0, Speed = 0; // the point as it was projected
        bool Valid = false;     // a valid fix then
        bool Projected = false;
        double X = 0, Y = 0;
    };
    // The grid less its whole pixels of offset.
    struct TPlacing {
        bool InUse = false;
        double ScaleX = 0, ScaleY = 0;
        qint64 PhaseX = 0, PhaseY = 0; // in 1/1024 of a pixel
        bool operator==(const TPlacing &) const = default;
    };

    bool SamePoints(const TTrackPointSet &points) const;

    std::vector<TMetres> metres_;
    std::vector<TPixel> pixels_;
    TPlacing placing_;
    QPoint offset_;
    bool hasPixels_ = false;
    quint64 generation_ = 0;
};
