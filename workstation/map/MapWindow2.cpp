/*
 * Builds the map window and ties its parts together: the constructor creates collaborators for
 * view, sources, settings, pointer modes, geofences, addresses and commands, and hands them the
 * window's own fields to work on. The map control comes later, through InitMap with kind 2, which
 * configures it, opens a tile cache, builds the projector and connects the control's callbacks to
 * the window. Until then MapWindow and Projector are null, so code that uses them has to check.
 * View options are loaded on the first show, and the texts are set again whenever the language
 * changes. The destructor takes things apart in a fixed order, with whatever uses the control
 * going before the control itself.
 */
#include "workstation/map/MapWindow2.h"

#include "platform/folders/DataFolders.h"
#include "platform/http/SwinHttp.h"
#include "platform/mapcontrol/GlobalSettings.h"
#include "platform/mapcontrol/MapLayers.h"
#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/MessageBoxMessenger.h"
#include "workstation/core/Projector.h"
#include "workstation/core/VehiclePictures.h"
#include "workstation/core/WorkstationErrors.h"
#include "workstation/map/addresses/BrowserAgent.h"
#include "workstation/map/view/CursorTable.h"
#include "workstation/map/addresses/GeocoderRequests.h"
#include "workstation/map/MapAddressCommand.h"
#include "workstation/map/overlay/MapHint.h"
#include "workstation/map/overlay/MapHintText.h"
#include "workstation/map/view/MapPointerModes.h"
#include "workstation/map/view/MapSources.h"
#include "workstation/map/view/MapViewSettings.h"
#include "workstation/map/MapWindowActions.h"
#include "workstation/map/addresses/MapWindowAddress.h"
#include "workstation/map/exports/MapWindowExport.h"
#include "workstation/map/view/MapWindowView.h"
#include "workstation/map/overlay/MapOverlay.h"
#include "workstation/map/view/MapPixels.h"
#include "workstation/map/overlay/MapPictures.h"
#include "workstation/map/view/MapTilePreload.h"
#include "workstation/map/overlay/OverlayCanvas.h"
#include "workstation/map/addresses/ReverseGeocoder.h"
#include "workstation/map/overlay/SimObjUnit.h"
#include "workstation/map/geofences/ZoneCtrlPoints.h"
#include "workstation/map/geofences/ZoneMapEditing.h"
#include "workstation/map/geofences/ZoneMapView.h"
#include "workstation/map/geofences/ZonePropUnit.h"
#include "workstation/map/geofences/ZoneStore.h"
#include "workstation/map/geofences/ZonesListUnit.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The map's geographic system, and the destination the map starts from
// before it asks the control for its own (PROJ refuses the trailing " )").
const QString GeographicDefinition = QStringLiteral("+proj=longlat +ellps=WGS84 +datum=WGS84 +no_defs");
const QString FirstDestination =
    QStringLiteral("+proj=merc +lon_0=0 +k=1.000000 +x_0=0 +y_0=0 +a=6371000 +b=6371000 +units=m +no_defs )");

// The owner becomes the QObject parent and so deletes the action. No text is set here: Retranslate
// supplies it, so an action added through this helper also needs a line there.
QAction *NewAction(QWidget *owner, const char *objectName, bool checkable) {
    auto *action = new QAction(owner);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setCheckable(checkable);
    return action;
}

} // namespace

// The window's view as the geofence parts see it.
class TMapZoneView final : public TZoneMapView {
public:
    // Keeps only a reference. The form owns this view through zoneView_, so the view must not be
    // handed to anything that outlives the form.
    explicit TMapZoneView(TIMapShowForm &form) : form_(form) {}

