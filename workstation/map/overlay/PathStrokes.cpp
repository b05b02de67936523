/*
 * Builds a path's drawing once and replays it. Make turns vertices into points, segment colours,
 * arrows and a bounding box for each run of segments; Stay tells whether that result still holds.
 * The whole Draw walks all of it, while the boxed Draw and AddCutBoxes go through Visit, which
 * skips runs whose box misses the one asked for. Segment i joins points i - 1 and i throughout,
 * and arrows_ stays in rising order of After, which the walks rely on.
 */
#include "workstation/map/overlay/PathStrokes.h"

#include "workstation/map/overlay/LineStamps.h"
#include "workstation/map/overlay/OverlayCanvas.h"
#include "workstation/map/overlay/PathStroke.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace {

// Compared with a squared distance, which saves the root: 63 pixels straight along give 3969 and
// no arrow, 64 give 4096 and one.
constexpr int ArrowSpacingSquared = 4000;
constexpr size_t RunLength = 64; // segments under one box

// The arrow at the point along the course. Rounded down, so it has the
// same shape wherever it lies.
QPolygon PathArrow(QPoint at, float course) {
    // The corners describe an arrow pointing along +x, and y grows downwards. Course 0 makes the
    // angle 270, which takes the tip (10, 0) to (0, -10), straight up; course 90 leaves it
    // pointing right.
    const double angle = (course + 270) * M_PI / 180, sine = std::sin(angle), cosine = std::cos(angle);
    const std::array<QPoint, 4> corners{QPoint(-10, 5), QPoint(-5, 0), QPoint(-10, -5), QPoint(10, 0)};
    QPolygon arrow;
    for (const QPoint &corner : corners)
        arrow << at + QPoint(int(std::floor(corner.x() * cosine - corner.y() * sine + 0.5)),
                             int(std::floor(corner.x() * sine + corner.y() * cosine + 0.5)));
    return arrow;
}

// The two pixels around the shape leave room for its outline, as in TLayerStroke::Arrow.
QRect ArrowBox(const QPolygon &arrow) { return arrow.boundingRect().adjusted(-2, -2, 2, 2); }

} // namespace

// The courses are checked here because a changed course does not change the pixels' generation.
// The index is tested first, so a shorter set of points is not read past its end, and comparing
// bits lets a NaN course equal itself.
bool TPathStrokes::Stay(const TLook &look, const TTrackPointSet &points) const {
    return made_ && look == look_ && std::ranges::all_of(courses_, [&points](const auto &arrow) {
               return arrow.first < points.size() &&
                      std::bit_cast<quint32>(points[arrow.first].O_CUR) == std::bit_cast<quint32>(arrow.second);
           });
}

void TPathStrokes::Make(const TLook &look, const TTrackContainer &path,
                        const std::vector<TScreenPath::TVertex> &vertices, const TSMovePoint &object) {
    look_ = look;
    points_.clear();
    colors_.clear();
    arrows_.clear();
    courses_.clear();
    runs_.clear();
    points_.reserve(vertices.size());
    if (look.BySpeed)
        colors_.reserve(vertices.size());
    QPoint anchor;
    for (const TScreenPath::TVertex &vertex : vertices) {
        const QPoint pixel = vertex.At;
        points_.push_back(pixel);
        if (look.BySpeed)
            colors_.push_back(SpeedColor(vertex.Speed, object));
        if (points_.size() == 1) {
            anchor = pixel;
            continue;
        }
        // The distance is taken straight from the last arrow placed, or from the first point, not
        // along the line: a path circling within 63 pixels gets no arrow.
        const QPoint moved = pixel - anchor;
        if (moved.x() * moved.x() + moved.y() * moved.y() <= ArrowSpacingSquared)
            continue;
        anchor = pixel;
        // An arrow is drawn when the next one is placed: the last one is not drawn.
        if (!courses_.empty())
            arrows_.back().After = quint32(points_.size() - 1);
        const float course = path.Points[vertex.Index].O_CUR;
        // vertex.Index counts in the path's points, After in points_; the two may differ. courses_
        // grows together with arrows_, so when it is not empty there is an arrow whose After can
        // be filled in.
        courses_.emplace_back(vertex.Index, course);
        arrows_.push_back({0, PathArrow(pixel, course)});
    }
    // The last arrow still has the placeholder After of 0, which would break the rising order.
    // With arrows placed at points 10, 20 and 30, the first is drawn after segment 20, the second
    // after 30, and the third goes.
    if (!arrows_.empty())
        arrows_.pop_back();

    auto arrow = arrows_.begin();
    // 100 points have 99 segments, in runs of 1 to 64 and 65 to 99. One arrow iterator serves all
    // the runs, as After rises. Fewer than two points give no run, so the boxed Draw then draws
    // nothing.
    for (size_t first = 1; first < points_.size(); first += RunLength) {
        QRect box;
        const size_t end = std::min(first + RunLength, points_.size());
        for (size_t i = first; i < end; ++i) {
            box |= SegmentBox(i);
            for (; arrow != arrows_.end() && arrow->After == i; ++arrow)
                box |= ArrowBox(arrow->Shape);
        }
        runs_.push_back(box);
    }
    ++generation_;
    made_ = true;
}

