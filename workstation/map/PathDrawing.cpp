// The requested paths on the map: the line (one colour, or coloured by
// speed), the direction arrows every ~63 pixels of travel and the events.

#include "workstation/map/MapWindow2.h"

#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/map/MapGeometry.h"
#include "workstation/map/OverlayCanvas.h"
#include "workstation/map/PolylineRun.h"

#include <QPolygon>

#include <array>
#include <cmath>
#include <optional>
#include <set>

namespace {

constexpr TColor Black = 0;
constexpr TColor Yellow = 0x00FFFF;
constexpr TColor Silver = 0xC0C0C0;
// The square of the spacing, so distances compare without a root: a move of (60, 20) gives exactly
// 4000 and is still too short, (60, 21) gives 4041 and is enough.
constexpr int ArrowSpacingSquared = 4000;

// The arrow at (x, y) pointing along the course.
QPolygon PathArrow(int x, int y, float course) {
    // The corners below describe an arrow pointing right, so a course of 90 must mean no turn: 90
    // + 270 = 360 degrees, sine 0 and cosine 1. Course 0 then turns it to point up.
    const double angle = (course + 270) * M_PI / 180, sine = std::sin(angle), cosine = std::cos(angle);
    const std::array<QPoint, 4> corners{QPoint(x - 10, y + 5), QPoint(x - 5, y), QPoint(x - 10, y - 5),
                                        QPoint(x + 10, y)};
    QPolygon arrow;
    for (const QPoint &corner : corners)
        arrow << MapGeometry::RotatePoint(corner.x(), corner.y(), sine, cosine, x, y);
    return arrow;
}

// Only fuel losses and parkings have a switch on the path; other kinds pass here and depend on
// ShowEventIcons alone.
bool EventShown(const TTrackContainer &path, const TInterestPoint &event) {
    switch (event.Kind) {
    case ikLossOfFuel: return path.ShowFuelEvents;
    case ikParking: return path.ShowParkings;
    default: return true;
    }
}

} // namespace

void TIMapShowForm::DrawPaths(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush) {
    std::set<const TTrackContainer *> drawn;
    if (ShowTracks) {
        for (const auto &[id, path] : Tracks) {
            // A path is read only while no loader writes it.
            if (path && path->Visible && path->IsSettled()) {
                DrawPath(*path, canvas, pen, brush);
                drawn.insert(path.get());
            }
        }
    }
    // Pixels kept for a path that was not drawn this time go, be it hidden, unsettled or removed;
    // with ShowTracks off that is all of them. The keys are only compared as addresses, never
    // followed.
    std::erase_if(pathPixels_, [&](const auto &kept) { return !drawn.contains(kept.first); });
}

const std::vector<TPathPixels::TPixel> &TIMapShowForm::PathPixels(const TTrackContainer &path) {
    const TPathPixels::TView view{MapWindow->Extents(), MapWindow->size(), MapWindow->CurrentZoom()};
    return pathPixels_[&path].For(
        path.Points, view, [this](double lat, double lon, double &x, double &y) { return ProjectDegrees(lat, lon, x, y); },
        [this](double x, double y, double &px, double &py) { return MapWindow->ProjToPixel(x, y, px, py); });
}

void TIMapShowForm::DrawPath(const TTrackContainer &path, TOverlayCanvas &canvas, TSmartPen &pen,
                             TSmartBrush &brush) {
    // Used when Objects has no entry for the path's object, so the reads below need no special
    // case.
    static const TSMovePoint NoObject;
    const auto found = Objects.find(path.ObjectId);
    const TSMovePoint &object = found == Objects.end() ? NoObject : found->second;
    QPainter &painter = canvas.Painter();
    const bool stopCheck = !(object.Options & ooLowSpeedMotion);
    const bool bySpeed = object.LineType != 0;
    {
        TPolylineRun run(painter, QRect(QPoint(0, 0), MapWindow->size()));
        const auto setPen = [&](int width, TColor color) {
            // The run holds its points back and strokes them with the pen set at flush time, so
            // they must go out before the pen changes. The next LineTo still starts from the last
            // point, leaving no gap.
            if (width != pen.Width() || color != pen.Color()) {
                run.Flush();
                pen.SetPen(width, color);
            }
        };
        if (!bySpeed)
            setPen(3, path.Color);
        brush.SetColor(Yellow);
        bool first = true, inStop = false;
        QPoint anchor;
        std::optional<QPolygon> arrow;
        const std::vector<TPathPixels::TPixel> &pixels = PathPixels(path);
        for (size_t i = 0; i < path.Points.size(); ++i) {
            // A skipped point does not break the line: the next shown point is joined straight to
            // the last one.
            if (!pixels[i].Shown)
                continue;
            const TTrackPoint &point = path.Points[i];
            const QPoint pixel = pixels[i].At;
            if (first) {
                run.MoveTo(pixel);
                anchor = pixel;
                first = false;
                continue;
            }
            const bool slow = stopCheck && point.O_VEL < 1.0f;
            // Only the first slow point of a stop is drawn, which hides the jitter of a standing
            // object. After a start at speed 5, speeds 0.4, 0.2, 0 and 6 draw to the 0.4 point and
            // from there straight to the 6.
            if (slow && inStop)
                continue;
            inStop = slow;
            // A segment takes the colour of the point it ends at, so the pen is set before LineTo.
            if (bySpeed)
                setPen(5, SpeedColor(point, object));
            run.LineTo(pixel);
            const QPoint moved = pixel - anchor;
            if (moved.x() * moved.x() + moved.y() * moved.y() <= ArrowSpacingSquared)
                continue;
            anchor = pixel;
            if (arrow) {
                // The width differs from the line's 3 or 5, so this always flushes the line first
                // and the arrow lands on top of it.
                setPen(1, Black);
                brush.SetColor(Yellow);
                painter.drawPolygon(*arrow);
                // The single-colour line sets its pen only once before the loop and needs it back
                // here; by speed, the next segment chooses its own.
                setPen(3, path.Color);
            }
            arrow = PathArrow(pixel.x(), pixel.y(), point.O_CUR);
        }
    }

    canvas.SetOpaque(true);
    brush.SetColor(Silver);
    // Reset for each path, ahead of the early return, so that no label state carries over from the
    // path before.
    LastEventLabelRect = QRect();
    EventLabelCounter = 0;
    if (!ShowEventIcons)
        return;
    for (const TInterestPoint &event : path.Events)
        if (EventShown(path, event))
            DrawPathEvent(&path, event, brush, pen, canvas);
}