    void UpdateZoneScreenPoints(TZone &zone) override { form_.UpdateZoneScreenPoints(zone); }
    void RedrawMap() override { form_.RedrawMap(); }
    void ViewSelected(double lat, double lon) override { form_.ViewSelected(lat, lon); }
    // Watch the argument order: the pixel and click calls give longitude before latitude, while
    // ViewSelected takes latitude first. All are plain doubles, so a swap compiles without a word.
    bool PixelToLatLon(double x, double y, double &lon, double &lat) const override {
        return form_.PixelToLatLon(x, y, lon, lat);
    }
    bool ClickedPointLatLon(double &lon, double &lat) const override { return form_.ClickedPointLatLon(lon, lat); }
    // Takes the extents in the map's own projected units and converts two opposite corners in
    // place, west with south and east with north. An answer of 0 from Inverse counts as success.
    // On false the outputs must not be used: they may be untouched, still projected, or half
    // converted, since the second corner is skipped when the first one fails.
    bool ViewCornersRadians(double &west, double &south, double &east, double &north) const override {
        if (form_.MapKind != 2 || !form_.MapWindow || !form_.Projector)
            return false;
        const TExtents view = form_.GetViewExtents();
        west = view.xMin, south = view.yMin, east = view.xMax, north = view.yMax;
        double z = 0;
        return form_.Projector->Inverse(west, south, z) == 0 && form_.Projector->Inverse(east, north, z) == 0;
    }
    QWidget *MapControl() const override { return form_.MapWindow; }
    // Gives the control's place in the window's coordinates. Before InitMap has made a control,
    // the area is taken to begin at the lower edge of sPanel1.
    QRect MapArea() const override {
        return form_.MapWindow ? form_.MapWindow->geometry()
                               : QRect(0, form_.sPanel1->height(), form_.width(), form_.height());
    }

private:
    TIMapShowForm &form_;
};

