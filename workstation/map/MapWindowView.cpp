// The view operations of the map window: moving and fitting the view,
// converting degrees to pixels, the map's picture and the marker's timer.

#include "workstation/map/MapWindow2.h"

#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/CoordinateTexts.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/Projector.h"
#include "workstation/map/MapGeometry.h"

#include <QFileDialog>
#include <QImage>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// Marks for a side of a box that no point has set. Both lie far outside any latitude or longitude
// and are exact as floats, so ZoomToBox can compare them with ==.
constexpr float EmptyBoxMin = 10000;
constexpr float EmptyBoxMax = -10000;

} // namespace

// Moves the view without changing its scale, by laying a box of the present width and height round
// the projected point. With a view 400 wide and x at 1000, the box runs from 800 to 1200. A point
// that cannot be projected leaves the view alone.
void TIMapShowForm::ViewSelected(double lat, double lon) {
    double x, y;
    if (!MapInUse() || !ProjectDegrees(lat, lon, x, y))
        return;
    const TExtents view = MapWindow->Extents();
    const double halfWidth = view.Width() / 2, halfHeight = view.Height() / 2;
    TExtents box;
    box.SetBounds(x - halfWidth, y - halfHeight, 0, x + halfWidth, y + halfHeight, 0);
    MapWindow->SetExtents(box);
}

void TIMapShowForm::CenterOnPoint(double lat, double lon) { ViewSelected(lat, lon); }

void TIMapShowForm::ViewSelectedArea(double size, double lat, double lon) { ShowArea(size, lat, lon); }

// The box reaches 0.7 * size degrees from the centre on each side. False tells ZoomToBox that the
// view was not set, so that it can fall back to the whole map.
bool TIMapShowForm::ShowArea(double size, double lat, double lon) {
    if (!MapInUse())
        return false;
    // The box is held to the one copy of the world the map shows: past 180°
    // a longitude would wrap to the other edge and turn the box inside out.
    const double a = 0.7 * size, maxLat = TMercatorProjection::MaxLatitude;
    // The Mercator projection runs to infinity at the poles, hence the limit on latitude. For size
    // 10 at longitude 178 the sides would be 171 and 185; the second is held at 180, which moves
    // the centre of the view to 175.5.
    const auto clampLat = [maxLat](double value) { return std::clamp(value, -maxLat, maxLat); };
    const auto clampLon = [](double value) { return std::clamp(value, -180.0, 180.0); };
    double x0, y0, x1, y1;
    if (!ProjectDegrees(clampLat(lat - a), clampLon(lon - a), x0, y0) ||
        !ProjectDegrees(clampLat(lat + a), clampLon(lon + a), x1, y1))
        return false;
    TExtents box;
    box.SetBounds(x0, y0, 0, x1, y1, 0);
    return MapWindow->SetExtents(box);
}

void TIMapShowForm::ZoomToBox(bool redrawOnly, float maxLat, float minLat, float maxLon, float minLon) {
    // A box without width or height, such as that of a single point, changes nothing, and neither
    // does one whose minLon was not set.
    if (!MapInUse() || maxLon == minLon || maxLat == minLat || minLon == EmptyBoxMin)
        return;
    if (redrawOnly) {
        RedrawMap();
        return;
    }
    // minLon is known to be set by now; if another side is missing, the whole map is shown.
    if (maxLon == EmptyBoxMax || minLat == EmptyBoxMin || maxLat == EmptyBoxMax) {
        ViewAll();
        return;
    }
    // The larger half side decides, so the box fits both ways. Longitudes 30 to 34 and latitudes
    // 50 to 51 give halves of 2 and 0.5, so ShowArea gets 4 and reaches 2.8 degrees each way from
    // 50.5, 32.
    const float halfLon = (maxLon - minLon) / 2, halfLat = (maxLat - minLat) / 2;
    float size = halfLon >= halfLat ? halfLon : halfLat;
    if (size == 0)
        size = 0.1f;
    if (ShowArea(2 * size, minLat + halfLat, minLon + halfLon))
        RedrawMap();
    else
        ViewAll();
}

