#pragma once

#include "workstation/core/TrackRecords.h"
#include "workstation/map/overlay/PathPixels.h"

#include <QPoint>

#include <vector>

// The points a path's line goes through in one view: the shown points less
// the later points of a slow run (they add nothing to the line nor to the
// arrows' spacing) and less every point on the pixel of the one before (a
// line there draws nothing). Each keeps the index of the first point that
// reached its pixel: the segment to it takes that point's colour. Kept until
// the pixels or the slow-run rule change.
class TScreenPath {
public:
    struct TVertex {
        QPoint At;
        quint32 Index;
        float Speed; // the point's, for the segment's colour
    };

    // `generation` names the pixels: the same number, the same pixels.
    // `stopCheck`: slow points (below 1 km/h) after a slow one are left out.
    const std::vector<TVertex> &For(const TTrackPointSet &points, const std::vector<TPathPixels::TPixel> &pixels,
                                    quint64 generation, bool stopCheck);

private:
    std::vector<TVertex> vertices_;
    quint64 generation_ = 0;
    bool stopCheck_ = false;
    bool made_ = false;
};
