#pragma once

#include "workstation/core/Color.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"
#include "workstation/map/overlay/ScreenPath.h"

#include <QPoint>
#include <QPolygon>
#include <QRect>

#include <utility>
#include <vector>

class IPathStroke;

// A path's line and direction arrows (every ~63 pixels of travel) in the
// order they are drawn, in the path's own pixels: made once for its screen
// points and look, then drawn whole, or only what reaches a box of the view
// (boxes over runs of segments find that without a walk over the path).
class TPathStrokes {
public:
    // What the strokes are made from: the same, the same strokes.
    struct TLook {
        quint64 Pixels = 0; // the pixels' generation
        bool StopCheck = false, BySpeed = false;
        TColor Color = 0;
        quint16 MinVel = 0, MaxVel = 0;
        bool operator==(const TLook &) const = default;
    };

    // Whether the strokes were made with the look and the arrows still point
    // along their points' courses.
    bool Stay(const TLook &look, const TTrackPointSet &points) const;
    void Make(const TLook &look, const TTrackContainer &path, const std::vector<TScreenPath::TVertex> &vertices,
              const TSMovePoint &object);
    // Grows with every Make.
    quint64 Generation() const { return generation_; }

    // Everything, with the path's pixels moved by `offset` into the view.
    void Draw(IPathStroke &stroke, QPoint offset) const;
    // What may reach into the box of the view, in the same order.
    void Draw(IPathStroke &stroke, QPoint offset, const QRect &box) const;
    // The boxes in the view of the shapes the painter draws (the arrows and
    // the segments too long for stamps) that the edge of `edged`, a box of
    // the view's pixels, cuts: a device's edge cuts those in Qt's own way.
    void AddCutBoxes(QPoint offset, const QRect &edged, std::vector<QRect> &boxes) const;

private:
    struct TArrow {
        quint32 After; // drawn after the segment to this point
        QPolygon Shape;
    };

    TColor ColorTo(size_t point) const { return colors_.empty() ? look_.Color : colors_[point]; }
    int Width() const { return look_.BySpeed ? 5 : 3; }
    QRect SegmentBox(size_t point) const;
    bool SegmentReaches(size_t point, const QRect &box) const;
    // Calls `visit(segment, arrow)` for each segment reaching the box (in
    // the strokes' pixels) and each arrow after it, `arrow` null for the segment.
    template <typename TVisit>
    void Visit(const QRect &box, TVisit &&visit) const;

    TLook look_;
    std::vector<QPoint> points_;
    std::vector<TColor> colors_; // of the segment to each point, when coloured by speed
    std::vector<TArrow> arrows_;
    std::vector<std::pair<quint32, float>> courses_; // every arrow's path point and course
    std::vector<QRect> runs_;                        // what each run of segments reaches
    quint64 generation_ = 0;
    bool made_ = false;
};