// C++ initialises members in the order of their declaration in the class, not in the order written
// here. zoneStore_, zoneEditing_, overlay_ and layers_ are dereferenced by later initialisers such
// as Zones, EditedZone, EventLabelCounter and LocalLayerList, so they have to be declared before
// those; sPanel1 likewise has to come before the widgets created inside it. Moving a declaration
// in the header can therefore break this list.
TIMapShowForm::TIMapShowForm(QWidget *owner, QMenu *, int)
    : QWidget(owner), pixels_(std::make_unique<TMapPixels>(MapWindow, Projector, MapKind)),
      overlay_(std::make_unique<TMapOverlay>(*pixels_, static_cast<IZoneLayerSource &>(*this),
                                             TOverlayContents{Objects, UserObjects, Tracks, Marker, RulerPoints,
                                                              VehicklesImage, POIs, CPTypesImageList})),
      layers_(std::make_unique<TMapLocalLayers>(MapWindow, Messenger)),
      zoneView_(std::make_unique<TMapZoneView>(*this)), zoneStore_(std::make_unique<TZoneStore>(*zoneView_)),
      zoneEditing_(std::make_unique<TZoneMapEditing>(this, *zoneStore_, *zoneView_)), Zones(zoneStore_->Zones()),
      EditedZone(zoneEditing_->EditedZone), CtrlPointPacks(zoneEditing_->CtrlPointPacks),
      CtrlPointPackCount(zoneEditing_->CtrlPointPackCount), EventLabelCounter(overlay_->Paths().LabelCounter),
      LastEventLabelRect(overlay_->Paths().LastLabelRect), ShowGeofences(zoneEditing_->ShowGeofences),
      OnZonesChanged(zoneEditing_->OnZonesChanged), OnZoneAdded(zoneEditing_->OnZoneAdded),
      RunZoneDialog(zoneEditing_->RunZoneDialog), Messenger(nullptr),
      AsyncClient(nullptr), SyncClient(nullptr), sPanel1(new QWidget(this)), ToolBar1(new QToolBar(sPanel1)),
      TownEdit(new QLineEdit(sPanel1)), FindEdit(new QLineEdit(sPanel1)), FindButton(new QPushButton(sPanel1)),
      HelpPanel(zoneEditing_->HelpPanel), Timer1(new QTimer(this)),
      ActionSelect(NewAction(this, "ActionSelect", false)),
      ActionShowTail(NewAction(this, "ActionShowTail", true)),
      ActionShowZones(NewAction(this, "ActionShowZones", true)),
      ActionShowVector(NewAction(this, "ActionShowVector", true)),
      ActionShowIcons(NewAction(this, "ActionShowIcons", true)),
      ActionMapSourceCache(NewAction(this, "ActionMapSourceCache", true)),
      ActionMapSourceInternet(NewAction(this, "ActionMapSourceInternet", true)),
      ActionMapSourceBoth(NewAction(this, "ActionMapSourceBoth", true)),
      ActionInertiaOnPanning(NewAction(this, "ActionInertiaOnPanning", true)),
      ActionZoomAnimation(NewAction(this, "ActionZoomAnimation", true)),
      ActionShowZoomBar(NewAction(this, "ActionShowZoomBar", true)),
      ActionScalebarVisible(NewAction(this, "ActionScalebarVisible", true)),
      ActionStartHTTPLog(NewAction(this, "ActionStartHTTPLog", false)),
      ActionStopHTTPLog(NewAction(this, "ActionStopHTTPLog", false)),
      ActionSaveMapPicture(NewAction(this, "ActionSaveMapPicture", false)),
      ActionCurZoomIn(NewAction(this, "ActionCurZoomIn", false)),
      ActionCurZoomOut(NewAction(this, "ActionCurZoomOut", false)),
      ActionAddCircleZone(zoneEditing_->ActionAddCircleZone), ActionAddPolygonZone(zoneEditing_->ActionAddPolygonZone),
      ActionAddUserPointAtCursor(zoneEditing_->ActionAddUserPointAtCursor),
      ActionShowCPoints(zoneEditing_->ActionShowCPoints), PopupMenu1(new QMenu(this)), LocalLayerList(layers_->List),
      ownMessenger_(std::make_unique<TMessageBoxMessenger>()) {
    // Messenger is a plain pointer to the object that ownMessenger_ owns, so it must never be
    // deleted. It is set before the collaborators created further down receive it.
    Messenger = ownMessenger_.get();
    VehicklesImage = VehiclePictures::Standard();
    POIs = MapPictures::EventIcons();
    CPTypesImageList = MapPictures::ZoneIcons();
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MapPopupMenu = PopupMenu1;
    const DataFolders folders = FindDataFolders();
    // The order is the order of preference: ChooseTileCacheFile tries the program's folder, then
    // the user's, then the common one. SetUpTiles names the last entry in its failure message.
    TileCacheFolders = {ProgramFolder(), folders.user, folders.common};
    setObjectName(QStringLiteral("MapWindow2"));
    sPanel1->setObjectName(QStringLiteral("sPanel1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    TownEdit->setObjectName(QStringLiteral("TownEdit"));
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindButton->setObjectName(QStringLiteral("FindButton"));
    auto *bar = new QHBoxLayout(sPanel1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(ToolBar1);
    bar->addWidget(TownEdit);
    bar->addWidget(FindEdit, 1);
    bar->addWidget(FindButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The panel has to be item 0 and the stretch item 1 of this layout, because InitMap removes
    // item 1 by its number and puts the map control there. A widget inserted between them would be
    // taken out instead of the stretch.
    layout->addWidget(sPanel1);
    layout->addStretch(1); // the map control takes this place
    Timer1->setInterval(10000);
    Timer1->setTimerType(Qt::PreciseTimer); // a second mark restarts the full ten seconds
    // The handler is copied before the call, so it may replace or clear timer1Handler_ while it
    // runs without destroying the function being executed. An empty handler makes the tick do
    // nothing.
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (const std::function<void()> handler = timer1Handler_)
            handler();
    });
    // The order of creation from here on matters: settings_ is given *sources_, addressCommand_ is
    // given *pointer_ and *address_, and CreateCommands later passes on *pointer_, *settings_ and
    // *addressCommand_. Each must exist before it is dereferenced.
    view_ = std::make_unique<TMapWindowView>(*pixels_, MapWindow, Messenger);
    sources_ = std::make_unique<TMapSources>(this, MapWindow, Messenger, *layers_, MapSourceMode,
                                             TMapSources::TModeActions{ActionMapSourceCache, ActionMapSourceInternet,
                                                                       ActionMapSourceBoth});
    settings_ = std::make_unique<TMapViewSettings>(
        MapWindow, Projector, Messenger, *sources_, *layers_,
        TViewSettingsState{ShowTail, ShowZones, ShowVectors, ShowGeofences, ShowEventIcons, MapSourceMode,
                           MapBitOptions, DefaultBorders, DefaultBordersProj, VehicklesImage, TownEdit},
        [this] { RedrawMap(); });
    pointer_ = std::make_unique<TMapPointerModes>(
        *pixels_, MapWindow, Messenger, TPointerState{MapMode, RulerPoints, PressX, PressY, MapPopupMenu, PopupMenu1},
        [this] { RedrawMap(); }, OnZonesChanged);
    hintText_ = std::make_unique<TMapHintText>(*pixels_, Objects, Tracks);
    address_ = std::make_unique<TMapWindowAddress>(Zones, AddressCache, ReverseGeocoder, SyncClient, GeocoderOptions);
    // The first callback reads AddressFormat when it is called, so a format changed later is used
    // without building the command again.
    addressCommand_ = new TMapAddressCommand(
        *this, *pointer_, Marker, *address_, ReverseGeocoder, AsyncClient,
        [this](double lat, double lon) { return AddressTextNow(AddressFormat, false, lat, lon); }, [this] {
            StartMarkTimer();
            RedrawMap();
        });
    export_ = std::make_unique<TMapWindowExport>(Tracks, Messenger);
    connect(ActionSaveMapPicture, &QAction::triggered, this, [this] { view_->SaveMapPictureAs(this); });
    // Zooming in stops at the highest zoom of the current tiles: with a maximum of 18, zoom 17
    // goes to 18 and a further trigger does nothing. The null check covers triggers that arrive
    // before InitMap has made the control.
    connect(ActionCurZoomIn, &QAction::triggered, this, [this] {
        if (MapWindow && MapWindow->CurrentZoom() < MapWindow->Tiles().MaxZoom())
            ZoomBy(1);
    });
    connect(ActionCurZoomOut, &QAction::triggered, this, [this] { ZoomBy(-1); });

    CursorTable::LoadMapCursors();
    OpenErrorLog();
    // FormCreate has to follow CreateCommands: its Retranslate call passes over actions_ while
    // that is null, and the commands would then miss this round of texts.
    WireZoneEditing();
    CreateCommands();
    FormCreate();
}

TIMapShowForm::~TIMapShowForm() {
    // Their pre-load threads use the map control, so they go first.
    qDeleteAll(findChildren<TMapLoadPrgForm *>(Qt::FindDirectChildrenOnly));
    // The hint was built with the map control and calls back into MapHintText, so it goes while
    // both the control and the window's data still exist.
    hint_.reset();
    MapMode = 0;
    // The end iterator stands for no zone being edited, the same value FormCreate sets.
    EditedZone = Zones.end();
    layers_->Remove();
    if (MapWindow) {
        // These callbacks capture the window. They are cleared first so that hiding and deleting
        // the control cannot call into a window that is partly taken apart.
        MapWindow->OnExtentsChanged = nullptr;
        MapWindow->OnDrawBackBuffer = nullptr;
        MapWindow->OnMouseDown = nullptr;
        MapWindow->OnMouseMove = nullptr;
        // SimObject was constructed on the control, so it is deleted before it.
        delete SimObject;
        SimObject = nullptr;
        MapWindow->hide();
    }
    // No null check is needed: a destructor runs only after the constructor has completed, and
    // that creates both clients through FormCreate. The callbacks are dropped before the clients
    // are deleted, so a request ending now does not report to the window.
    AsyncClient->OnWorkEnd = nullptr;
    SyncClient->OnWorkEnd = nullptr;
    // The control is a child widget, and Qt would delete it only in the QWidget destructor, after
    // this class's members are gone. Deleting it here keeps the projector and the collaborators
    // alive until it has finished.
    delete MapWindow;
    // The collaborators are destroyed after this body ends, and code such as TMapZoneView::MapArea
    // tests this pointer, so it must not be left dangling.
    MapWindow = nullptr;
    Projector.reset();
    delete AsyncClient;
    delete SyncClient;
    errorLog_.close();
}

// The error log of the map's components: made empty at every start and held
// open while the window lives.
void TIMapShowForm::OpenErrorLog() {
    const QString folder = FindDataFolders().user + QStringLiteral("/Errors");
    // Without the folder the log stays closed and the window carries on; logging is not a
    // condition for showing the map.
    if (!ForceDirectories(folder))
        return;
    errorLog_.setFileName(folder + QStringLiteral("/WmapErr.log"));
    errorLog_.open(QIODevice::ReadWrite | QIODevice::Truncate);
}

// Sets the state that does not depend on the map control, which does not exist yet. The marker
// starts hidden and no zone is under edit.
void TIMapShowForm::FormCreate() {
    Retranslate();
    Marker = TSMovePoint();
    Marker.LabelColor = 0x00FFFF;
    Marker.LabelTextColor = 0;
    Marker.Shown = false;
    CreateHttpClients();
    EditedZone = Zones.end();
    hint_ = std::make_unique<TMapHint>(MapWindow, MapMode,
                                       [this](int px, int py, TColor &color) { return MapHintText(px, py, color); });
}

// Creates two clients that differ only in InThread: AsyncClient does its work in a thread,
// SyncClient in the caller's. Both are plain pointers without a parent, so the destructor deletes
// them.
void TIMapShowForm::CreateHttpClients() {
    // No Accept-Encoding line: the HTTP layer asks for compression itself and
    // decodes what it asked for, so the readers get plain text.
    const QStringList headers{QStringLiteral("Accept-Language: ru-ru,ru;q=0.8,en-us;q=0.5,en;q=0.3"),
                              QStringLiteral("Accept-Charset: windows-1251,utf-8;q=0.7,*;q=0.7"),
                              QStringLiteral("User-Agent: ") + BrowserAgent()};
    ReverseGeocoder = new TReverseGeocoder(this);
    AsyncClient = new TSwinHttp;
    AsyncClient->InThread = true;
    SyncClient = new TSwinHttp;
    SyncClient->InThread = false;
    for (TSwinHttp *client : {AsyncClient, SyncClient}) {
        client->Silent = false;
        client->RequestHeaders = headers;
        // The agent is given twice, as a header line and as the client's own property. Both come
        // from BrowserAgent, so they agree; change them together.
        client->Agent = BrowserAgent();
        // Limits how much of an answer either client accepts, using the limit the geocoder
        // requests define.
        client->MaxBodyBytes = GeocoderRequests::AnswerLimitBytes;
    }
}

// Only kind 2 uses the map control; for another kind the number is stored and nothing else
// happens. Calling it again with 2 keeps the existing control but configures it afresh, chooses
// the cache file again and replaces SimObject and the projector. CreateProjector may throw
// EWorkstationError, and the steps after it, the callbacks and the starting mode, are then not
// carried out.
void TIMapShowForm::InitMap(int kind) {
    MapKind = kind;
    if (kind != 2)
        return;
    if (!MapWindow) {
        MapWindow = new TMapWinMap(this);
        MapWindow->setObjectName(QStringLiteral("MapWindow"));
        // takeAt only detaches the item and leaves its deletion to the caller. Item 1 is the
        // stretch that the constructor placed under the panel.
        delete layout()->takeAt(1); // the map control takes the stretch's place
        static_cast<QBoxLayout *>(layout())->addWidget(MapWindow, 1);
        // Called only when the control is new: CreateCommands ran in the constructor, before there
        // was a control to watch.
        actions_->WatchControl();
    }
    // Has to come before CreateProjector, which reads back from the control the projection that is
    // chosen here.
    ConfigureMapControl();
    SetUpTiles();
    // On a repeated call this removes the previous object; on the first one the pointer is null
    // and delete does nothing.
    delete SimObject;
    SimObject = new TSimObject(MapWindow);
    SimObject->MoveTo(-100, -100, 0);
    CreateProjector();
    MapWindow->OnDrawBackBuffer = [this](QPainter &painter) { MapWindowDrawBackBuffer(painter); };
    WatchExtents();
    // The last two arguments are references, so MapWindowProjectionMismatch answers the control by
    // writing its decision into them.
    MapWindow->Layers().OnProjectionMismatch = [this](int handle, bool &cancel, bool &reproject) {
        MapWindowProjectionMismatch(MapWindow, handle, cancel, reproject);
    };
    MapWindow->OnMouseDown = [this](int button, int shift, int x, int y) { MapWindowMouseDown(button, shift, x, y); };
    // The map starts in the moving mode with its own cursor.
    MapMode = 0;
    MapWindow->SetCursorMode(TMapWinMap::cmPan);
    MapWindow->SetUDCursorHandle(CursorTable::Get(CursorTable::MoveCursor));
    MapWindow->SetMapCursor(TMapWinMap::crsrUserDefined);
    MapWindow->SetSendMouseMove(true);
    MapWindow->setMouseTracking(true); // the hints follow the pointer without a button held
    MapWindow->SetSendMouseDown(true);
    MapWindow->SetSendMouseUp(true);
    MapWindow->SetUseSeamlessPan(true);
    UpdateActions();
}

void TIMapShowForm::WatchExtents() {
    MapWindow->OnExtentsChanged = [this] {
        MapWindowExtentsChanged();
        ScheduleActionUpdate();
    };
}

void TIMapShowForm::ConfigureMapControl() {
    MapWindow->SetZoomBehavior(1);
    MapWindow->SetShowCoordinates(0);
    MapWindow->SetTrapRMouseDown(true);
    MapWindow->SetProjection(2);
    MapWindow->SetScalebarUnits(0);
    MapWindow->SetZoomBarVerbosity(0);
    MapWindow->SetZoomBoxStyle(1);

    // The settings belong to the map component as a whole and not to this object, which is why a
    // local one is enough here and in SetUnitTexts.
    TMapGlobalSettings settings;
    // The keys are read at this moment, so ServiceKeys has to be filled before InitMap is called
    // with kind 2. A key changed afterwards is picked up here only by another such call.
    settings.SetBingApiKey(ServiceKeys.Bing);
    settings.SetHereMapsApiKey(ServiceKeys.HereAppId, ServiceKeys.HereAppCode);
    settings.SetReprojectLayersOnAdding(true);
    SetUnitTexts();
    MapWindow->setToolTip(tr("Map"));
}

// The measuring's and the scale bar's unit words, in the language shown.
void TIMapShowForm::SetUnitTexts() {
    TMapGlobalSettings settings;
    settings.SetLocalizedString(TMapGlobalSettings::Hectares, tr("гект"));
    settings.SetLocalizedString(TMapGlobalSettings::Metres, tr("m"));
    settings.SetLocalizedString(TMapGlobalSettings::Kilometres, tr("km"));
    settings.SetLocalizedString(TMapGlobalSettings::SquareKilometres, tr("sq. km"));
    settings.SetLocalizedString(TMapGlobalSettings::SquareMetres, tr("sq. m"));
    settings.SetLocalizedString(TMapGlobalSettings::Miles, tr("Miles"));
    settings.SetLocalizedString(TMapGlobalSettings::Feet, tr("Feet"));
    settings.SetLocalizedString(TMapGlobalSettings::LatitudeText, tr("Latitude"));
    settings.SetLocalizedString(TMapGlobalSettings::LongitudeText, tr("Longitude"));
}

void TIMapShowForm::SetUpTiles() {
    TMapTiles &tiles = MapWindow->Tiles();
    // The callback both tries a path and leaves the tiles pointed at it, so the search ends with
    // the chosen file already in use.
    const QString file = ChooseTileCacheFile(
        TileCacheFolders, [&tiles](const QString &path) { return tiles.SetDiskCacheFilename(path); });
    // An empty result means that no folder gave a usable file. The second test keeps an empty
    // folder list from raising the message and also guards last(), which must not be called on an
    // empty list. With three folders that all fail, the user sees one message, naming the third.
    if (file.isEmpty() && !TileCacheFolders.isEmpty())
        Messenger->ShowMessage(tr("Could not create the map cache file: '%1'! Disk caching is off.")
                                   .arg(QDir::toNativeSeparators(
                                       QDir(TileCacheFolders.last()).filePath(QStringLiteral("mwtiles.db3")))));
    tiles.SetCacheSize(TMapTiles::tctRamCache, 150);
    tiles.SetCacheSize(TMapTiles::tctDiskCache, 1024);
    tiles.AutodetectProxy();
}

// Leaves Projector either aimed at the control's current projection or null, never at the starting
// destination. The old projector is dropped first, so an exception on the way cannot leave one
// that belongs to an earlier projection.
void TIMapShowForm::CreateProjector() {
    // Pixel positions held by the overlay were worked out with the projector that is about to go.
    overlay_->ForgetPixels();
    Projector.reset();
    try {
        // This destination is provisional and is replaced below by the control's own. If it is
        // refused, the projector is built with an empty one instead, so a refusal here alone does
        // not stop the map from opening.
        Projector = std::make_unique<TProjector>(GeographicDefinition, FirstDestination);
    } catch (const std::exception &) {
        Projector = std::make_unique<TProjector>(GeographicDefinition, QString());
    }
    try {
        Projector->SetDestination(MapWindow->GeoProjection().ExportToProj4());
    } catch (const std::exception &) {
        // Without this reset, callers that only test Projector for null, such as
        // ViewCornersRadians, would go on converting with the wrong destination.
        Projector.reset();
        throw EWorkstationError(tr("The map's projection cannot be set: %1")
                                    .arg(MapWindow->GeoProjection().ExportToProj4()));
    }
}

// Returns the first path that opens and is then found on disk, or an empty string if there is
// none. If the first folder refuses, the second opens and the file is there, the second path is
// returned and the third folder is never tried.
QString TIMapShowForm::ChooseTileCacheFile(const QStringList &folders,
                                           const std::function<bool(const QString &)> &open) {
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(QStringLiteral("mwtiles.db3"));
        // The order of the two tests matters: opening may be what creates the file, so its
        // existence is checked afterwards. An open that reports success but leaves no file counts
        // as a failure, and the search moves on.
        if (open(path) && QFileInfo::exists(path))
            return path;
    }
    return QString();
}

// Loads the view options once in the window's life. Hiding and showing the window again keeps what
// the user has changed since.
void TIMapShowForm::FormShow() {
    if (shownOnce_)
        return;
    // Set before loading, so a show event raised while the options are being applied does not load
    // them a second time.
    shownOnce_ = true;
    LoadViewOptions();
}

void TIMapShowForm::showEvent(QShowEvent *event) {
    FormShow();
    QWidget::showEvent(event);
}

// An unset OnCloseQuery counts as consent. If it refuses, the event is ignored, the window stays
// open and the current mode is kept; otherwise the mode goes back to 0, the moving mode, before
// the window closes.
void TIMapShowForm::closeEvent(QCloseEvent *event) {
    if (OnCloseQuery && !OnCloseQuery()) {
        event->ignore();
        return;
    }
    MapMode = 0;
    QWidget::closeEvent(event); // hides the window
}

void TIMapShowForm::changeEvent(QEvent *event) {
    // Qt sends this event when a translator is installed or removed, so texts change while the
    // window is open.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

// Runs first from FormCreate, when there is no map control, and later on each language change. The
// null checks let it be called at any stage of construction once the zone editing exists; InitMap
// sets the control's own texts when it creates it.
void TIMapShowForm::Retranslate() {
    FindButton->setText(tr("Find"));
    if (MapWindow) {
        MapWindow->setToolTip(tr("Map"));
        SetUnitTexts();
    }
    ActionSelect->setText(tr("Select"));
    ActionShowTail->setText(tr("Movement trail"));
    ActionShowZones->setText(tr("Show zones"));
    ActionShowVector->setText(tr("Vector of movement"));
    ActionShowIcons->setText(tr("Icons of events"));
    ActionMapSourceCache->setText(tr("Map from the cache"));
    ActionMapSourceInternet->setText(tr("Map from the Internet"));
    ActionMapSourceBoth->setText(tr("Map from the cache and the Internet"));
    ActionInertiaOnPanning->setText(tr("Inertia on panning"));
    ActionZoomAnimation->setText(tr("Animation on zoom"));
    ActionShowZoomBar->setText(tr("Zoom bar"));
    ActionScalebarVisible->setText(tr("Scale bar"));
    ActionStartHTTPLog->setText(tr("Start logging of requests"));
    ActionStopHTTPLog->setText(tr("Stop logging of requests"));
    ActionSaveMapPicture->setText(tr("to raster image (BMP)..."));
    ActionSaveMapPicture->setToolTip(tr("Save to raster image"));
    ActionCurZoomIn->setText(tr("Zoom"));
    ActionCurZoomOut->setText(tr("Unzoom"));
    zoneEditing_->Retranslate();
    if (actions_)
        actions_->Retranslate();
    if (sources_)
        sources_->RetranslateMapsMenu();
}

// Only stores the flag, as does SetTracksLayerVisible. Neither asks for a redraw, so a caller that
// wants the change seen at once has to request one.
void TIMapShowForm::SetObjectsLayerVisible(bool show) { ShowObjects = show; }

void TIMapShowForm::SetTracksLayerVisible(bool show) { ShowTracks = show; }

// A path is shown by its container's own flag; the map keeps no layer per
// path, so there is nothing else to switch.
void TIMapShowForm::SetTrackLayerVisible(quint32, bool) {}

void TIMapShowForm::ClearZones() { zoneStore_->Clear(); }

void TIMapShowForm::ReadyCPList(QObject *) { zoneStore_->ReadyCPList(); }

void TIMapShowForm::WireZoneEditing() {
    TZoneMapEditing &editing = *zoneEditing_;
    // The editor holds an iterator into the store's zone list, and emptying the list would
    // invalidate it. This hook makes the editor let go when the store clears.
    zoneStore_->OnClearing = [&editing] { editing.Release(); };
    // The pointer is looked up at each call, so the editor follows a messenger that is replaced
    // later. Messenger must not be null when this runs.
    editing.Messenger = [this]() -> TMessenger & { return *Messenger; };
    editing.SetupLookup = [this](TZonePropForm &dialog) { SetupZoneDialog(dialog); };
    // ZonesListWindow may be unset or may answer null when there is no list; both cases give a
    // null action.
    editing.ListDeleteAction = [this]() -> QAction * {
        TZonesListForm *list = ZonesListWindow ? ZonesListWindow() : nullptr;
        return list ? list->ActionDelZone : nullptr;
    };
}

// Bundles what the zones list needs from the window. Options are passed as functions, so the list
// reads the values in force when it asks, not those at the time of this call. The links refer to
// the window's own members and must not be used after it is gone.
TZonesListLinks TIMapShowForm::ZonesListLinks() {
    TParkingSources parkings;
    parkings.Objects = &Objects;
    parkings.UseHeight = [this] { return UseHeight; };
    parkings.Geocoder = [this] { return CurrentGeocoderOptions(); };
    parkings.Proxy = [this] { return AsyncClient ? AsyncClient->Proxy : THttpProxyOptions(); };
    return {*zoneStore_, *zoneEditing_, *zoneView_, Messenger, std::move(parkings)};
}

// Gives the zone dialog the same lookup address and timeout that the window uses, taken from one
// snapshot of the options. The rest of the lookup setup comes from AsyncClient and is left out
// while there is none.
void TIMapShowForm::SetupZoneDialog(TZonePropForm &dialog) const {
    const TGeocoderSettings geocoder = CurrentGeocoderOptions();
    dialog.PublicNominatimUrl = geocoder.PublicNominatimUrl;
    dialog.Http->TimeoutMs = geocoder.TimeoutMs;
    if (AsyncClient)
        dialog.SetupLookup(*AsyncClient);
}

void TIMapShowForm::AddZoneOnMap(bool atCursor, int type) { zoneEditing_->AddZoneOnMap(atCursor, type); }
// The iterators passed to these forwarding calls have to come from Zones, the list that the store
// and the editor share.
void TIMapShowForm::BeginZoneEdit(TZonesList::iterator zone) { zoneEditing_->BeginZoneEdit(zone); }
void TIMapShowForm::LayOutCtrlPoints(TZonesList::iterator zone) { zoneEditing_->LayOutCtrlPoints(zone); }
void TIMapShowForm::PlaceCtrlPoints(TZonesList::iterator zone) { zoneEditing_->PlaceCtrlPoints(zone); }
void TIMapShowForm::HideCtrlPoints() { zoneEditing_->HideCtrlPoints(); }
void TIMapShowForm::ShowHelp(const QString &text) { zoneEditing_->ShowHelp(text); }
void TIMapShowForm::HideHelp() { zoneEditing_->HideHelp(); }
void TIMapShowForm::UpdateZoneActions() { zoneEditing_->UpdateZoneActions(); }

void TIMapShowForm::SetAddressBaseFolder(const QString &folder) { AddressCache.SetFolder(folder); }

// The commands' actions are the collaborator's; the window shows them under
// its own names.
void TIMapShowForm::CreateCommands() {
    // Runs after the constructor has made pointer_, settings_ and addressCommand_, which are
    // dereferenced here. MapWindow is still null at this point; InitMap calls WatchControl once
    // the control exists.
    actions_ = std::make_unique<TMapWindowActions>(
        TMapActionsWindow{*this, sPanel1, ToolBar1, PopupMenu1, TownEdit, FindEdit, FindButton, ActionSelect,
                          ActionCurZoomIn, ActionCurZoomOut, ActionSaveMapPicture, ActionAddUserPointAtCursor,
                          ActionShowTail, ActionShowZones, ActionShowVector, ActionShowIcons, ActionInertiaOnPanning,
                          ActionZoomAnimation, ActionShowZoomBar, ActionScalebarVisible},
        MapWindow, Messenger, MapPopupMenu,
        TMapActionsState{MapMode, RulerPoints, ShowTail, ShowZones, ShowVectors, ShowEventIcons, ExecDialog,
                         NewFetchThread, MapLoadProgress},
        TMapActionsTargets{*pointer_, *settings_, *addressCommand_, [this] { RedrawMap(); },
                           [this] { UpdateZoneActions(); }});
    TMapWindowActions &a = *actions_;
    // The pointers are copied once, so both names mean the same action and the collaborator stays
    // responsible for it. If a command's action were created anew later, the window's name for it
    // would have to be assigned again.
    ActionPan = a.Pan;
    ActionZoomIn = a.ZoomIn;
    ActionZoomOut = a.ZoomOut;
    ActionViewAll = a.ViewAll;
    ActionSaveBorderAsDefault = a.SaveBorderAsDefault;
    ActionFullScreen = a.FullScreen;
    ActionRuleMode = a.RuleMode;
    ActionMeasureArea = a.MeasureArea;
    ActionAddZoneMode = a.AddZoneMode;
    ActionRouteMode = a.RouteMode;
    ActionCancelLastRulePoint = a.CancelLastRulePoint;
    ActionEndOfDistanceMeasuring = a.EndOfDistanceMeasuring;
    ActionShowUserObjectList = a.ShowUserObjectList;
    ActionRenewMap = a.RenewMap;
    ActionEditMapList = a.EditMapList;
    ActionDeleteCach = a.DeleteCach;
    ActionAddress = a.Address;
    ActionAddRoute = a.AddRoute;
    B1 = a.B1;
    RulePopupMenu = a.RulePopupMenu;
}
