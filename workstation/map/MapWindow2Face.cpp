// The window's face over its drawing: the pass, the pixels and the
// playback marker, each handed to the collaborator that holds it.

#include "workstation/map/MapWindow2.h"

#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/Projector.h"
#include "workstation/map/MapOverlay.h"
#include "workstation/map/MapPixels.h"
#include "workstation/map/OverlayLook.h"
#include "workstation/map/SimObjUnit.h"

#include <cmath>

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295;

} // namespace

TOverlayLook TIMapShowForm::Look() const {
    return {.Objects = ShowObjects,
            .Tails = ShowTail,
            .Vectors = ShowVectors,
            .Paths = ShowTracks,
            .EventIcons = ShowEventIcons,
            .Zones = ShowZones,
            .Hatch = HatchZones,
            .Selected = SelectedObjectId,
            .LabelZoom = EventLabelZoom,
            .TextZoom = EventTextZoom};
}

void TIMapShowForm::MapWindowDrawBackBuffer(QPainter &painter) {
    if (MapInUse())
        overlay_->Draw(painter, Look());
}

void TIMapShowForm::DrawObject(TOverlayCanvas &canvas, const TSMovePoint &object, TSmartBrush &brush,
                               TSmartPen &pen) {
    overlay_->Objects().DrawObject(canvas, object, brush, pen, ShowVectors);
}

void TIMapShowForm::DrawPathEvent(const TTrackContainer *path, const TInterestPoint &event, TSmartBrush &brush,
                                  TSmartPen &pen, TOverlayCanvas &canvas) {
    overlay_->Paths().DrawEvent(path, event, brush, pen, canvas, Look());
}

void TIMapShowForm::DrawMarker(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush) {
    overlay_->Marker().Draw(canvas, pen, brush);
}

void TIMapShowForm::UpdateZoneScreenPoints(TZone &zone) { overlay_->Zones().UpdateScreenPoints(zone); }

const TZone *TIMapShowForm::ZoneWithHandles() const {
    return EditedZone == Zones.end() || !CtrlPointsShown() ? nullptr : &EditedZone->second;
}

QString TIMapShowForm::ObjectName(quint64 objectId) const {
    const auto found = Objects.find(objectId);
    return found == Objects.end() ? QString() : found->second.Name;
}

void TIMapShowForm::MapWindowExtentsChanged() {
    MoveSimObject();
    overlay_->Zones().FollowView();
    PlaceCtrlPoints(EditedZone);
    if (MapWindow)
        MapWindow->OnExtentsChanged = [this] { MapWindowExtentsChanged(); };
}

void TIMapShowForm::MoveSimObject() {
    if (!SimObject)
        return;
    QPoint pixel(-100, -100);
    double x = PlayPoint.X * RadiansPerDegree, y = PlayPoint.Y * RadiansPerDegree, z = 0, px, py;
    if (MapInUse() && Projector && Projector->Forward(x, y, z) == 0 && MapWindow->ProjToPixel(x, y, px, py) &&
        std::abs(px) < 1e9 && std::abs(py) < 1e9)
        pixel = QPoint(int(px), int(py));
    SimObject->MoveTo(pixel.x(), pixel.y(), PlayPoint.Course);
}

bool TIMapShowForm::ProjectDegrees(double lat, double lon, double &x, double &y) const {
    return pixels_->DegreesToMetres(lat, lon, x, y);
}

bool TIMapShowForm::LatLonToPixel(double lat, double lon, double &x, double &y) const {
    return pixels_->LatLonToPixel(lat, lon, x, y);
}

bool TIMapShowForm::ObjectToPixel(TSMovePoint &object) const { return overlay_->Objects().ObjectToPixel(object); }

bool TIMapShowForm::ZonePointToPixel(const TZonePoint &point, QPoint &pixel) const {
    return PixelOf(*pixels_, point.Lat, point.Lon, pixel);
}
