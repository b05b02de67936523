// The window's face: each member hands its work to the collaborator that
// holds it; what stays here works on the window's own records.

#include "workstation/map/MapWindow2.h"

#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/Projector.h"
#include "workstation/map/MapAddressCommand.h"
#include "workstation/map/geometry/MapGeometry.h"
#include "workstation/map/overlay/MapHintText.h"
#include "workstation/map/locallayers/MapLocalLayers.h"
#include "workstation/map/overlay/MapOverlay.h"
#include "workstation/map/view/MapPixels.h"
#include "workstation/map/view/MapPointerModes.h"
#include "workstation/map/view/MapSources.h"
#include "workstation/map/view/MapViewSettings.h"
#include "workstation/map/MapWindowActions.h"
#include "workstation/map/addresses/MapWindowAddress.h"
#include "workstation/map/exports/MapWindowExport.h"
#include "workstation/map/view/MapWindowView.h"
#include "workstation/map/overlay/OverlayLook.h"
#include "workstation/map/overlay/SimObjUnit.h"
#include "workstation/map/geofences/ZoneMapEditing.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <chrono>

// Copies the window's present switches into a value for one drawing pass, so a switch changed
// between two draws shows at the next one without the overlay being told. The designated
// initialisers must follow the order in which TOverlayLook declares its members, or the code does
// not compile.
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

// Does nothing unless MapKind is 2 and the control exists. The look is built anew at each call, so
// the overlay draws with the switches of that moment.
void TIMapShowForm::MapWindowDrawBackBuffer(QPainter &painter) {
    if (MapInUse())
        overlay_->Draw(painter, Look());
}

// Passes ShowVectors alone instead of a whole look, and unlike MapWindowDrawBackBuffer does not
// ask whether the map is in use.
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

// The end test must stay first: the short circuit keeps an end iterator from being dereferenced.
// The result points at the zone inside Zones and not at a copy, so it must not be kept once that
// zone is erased.
const TZone *TIMapShowForm::ZoneWithHandles() const {
    return EditedZone == Zones.end() || !zoneEditing_->CtrlPointsShown() ? nullptr : &EditedZone->second;
}

// Pixel positions worked out for the old view no longer fit after a move or zoom, so the playback
// marker, the zones and the control points are each brought to the new view. EditedZone is handed
// on unchecked, so PlaceCtrlPoints also receives Zones.end() while no zone is edited.
void TIMapShowForm::MapWindowExtentsChanged() {
    MoveSimObject();
    overlay_->Zones().FollowView();
    PlaceCtrlPoints(EditedZone);
    if (MapWindow)
        WatchExtents(); // the view's other changers detach it while they work
}

void TIMapShowForm::MoveSimObject() {
    if (!SimObject)
        return;
    QPoint pixel(-100, -100); // off the map when the point does not show
    // The call's answer is not tested; the starting value of pixel covers a point that gives no
    // position. Y is the latitude and X the longitude, so Y goes first.
    PixelOf(*pixels_, PlayPoint.Y, PlayPoint.X, pixel);
    SimObject->MoveTo(pixel.x(), pixel.y(), PlayPoint.Course);
}

// Latitude comes before longitude here, while PixelToLatLon gives longitude first. All of them are
// doubles, so the compiler does not notice a swapped pair.
bool TIMapShowForm::LatLonToPixel(double lat, double lon, double &x, double &y) const {
    return pixels_->LatLonToPixel(lat, lon, x, y);
}

bool TIMapShowForm::ObjectToPixel(TSMovePoint &object) const { return overlay_->Objects().ObjectToPixel(object); }

bool TIMapShowForm::ZonePointToPixel(const TZonePoint &point, QPoint &pixel) const {
    return PixelOf(*pixels_, point.Lat, point.Lon, pixel);
}

// ---- the view

void TIMapShowForm::CenterOnPoint(double lat, double lon) { ViewSelected(lat, lon); }

// CenterOnPoint ends here too, so both names move the view in the same way.
void TIMapShowForm::ViewSelected(double lat, double lon) { view_->ViewSelected(lat, lon); }

void TIMapShowForm::ViewSelectedArea(double size, double lat, double lon) { view_->ShowArea(size, lat, lon); }

