// Geofences on the map: their pixel geometry for the view, their shapes and

#include "workstation/core/Color.h"
// names, and the handles of the one being edited.

#include "workstation/map/overlay/ZoneDrawing.h"

#include "workstation/map/overlay/IMapPixels.h"
#include "workstation/map/geometry/MapGeometry.h"
#include "workstation/map/overlay/OverlayCanvas.h"
#include "workstation/map/overlay/ZoneLayerSource.h"

#include <QPolygon>

#include <algorithm>

namespace {

using Colors::Black;
using Colors::Grey;
constexpr TColor DarkGreen = 0x008000;
using Colors::White;
using Colors::Yellow;
// The span in degrees of longitude over which the map's scale at a zone is taken.
constexpr double ScaleSpan = 0.01;

QPolygon ScreenPolygon(const TZone &zone) {
    // The last screen point repeats the first; the polygon closes itself.
    return QPolygon(QList<QPoint>(zone.ScreenPoints.begin(), zone.ScreenPoints.end() - 1));
}

} // namespace

TZoneDrawing::TZoneDrawing(const IMapPixels &pixels, IZoneLayerSource &source, const QList<QImage> &icons)
    : pixels_(pixels), source_(source), icons_(icons) {}

void TZoneDrawing::FollowView() {
    for (auto &[key, zone] : source_.DrawnZones())
        UpdateScreenPoints(zone);
}

void TZoneDrawing::UpdateScreenPoints(TZone &zone) const {
    if (zone.Points.empty())
        return;
    zone.ScreenBounds = {32000, 32000, 0, 0};
    zone.ScreenPoints.clear();
    zone.ScreenPoints.reserve(zone.Points.size() + 1);
    for (const TZonePoint &point : zone.Points) {
        QPoint pixel;
        if (!PixelOf(pixels_, point.Lat, point.Lon, pixel))
            continue; // a point that does not project has no place on the screen
        zone.ScreenPoints.push_back(pixel);
        zone.ScreenBounds.Left = std::min(zone.ScreenBounds.Left, pixel.x());
        zone.ScreenBounds.Top = std::min(zone.ScreenBounds.Top, pixel.y());
        zone.ScreenBounds.Right = std::max(zone.ScreenBounds.Right, pixel.x());
        zone.ScreenBounds.Bottom = std::max(zone.ScreenBounds.Bottom, pixel.y());
    }
    if (!zone.ScreenPoints.empty())
        zone.ScreenPoints.push_back(zone.ScreenPoints.front());
}

// The circle's radius in pixels at its centre's latitude: the pixels of a
// short east-west span over the same distance that the zone tests measure.
int TZoneDrawing::CircleRadiusPixels(const TZone &zone) const {
    const TZonePoint &centre = zone.Points.front();
    double x0, y0, x1, y1;
    if (!pixels_.LatLonToPixel(centre.Lat, centre.Lon, x0, y0) ||
        !pixels_.LatLonToPixel(centre.Lat, centre.Lon + ScaleSpan, x1, y1))
        return 0;
    const double metres = MapGeometry::Distance(false, 1, 0, 0, centre.Lat, centre.Lon, centre.Lat,
                                                centre.Lon + ScaleSpan);
    if (!(metres > 0))
        return 0;
    // A radius from a file may be any 32-bit number; far beyond the screen
    // it is drawn no larger, and never converted out of an int's range.
    const double pixels = zone.Radius * std::hypot(x1 - x0, y1 - y0) / metres + 0.5;
    return int(std::clamp(pixels, 0.0, 1e6));
}

void TZoneDrawing::Draw(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush, bool hatch) {
    if (source_.DrawnZones().empty())
        return;
    QPainter &painter = canvas.Painter();
    canvas.SetOpaque(false);
    pen.SetPen(5, Grey);
    brush.SetHatch();
    const auto fill = [&] {
        if (hatch)
            brush.SetHatch();
        else
            brush.SetHollow();
    };
    for (const auto &[key, zone] : source_.DrawnZones()) {
        if (!zone.Visible || zone.ScreenPoints.size() < 2 || zone.Points.empty())
            continue;
        canvas.SetOpaque(false);
        if (zone.Type == TZone::Polygon) {
            pen.SetPen(4, DarkGreen);
            fill();
            painter.drawPolygon(ScreenPolygon(zone));
            const QRect bounds = BoxRect(zone.ScreenBounds.Left, zone.ScreenBounds.Top, zone.ScreenBounds.Right,
                                         zone.ScreenBounds.Bottom);
            if (canvas.TextExtent(zone.Name).width() < bounds.width())
                canvas.DrawText(bounds, Qt::AlignCenter, zone.Name);
            continue;
        }
        const QPoint centre = zone.ScreenPoints.front();
        const int r = CircleRadiusPixels(zone);
        pen.SetPen(0, Grey);
        fill();
        painter.drawEllipse(BoxRect(centre.x() - r, centre.y() - r, centre.x() + r, centre.y() + r));
        canvas.SetOpaque(true);
        pen.SetPen(0, Grey);
        if (zone.Icon >= 0 && zone.Icon < icons_.size())
            painter.drawImage(centre.x() - 8, centre.y() - 8, icons_.at(zone.Icon));
        const int x = centre.x() + 10, y = centre.y() - 5;
        const QSize text = canvas.TextExtent(zone.Name);
        painter.drawRoundedRect(BoxRect(x - 2, y - 1, x + text.width() + 3, y + text.height() + 1), 2.5, 2.5);
        canvas.TextOut(x + 1, y, zone.Name);
    }
    DrawHandles(pen, brush);
}

void TZoneDrawing::DrawHandles(TSmartPen &pen, TSmartBrush &brush) {
    const TZone *edited = source_.ZoneWithHandles();
    if (!edited || edited->ScreenPoints.empty())
        return;
    QPainter &painter = pen.Painter();
    painter.setBackgroundMode(Qt::OpaqueMode);
    const TZone &zone = *edited;
    const std::vector<QPoint> &points = zone.ScreenPoints;
    pen.SetPen(1, Black);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const QPoint p = points[i];
        brush.SetColor(Yellow);
        painter.drawEllipse(BoxRect(p.x() - 7, p.y() - 7, p.x() + 8, p.y() + 8));
        if (zone.Type != TZone::Polygon)
            continue;
        const QPoint next = points[i + 1];
        const QPoint m(p.x() + (next.x() - p.x()) / 2, p.y() + (next.y() - p.y()) / 2);
        brush.SetColor(White);
        painter.drawEllipse(BoxRect(m.x() - 7, m.y() - 7, m.x() + 8, m.y() + 8));
        painter.drawLine(m.x() - 3, m.y(), m.x() + 4, m.y());
        painter.drawLine(m.x(), m.y() - 3, m.x(), m.y() + 4);
    }
}
