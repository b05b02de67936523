#pragma once

#include "platform/mapcontrol/MapView.h"
#include "workstation/core/TrackRecords.h"

#include <QPoint>
#include <QSize>

#include <functional>
#include <vector>

// The pixels of one path's points, kept from frame to frame: the map's
// metres of each point while the points stay as they were (place, fix and
// speed), and the pixels while the view stays too. Projecting is most of the cost of drawing a long
// path, and most frames show the same path in the same view.
class TPathPixels {
public:
    // What a pixel depends on besides the metres.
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
    using TToPixel = std::function<bool(double x, double y, double &px, double &py)>;

    // One pixel for each of the points; the functions are called only for
    // what changed since the last call.
    const std::vector<TPixel> &For(const TTrackPointSet &points, const TView &view, const TToMetres &toMetres,
                                   const TToPixel &toPixel);
    // Grows each time For gives other pixels or points.
    quint64 Generation() const { return generation_; }

private:
    struct TMetres {
        float Lat = 0, Lon = 0, Speed = 0; // the point as it was projected
        bool Valid = false;     // a valid fix then
        bool Projected = false;
        double X = 0, Y = 0;
    };

    bool SamePoints(const TTrackPointSet &points) const;

    std::vector<TMetres> metres_;
    std::vector<TPixel> pixels_;
    TView view_;
    bool hasPixels_ = false;
    quint64 generation_ = 0;
};