// view_ only answers what remains to be done; the window carries it out, since RedrawMap is
// virtual and ViewAll works through the settings. The bounds are floats: between 64 and 128
// degrees neighbouring values lie 2^-17, about 0.0000076 degrees, apart, which is roughly 0.85 m
// along the equator.
void TIMapShowForm::ZoomToBox(bool redrawOnly, float maxLat, float minLat, float maxLon, float minLon) {
    switch (view_->ZoomToBox(redrawOnly, maxLat, minLat, maxLon, minLon)) {
    case TMapWindowView::TBoxAnswer::Redraw: RedrawMap(); break;
    case TMapWindowView::TBoxAnswer::ViewAll: ViewAll(); break;
    case TMapWindowView::TBoxAnswer::None: break;
    }
}

// The check for a map in use is made here; ActionViewAllExecute hands straight on to the settings
// without one.
void TIMapShowForm::ViewAll() {
    if (MapInUse())
        ActionViewAllExecute();
}

// A record whose X and Y are both 0 counts as having no position and gives null, like an unknown
// identifier. One zero is not enough: X = 0 with Y = 51.5 is found. The pointer leads into
// Objects, so use it at once and do not keep it across changes to that set.
const TSMovePoint *TIMapShowForm::FindObject(quint64 objectId) const {
    const auto found = Objects.find(objectId);
    if (found == Objects.end() || (found->second.X == 0 && found->second.Y == 0))
        return nullptr;
    return &found->second;
}

// The identifier is stored before the lookup, so the selection holds even for an object that is
// unknown or has no position yet. In that case the view stays where it is and nothing here asks
// for a redraw.
void TIMapShowForm::SelectObject(quint64 objectId) {
    SelectedObjectId = objectId;
    if (const TSMovePoint *object = FindObject(objectId))
        CenterOnPoint(object->Y, object->X);
}

void TIMapShowForm::FollowObject(quint64 objectId) {
    SelectedObjectId = objectId;
    if (const TSMovePoint *object = FindObject(objectId))
        ViewSelected(object->Y, object->X);
}

void TIMapShowForm::RedrawMap() {
    // The tick is taken even when there is no map to redraw. The cast keeps the low 32 bits, which
    // wrap after about 49.7 days, so compare ticks by unsigned subtraction: from 4294967290 to 5
    // gives 11 milliseconds.
    LastRedrawTick = quint32(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count());
    if (MapInUse())
        MapWindow->Redraw();
}

bool TIMapShowForm::IsPointInView(double lat, double lon) const { return view_->IsPointInView(lat, lon); }

void TIMapShowForm::ZoomBy(int delta) { view_->ZoomBy(delta); }

void TIMapShowForm::PaintMapTo(QImage &bitmap) { view_->PaintMapTo(bitmap); }

bool TIMapShowForm::SaveMapPicture(const QString &fileName) { return view_->SaveMapPicture(fileName); }

TExtents TIMapShowForm::GetViewExtents() const { return view_->GetViewExtents(); }

void TIMapShowForm::SetViewExtents(double xMin, double yMin, double xMax, double yMax) {
    view_->SetViewExtents(xMin, yMin, xMax, yMax);
}

bool TIMapShowForm::PixelToLatLon(double x, double y, double &lon, double &lat) const {
    return pixels_->PixelToLatLon(x, y, lon, lat);
}

// Marks the place as shown and arranges for HideMarker to run after 10000 milliseconds. It does
// not redraw, so the caller does that, as MarkPlace does.
void TIMapShowForm::StartMarkTimer() {
    timer1Handler_ = [this] { HideMarker(); };
    Timer1->setInterval(10000);
    Marker.Shown = true;
    Timer1->start(); // a second call starts the ten seconds again
}

// Serves both the run-out of the ten seconds and ClearPlace. Stopping the timer first means that a
// marker cleared early is not hidden a second time by a late tick. Unlike StartMarkTimer it
// redraws by itself, after Shown is false, so the marker leaves the picture.
void TIMapShowForm::HideMarker() {
    Timer1->stop();
    timer1Handler_ = nullptr;
    Timer1->setInterval(10000);
    Marker.Shown = false;
    RedrawMap();
}

// Adds the window's UseHeight switch to the caller's values; both heights are passed on even when
// the switch is off.
double TIMapShowForm::Distance(float scale, double h1, double h2, double lat1, double lon1, double lat2,
                               double lon2) const {
    return MapGeometry::Distance(UseHeight, scale, h1, h2, lat1, lon1, lat2, lon2);
}