QRect TPathStrokes::SegmentBox(size_t point) const {
    const int reach = Width();
    return QRect(points_[point - 1], points_[point]).normalized().adjusted(-reach, -reach, reach, reach);
}

// Compares bounds, not the line itself, so a diagonal may be visited without crossing the box.
bool TPathStrokes::SegmentReaches(size_t point, const QRect &box) const {
    // Spelled out: a walk over many segments calls this for each.
    const int reach = Width();
    const QPoint a = points_[point - 1], b = points_[point];
    return std::min(a.x(), b.x()) - reach <= box.right() && std::max(a.x(), b.x()) + reach >= box.left() &&
           std::min(a.y(), b.y()) - reach <= box.bottom() && std::max(a.y(), b.y()) + reach >= box.top();
}

void TPathStrokes::Draw(IPathStroke &stroke, QPoint offset) const {
    if (points_.empty())
        return;
    if (!look_.BySpeed)
        stroke.SetPen(Width(), look_.Color);
    stroke.MoveTo(points_.front() + offset);
    auto arrow = arrows_.begin();
    for (size_t i = 1; i < points_.size(); ++i) {
        if (look_.BySpeed)
            stroke.SetPen(Width(), colors_[i]);
        stroke.LineTo(points_[i] + offset);
        if (arrow != arrows_.end() && arrow->After == i) {
            stroke.Arrow(arrow->Shape.translated(offset));
            // Restores the pen of a plain line, whose Width() is 3; a line coloured by speed sets
            // its own before the next segment anyway.
            stroke.SetPen(3, look_.Color);
            ++arrow;
        }
    }
}

template <typename TVisit>
void TPathStrokes::Visit(const QRect &box, TVisit &&visit) const {
    for (size_t run = 0; run < runs_.size(); ++run) {
        if (!runs_[run].intersects(box))
            continue;
        const size_t first = 1 + run * RunLength, end = std::min(first + RunLength, points_.size());
        // Runs may have been skipped, so the first arrow of this one is searched for: run 1 starts
        // at segment 65 and takes the arrows with After of 65 or more.
        auto arrow = std::ranges::lower_bound(arrows_, quint32(first), {}, &TArrow::After);
        for (size_t i = first; i < end; ++i) {
            if (SegmentReaches(i, box))
                visit(i, nullptr);
            // An arrow lies at an earlier point than the segment it follows, so it can reach the
            // box when that segment does not, and is tested by itself.
            for (; arrow != arrows_.end() && arrow->After == i; ++arrow)
                if (ArrowBox(arrow->Shape).intersects(box))
                    visit(i, &*arrow);
        }
    }
}

void TPathStrokes::Draw(IPathStroke &stroke, QPoint offset, const QRect &box) const {
    Visit(box.translated(-offset), [&](size_t i, const TArrow *arrow) {
        if (arrow) {
            stroke.Arrow(arrow->Shape.translated(offset));
            return;
        }
        stroke.SetPen(Width(), ColorTo(i));
        // The segment before may have been left out, so each one starts with its own MoveTo and
        // does not continue from the last.
        stroke.MoveTo(points_[i - 1] + offset);
        stroke.LineTo(points_[i] + offset);
    });
}

void TPathStrokes::AddCutBoxes(QPoint offset, const QRect &edged, std::vector<QRect> &boxes) const {
    const QRect inner = edged.translated(-offset);
    const auto add = [&](const QRect &box) {
        if (!inner.contains(box))
            boxes.push_back(box.translated(offset));
    };
    // A shape cut by the edge must reach one of these strips, one pixel thick, so the inside need
    // not be searched. One that touches a strip but lies wholly inside is dropped by add; one
    // across a corner may be added twice.
    const QRect edges[] = {QRect(inner.left(), inner.top(), inner.width(), 1),
                           QRect(inner.left(), inner.bottom(), inner.width(), 1),
                           QRect(inner.left(), inner.top(), 1, inner.height()),
                           QRect(inner.right(), inner.top(), 1, inner.height())};
    for (const QRect &edge : edges)
        Visit(edge, [&](size_t i, const TArrow *arrow) {
            if (arrow) {
                add(ArrowBox(arrow->Shape));
                return;
            }
            const QPoint step = points_[i] - points_[i - 1];
            // Shorter segments are left out: they go as stamps, whose pixels do not depend on
            // where the view's edge cuts them.
            if (std::abs(step.x()) > TLineStamps::Reach || std::abs(step.y()) > TLineStamps::Reach)
                add(SegmentBox(i));
        });
}
