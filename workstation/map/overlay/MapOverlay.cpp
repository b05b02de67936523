/*
 * Runs one paint pass that hands the same canvas, pen and brush to one layer after another, so
 * later layers cover earlier ones. The ruler, the objects and the marker are read through
 * references taken at construction, so their data must outlive the overlay.
 */
#include "workstation/map/overlay/MapOverlay.h"

#include "workstation/core/Color.h"
#include "workstation/map/overlay/IMapPixels.h"
#include "workstation/map/overlay/OverlayLook.h"
#include "workstation/map/overlay/PixelExact.h"
#include "workstation/map/overlay/PolylineRun.h"
#include "workstation/map/overlay/ZoneLayerSource.h"

namespace {

using Colors::Blue;
using Colors::Grey;
using Colors::Red;
using Colors::White;
using Colors::Yellow;

} // namespace

TMapOverlay::TMapOverlay(const IMapPixels &pixels, IZoneLayerSource &zones, const TOverlayContents &contents)
    : pixels_(pixels), ruler_(contents.Ruler), zones_(pixels, zones, contents.ZoneIcons),
      paths_(pixels, contents.Paths, contents.Objects, contents.EventIcons),
      objects_(pixels, contents.Objects, contents.UserObjects, contents.ObjectPictures),
      marker_(pixels, contents.Marker) {}

void TMapOverlay::Draw(QPainter &painter, const TOverlayLook &look) {
    TOverlayCanvas canvas(painter, textWidths_, look.Copies && DrawsPixelExact(painter));
    TSmartPen pen(painter, 1, Red);
    TSmartBrush brush(painter, White);
    if (look.Zones)
        zones_.Draw(canvas, pen, brush, look.Hatch);
    paths_.Draw(canvas, pen, brush, look);
    // Called with objects switched off too, since it then drops its kept layer and ends the pass
    // for its caches.
    objects_.Draw(canvas, pen, brush, look);
    objects_.DrawUserObjects(canvas, pen, brush);
    DrawRuler(canvas, pen);
    pen.SetPen(1, Grey);
    brush.SetColor(Yellow);
    marker_.Draw(canvas, pen, brush);
}

void TMapOverlay::DrawRuler(TOverlayCanvas &canvas, TSmartPen &pen) {
    // The marker sets no opacity itself, so it inherits what is left here: off without ruler
    // points, on with them.
    canvas.SetOpaque(false);
    if (ruler_.empty())
        return;
    canvas.SetOpaque(true);
    pen.SetPen(3, Blue);
    TPolylineRun line(canvas.Painter(), QRect(QPoint(0, 0), pixels_.View().Size));
    for (const TTrackPoint &point : ruler_)
        if (QPoint pixel; PixelOf(pixels_, point.O_Y, point.O_X, pixel))
            line.Through(pixel);
}