QString TIMapShowForm::FirstZoneNameAtPoint(float lat, float lon) const {
    return MapGeometry::FirstZoneNameAtPoint(Zones, lat, lon);
}

bool TIMapShowForm::DegreesToProj(double &lon, double &lat) const {
    // The projector is tested first because it is dereferenced in the second half. Both arguments
    // serve as input and output: degrees go in, and projected values come back on success.
    return Projector && MapGeometry::DegreesToProj(*Projector, lon, lat);
}

// ---- tile sources

QString TIMapShowForm::CataloguePath() { return TMapSources::CataloguePath(); }

// The kind argument has no effect; the menu is built the same for every value.
void TIMapShowForm::BuildMapsMenu(QMenu *menu, int) { sources_->BuildMapsMenu(menu); }

void TIMapShowForm::ChooseProvider(QAction *item) { sources_->ChooseProvider(item); }

bool TIMapShowForm::IsProviderOnline(int id) const { return sources_->IsProviderOnline(id); }

void TIMapShowForm::SetMapSource(int mode) { sources_->SetMapSource(mode); }

void TIMapShowForm::SetTileProvider(int id) { sources_->SetTileProvider(id); }

int TIMapShowForm::TileProviderId() const { return sources_->TileProviderId(); }

void TIMapShowForm::SetZoomLevel(int level) { sources_->SetZoomLevel(level); }

int TIMapShowForm::ZoomLevel() const { return sources_->ZoomLevel(); }

// Only the language is used; the text argument is dropped.
void TIMapShowForm::DumpTileProviders(const QString &language, const QString &) {
    sources_->DumpTileProviders(language);
}

// The password comes before the user name, and four neighbouring arguments are strings, so a
// changed order would still compile.
void TIMapShowForm::SetTilesProxy(bool detect, const QString &host, const QString &domain, const QString &password,
                                  const QString &user, int port) {
    sources_->SetTilesProxy(detect, host, domain, password, user, port);
}

// Maps come from tile providers only: a map file changes nothing.
void TIMapShowForm::OpenMapFile(const QString &) {}

// ---- local layers

QString TIMapShowForm::LocalLayersPath() { return TMapLocalLayers::LayersPath(); }

int TIMapShowForm::LoadLocalLayers(const QString &path) { return layers_->Load(path); }

int TIMapShowForm::AddLocalLayer(const TCustomIniFile &file, const QString &section, const QString &fileName) {
    return layers_->Add(file, section, fileName);
}

int TIMapShowForm::OpenLayer(const QString &fileName, bool &isOgr) { return layers_->Open(fileName, isOgr); }

// The answer goes back to the caller through cancel and reproject; the sender is not used.
void TIMapShowForm::MapWindowProjectionMismatch(QObject *, int handle, bool &cancel, bool &reproject) {
    layers_->ProjectionMismatch(handle, cancel, reproject);
}

void TIMapShowForm::ZoomToLocalLayer(int row, int rows) { layers_->ZoomTo(row, rows); }

// ---- view settings

void TIMapShowForm::LoadViewOptions() { settings_->Load(); }

void TIMapShowForm::SaveViewOptions() { settings_->Save(); }

void TIMapShowForm::ActionSaveBorderAsDefaultExecute() { settings_->SaveBorderAsDefault(); }

void TIMapShowForm::ActionViewAllExecute() { settings_->ViewAll(); }

void TIMapShowForm::SetCarImagesFile(const QString &fileName) { settings_->SetCarImagesFile(fileName); }

void TIMapShowForm::SetCarImages(const QList<QImage> &pictures) { settings_->SetCarImages(pictures); }

void TIMapShowForm::LoadCarImages() { settings_->LoadCarImages(); }

// ---- full screen

void TIMapShowForm::ActionFullScreenExecute() { actions_->SwitchFullScreen(); }

void TIMapShowForm::LeaveFullScreen() { actions_->LeaveFullScreen(); }

// ---- the commands

void TIMapShowForm::ScheduleActionUpdate() {
    // actions_ is the last collaborator that the constructor makes, so an event that arrives while
    // the window is still being built finds none and is passed over.
    if (actions_)
        actions_->ScheduleUpdate();
}