void TIMapShowForm::ViewAll() {
    if (MapInUse())
        ActionViewAllExecute();
}

// X is the longitude and Y the latitude. An object at exactly 0, 0 counts as having no position
// and gives null, as an unknown id does. The result points into Objects, so use it before that
// container changes.
const TSMovePoint *TIMapShowForm::FindObject(quint64 objectId) const {
    const auto found = Objects.find(objectId);
    if (found == Objects.end() || (found->second.X == 0 && found->second.Y == 0))
        return nullptr;
    return &found->second;
}

void TIMapShowForm::SelectObject(quint64 objectId) {
    // The id is kept even when the object has no position to move to.
    SelectedObjectId = objectId;
    if (const TSMovePoint *object = FindObject(objectId))
        CenterOnPoint(object->Y, object->X);
}

void TIMapShowForm::FollowObject(quint64 objectId) {
    SelectedObjectId = objectId;
    if (const TSMovePoint *object = FindObject(objectId))
        ViewSelected(object->Y, object->X);
}

bool TIMapShowForm::IsPointInView(double lat, double lon) const {
    if (!MapInUse())
        return false;
    const TGeoExtents view = MapWindow->GeographicExtents();
    return view.xMin <= lon && lon <= view.xMax && view.yMin <= lat && lat <= view.yMax;
}

void TIMapShowForm::ZoomBy(int delta) {
    // The level is held between 1 and 20: at level 19 a delta of 3 gives 20.
    if (MapInUse())
        MapWindow->ZoomToTileLevel(std::clamp(MapWindow->CurrentZoom() + delta, 1, 20));
}

void TIMapShowForm::RedrawMap() {
    // Milliseconds of the steady clock, which changes of the system time do not move. Cut to 32
    // bits they wrap after about 49.7 days, so compare two ticks by their unsigned difference.
    LastRedrawTick = quint32(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count());
    if (MapInUse())
        MapWindow->Redraw();
}

void TIMapShowForm::PaintMapTo(QImage &bitmap) {
    if (MapInUse())
        bitmap = MapWindow->PaintFrame();
}

bool TIMapShowForm::SaveMapPicture(const QString &fileName) {
    if (!MapInUse())
        return false;
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed save
    // leaves an older picture as it was. The format is named because the image is written to a
    // device, not to a file name.
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && MapWindow->PaintFrame().save(&file, "BMP") && file.commit();
}

void TIMapShowForm::SaveMapPictureExecute() {
    QFileDialog dialog(this, tr("Save map as"), QString(), tr("Raster images (*.bmp)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("BMP"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().first();
    if (!SaveMapPicture(fileName))
        Messenger->ShowError(tr("The map could not be saved to \"%1\".").arg(fileName));
}

void TIMapShowForm::StartMarkTimer() {
    timer1Handler_ = [this] { HideMarker(); };
    Timer1->setInterval(10000);
    Marker.Shown = true;
    Timer1->start(); // a second call starts the ten seconds again
}

void TIMapShowForm::HideMarker() {
    // Stopping the timer here makes the marker go once for each start. Shown is cleared before the
    // redraw, so that the new picture leaves the marker out.
    Timer1->stop();
    timer1Handler_ = nullptr;
    Timer1->setInterval(10000);
    Marker.Shown = false;
    RedrawMap();
}

double TIMapShowForm::Distance(float scale, double h1, double h2, double lat1, double lon1, double lat2,
                               double lon2) const {
    return MapGeometry::Distance(UseHeight, scale, h1, h2, lat1, lon1, lat2, lon2);
}

QString TIMapShowForm::FirstZoneNameAtPoint(float lat, float lon) const {
    return MapGeometry::FirstZoneNameAtPoint(Zones, lat, lon);
}

// Longitude comes first here, unlike in the methods above. Without a Projector the result is
// false.
bool TIMapShowForm::DegreesToProj(double &lon, double &lat) const {
    return Projector && MapGeometry::DegreesToProj(*Projector, lon, lat);
}