void TIMapShowForm::UpdateActions() {
    if (actions_)
        actions_->Update();
}

void TIMapShowForm::ActionRenewMapExecute() { actions_->RenewMapExecute(); }

bool TIMapShowForm::ActionEditMapListExecute() { return actions_->EditMapListExecute(); }

// ---- pointer modes and hints

void TIMapShowForm::SetMapMode(int mode) { pointer_->SetMapMode(mode); }

void TIMapShowForm::SetMapCursor(int slot) { pointer_->SetMapCursor(slot); }

void TIMapShowForm::CancelLastPoint() { pointer_->CancelLastPoint(); }

void TIMapShowForm::MapWindowMouseDown(int button, int, int x, int y) { pointer_->MouseDown(button, x, y); }

bool TIMapShowForm::ClickedPointLatLon(double &lon, double &lat) const {
    return pointer_->ClickedPointLatLon(lon, lat);
}

void TIMapShowForm::ShowDownloadStatistics() { pointer_->ShowDownloadStatistics(); }

// Escape does both jobs at once, whatever the window's state: it leaves full screen and takes back
// the last point. Accepting the event keeps it from going on to the parent widget, while other
// keys take Qt's usual way.
void TIMapShowForm::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        LeaveFullScreen();
        CancelLastPoint();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The object and path switches are read at each call, so a change counts from the next hint on.
// ShowZones is not passed along.
QString TIMapShowForm::MapHintText(int px, int py, TColor &color) {
    return hintText_->At(px, py, ShowObjects, ShowTracks, color);
}

// ---- addresses

std::optional<QString> TIMapShowForm::AddressTextNow(const QString &pattern, bool fallBack, double lat, double lon) {
    return address_->TextNow(pattern, fallBack, lat, lon);
}

// The online answer is awaited with the event loop running, so the window
// goes on (live frames, painting) while a report asks for its places.
QString TIMapShowForm::GetAddressText(const QString &pattern, bool fallBack, double lat, double lon) {
    // Asks through the virtual AddressTextNow, so an override also serves the waiting form. The
    // lambda holds its arguments by reference, which is sound only while this call lasts. Other
    // events run during the wait and may change the window's records, so callers should not keep
    // iterators or pointers into them across it.
    return address_->Await([&] { return AddressTextNow(pattern, fallBack, lat, lon); }, lat, lon);
}

QString TIMapShowForm::CachedAddress(double lat, double lon) { return address_->Cached(lat, lon); }

TGeocoderSettings TIMapShowForm::CurrentGeocoderOptions() const { return address_->Options(); }

void TIMapShowForm::ActionAddressExecute(QObject *) { addressCommand_->Run(); }

QString TIMapShowForm::TownText() const { return TownEdit->text(); }

// Gives 0 until InitMap has made the map control.
int TIMapShowForm::SearchProviderId() const { return MapWindow ? MapWindow->Tiles().ProviderId() : 0; }

// The marker's fields are filled before it is shown and the redraw comes last, so the picture has
// the new place, its texts and the moved view together. A second place replaces the first and
// restarts the time: marked at 0 and again at 7 seconds, the marker goes at 17.
void TIMapShowForm::MarkPlace(double lat, double lon, const QString &name, const QString &label) {
    Marker.X = lon;
    Marker.Y = lat;
    Marker.Name = name;
    Marker.Text2 = label;
    StartMarkTimer();
    ViewSelected(lat, lon);
    RedrawMap();
}

// ---- path exports

bool TIMapShowForm::SaveTrackAsPolishMap(const QString &fileName, const QString &caption, quint32 key) {
    return export_->SaveAsPolishMap(fileName, caption, key);
}

bool TIMapShowForm::SaveTrackAsGPX(const QString &fileName, const QString &caption, quint32 key) {
    return export_->SaveAsGpx(fileName, caption, key);
}

// KML is the one export that also takes a period text; like the others it names the path by its
// key in Tracks.
bool TIMapShowForm::SaveTrackAsKML(const QString &fileName, const QString &caption, quint32 key,
                                   const QString &period) {
    return export_->SaveAsKml(fileName, caption, key, period);
}

bool TIMapShowForm::SaveTrackAsSQL(const QString &fileName, const QString &caption, quint32 key) {
    return export_->SaveAsSql(fileName, caption, key);
}
