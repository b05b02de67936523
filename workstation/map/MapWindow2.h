#pragma once

#include "platform/mapcontrol/MapView.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"
#include "workstation/map/addresses/AddressSearchMap.h"
#include "workstation/map/addresses/Casher.h"
#include "workstation/map/addresses/GeocoderRequests.h"
#include "workstation/map/locallayers/LocalLayerMap.h"
#include "workstation/map/locallayers/MapLocalLayers.h"
#include "workstation/map/overlay/ZoneLayerSource.h"

#include <QFile>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>
#include <optional>

class QAction;
class QDialog;
class TFetchMapThread;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;
class TCustomIniFile;
class TMapWinMap;
class TMessenger;
class TOverlayCanvas;
class TProjector;
class TSimObject;
class TSmartBrush;
class TSmartPen;
class TSwinHttp;
class TReverseGeocoder;
class TMapHint;
class TCPDoublePack;
class TZonePropForm;
class TZonesListForm;
class TMapAddressCommand;
class TMapHintText;
class TMapOverlay;
class TMapPixels;
class TMapPointerModes;
class TMapSources;
class TMapViewSettings;
class TMapWindowActions;
class TMapWindowAddress;
class TMapWindowExport;
class TMapWindowView;
struct TOverlayLook;
class TZoneMapEditing;
struct TZonesListLinks;
class TZoneMapView;
class TZoneStore;

// The keys of the map services that the options hold; the main window sets
// them before InitMap.
struct TMapServiceKeys {
    QString Bing;
    QString HereAppId;
    QString HereAppCode;
};

// The map window: it hosts the map control and holds the geographic state of
// the workstation (live objects, paths, geofences, the marker), which other
// parts fill directly and then ask for a redraw. Every view operation does
// nothing until InitMap(2) has made the map control. Main thread only.
class TIMapShowForm : public QWidget, public ILocalLayerMap, public IAddressSearchMap, private IZoneLayerSource {
    Q_OBJECT
    Q_INTERFACES(ILocalLayerMap)

    // First: the public face below refers to their state.
    std::unique_ptr<TMapPixels> pixels_;
    std::unique_ptr<TMapOverlay> overlay_;
    std::unique_ptr<TMapLocalLayers> layers_;

    // The geofence parts, made before the names below that stand for their state.
    std::unique_ptr<TZoneMapView> zoneView_;
    std::unique_ptr<TZoneStore> zoneStore_;
    std::unique_ptr<TZoneMapEditing> zoneEditing_;

public:
    // The owner (the main window) docks the window; mapMenu is its "Map" item.
    TIMapShowForm(QWidget *owner, QMenu *mapMenu, int mode = 0);
    ~TIMapShowForm() override;

    // ---- the geographic state
    TSMovePointSet Objects;     // live records by object identifier
    TSMovePointSet UserObjects; // by the user-object list's identifiers
    TTrackSet Tracks;           // requested paths by path identifier
    TZonesList &Zones; // the geofence store's
    // The zone editor's (see ZoneMapEditing).
    TZonesList::iterator &EditedZone; // Zones.end(): none
    std::vector<std::unique_ptr<TCPDoublePack>> &CtrlPointPacks;
    int &CtrlPointPackCount;
    TSMovePoint Marker;    // the marked place of reports and address searches
    TSMovePoint PlayPoint; // the playback position of a path
    // The pictures of objects on the map (24 x 24); every picture index points into it.
    QList<QImage> VehicklesImage;
    QList<QImage> POIs;             // path event icons (17 x 17) by event kind
    QList<QImage> CPTypesImageList; // geofence pictures (16 x 16) by the zone's Icon
    // The points of the point-adding modes; the overlay joins them with a line.
    std::vector<TTrackPoint> RulerPoints;
    int &EventLabelCounter;   // where the next event label of a path goes
    QRect &LastEventLabelRect; // the box of the last event label drawn
    TSimObject *SimObject = nullptr; // the playback marker on the map control
    std::unique_ptr<TProjector> Projector; // degrees (as radians) <-> the map's metres
    // The view shown by view-all, in degrees (x longitude, y latitude) and
    // in the map's metres; none until stored.
    std::optional<TExtents> DefaultBorders;
    std::optional<TExtents> DefaultBordersProj;
    int MapSourceMode = 0; // 0 cache, 1 internet, 2 both
    // Bit 1 zoom bar, 2 scale bar, 4 zoom animation, 8 panning inertia.
    int MapBitOptions = 0;

    int MapKind = 0; // 2: the map control is in use
    int MapMode = 0; // the pointer mode
    quint64 SelectedObjectId = 0;
    bool ShowObjects = true;
    bool ShowTracks = true;
    bool ShowTail = true;
    bool ShowZones = true;
    bool ShowVectors = true;
    bool ShowEventIcons = true;
    bool &ShowGeofences; // the zone editor's
    bool UseHeight = false;
    bool HatchZones = true;
    int EventLabelZoom = 14;
    int EventTextZoom = 16;
    double PressX = 0;
    double PressY = 0;
    quint32 LastRedrawTick = 0; // milliseconds of the monotonic clock
    TMapServiceKeys ServiceKeys;
    TCacher AddressCache;      // the address tiles; off until SetAddressBaseFolder names a folder
    // The geocoding options, read at every request; none set: no request leaves.
    std::function<TGeocoderSettings()> GeocoderOptions;
    // The zone editor's: after a zone was added on the map, and then the second.
    std::function<void(QObject *sender)> &OnZonesChanged;
    std::function<void(QObject *sender)> &OnZoneAdded;
    // The main window's zones list window; none (or unset) while it does not
    // exist, and then dropped handles change nothing.
    std::function<TZonesListForm *()> ZonesListWindow;
    // Shows the zone properties dialog of a new zone; true for OK. Modal
    // unless set. The zone editor's.
    std::function<bool(TZonePropForm &dialog)> &RunZoneDialog;
    // Where the window's boxes go; message boxes unless the owner sets one.
    TMessenger *Messenger;

    // ---- components
    TMapWinMap *MapWindow = nullptr; // made by InitMap(2)
    TSwinHttp *AsyncClient;          // requests on its own thread
    TSwinHttp *SyncClient;           // requests in the calling thread
    TReverseGeocoder *ReverseGeocoder = nullptr; // the online reverse lookups, off this thread
    QWidget *sPanel1;
    QToolBar *ToolBar1;
    QLineEdit *TownEdit;
    QLineEdit *FindEdit;
    QPushButton *FindButton;
    QLabel *const HelpPanel; // the zone editor's
    QTimer *Timer1;
    QAction *ActionSelect;
    QAction *ActionShowTail;
    QAction *ActionShowZones;
    QAction *ActionShowVector;
    QAction *ActionShowIcons;
    QAction *ActionMapSourceCache;
    QAction *ActionMapSourceInternet;
    QAction *ActionMapSourceBoth;
    QAction *ActionInertiaOnPanning;
    QAction *ActionZoomAnimation;
    QAction *ActionShowZoomBar;
    QAction *ActionScalebarVisible;
    QAction *ActionStartHTTPLog;
    QAction *ActionStopHTTPLog;
    QAction *ActionSaveMapPicture;
    QAction *ActionCurZoomIn;  // one zoom level in
    QAction *ActionCurZoomOut; // one zoom level out
    // The zone editor's.
    QAction *const ActionAddCircleZone;
    QAction *const ActionAddPolygonZone;
    QAction *const ActionAddUserPointAtCursor;
    QAction *const ActionShowCPoints;
    // ---- the window's other commands (MapWindowActions.cpp)
    QAction *ActionPan = nullptr;
    QAction *ActionZoomIn = nullptr;
    QAction *ActionZoomOut = nullptr;
    QAction *ActionViewAll = nullptr;
    QAction *ActionSaveBorderAsDefault = nullptr;
    QAction *ActionFullScreen = nullptr;
    QAction *ActionRuleMode = nullptr;
    QAction *ActionMeasureArea = nullptr;
    QAction *ActionAddZoneMode = nullptr;
    QAction *ActionRouteMode = nullptr;
    QAction *ActionCancelLastRulePoint = nullptr;
    QAction *ActionEndOfDistanceMeasuring = nullptr;
    QAction *ActionShowUserObjectList = nullptr;
    QAction *ActionRenewMap = nullptr;
    QAction *ActionEditMapList = nullptr;
    QAction *ActionDeleteCach = nullptr;
    QAction *ActionAddress = nullptr;
    QAction *ActionAddRoute = nullptr;
    QAction *B1 = nullptr; // the projection's information (hidden)
    QMenu *RulePopupMenu = nullptr;
    QString AddressFormat; // the address template of the options
    // Asked before the window closes; false keeps it open.
    std::function<bool()> OnCloseQuery;
    QMenu *PopupMenu1;               // the map's popup menu (the map actions fill it)
    QMenu *MapPopupMenu = nullptr;   // the popup the control offers now: none while measuring

    bool MapControlExists() const { return MapWindow != nullptr; }

    // ---- the commands (MapWindowActions.cpp, MapFullScreen.cpp, MapTilePreload.cpp)
    // The update rules run shortly after each event that may change them.
    void ScheduleActionUpdate();
    void UpdateActions();
    void ActionFullScreenExecute();
    void LeaveFullScreen();
    bool IsFullScreen() const { return parentWidget() == nullptr; }
    void ActionAddressExecute(QObject *sender);
    void ActionRenewMapExecute();
    // Runs the catalogue editor; true when it stored the catalogue.
    bool ActionEditMapListExecute();
    // Runs the commands' modal dialogs; tests answer them instead.
    std::function<int(QDialog &dialog)> ExecDialog;
    // The pre-load's worker; a test puts its own in.
    std::function<TFetchMapThread *()> NewFetchThread;
    // The open pre-load progress window, if any.
    QPointer<QWidget> MapLoadProgress;

    // ---- lifetime
    void InitMap(int kind);
    void FormShow();
    void SetAddressBaseFolder(const QString &folder);
    void ClearZones();
    // ---- pointer modes (MapPointerModes)
    void SetMapMode(int mode);
    void SetMapCursor(int slot);
    void CancelLastPoint();
    // ---- zone editing on the map (handed to TZoneMapEditing)
    void AddZoneOnMap(bool atCursor, int type);
    void BeginZoneEdit(TZonesList::iterator zone);
    void LayOutCtrlPoints(TZonesList::iterator zone);
    void PlaceCtrlPoints(TZonesList::iterator zone);
    void HideCtrlPoints();
    void ShowHelp(const QString &text);
    void HideHelp();
    void UpdateZoneActions();
    // The geofence parts for the zones list window.
    TZonesListLinks ZonesListLinks();
    // The address lookup settings of a zone properties dialog.
    void SetupZoneDialog(TZonePropForm &dialog) const;
    // The zones list changed the zone map: the map shows it anew.
    void ReadyCPList(QObject *sender);
    // The last press on the map in degrees; false, outputs untouched, unless
    // the map is in use and the point converts.
    bool ClickedPointLatLon(double &lon, double &lat) const;
    void ShowDownloadStatistics();
    void MapWindowMouseDown(int button, int shift, int x, int y);
    // The main window starts Timer1 with this as its handler: a tick does nothing.
    void Timer1Timer() {}

    // ---- tile sources (MapSources.cpp)
    static QString CataloguePath();
    // Replaces the catalogue's items of the map menu; the other items stay.
    void BuildMapsMenu(QMenu *menu, int kind);
    void ChooseProvider(QAction *item);
    bool IsProviderOnline(int id) const;
    void SetMapSource(int mode);
    void SetTileProvider(int id);
    int TileProviderId() const;
    void SetZoomLevel(int level);
    int ZoomLevel() const; // 10 before the map control exists
    void DumpTileProviders(const QString &language, const QString &text = QString());
    void SetTilesProxy(bool detect, const QString &host, const QString &domain, const QString &password,
                       const QString &user, int port);
    void OpenMapFile(const QString &fileName);

    // ---- local layers (MapLocalLayers.cpp)
    // The layers of the last load of the local layers file; none before it.
    std::unique_ptr<TLocalLayerList> &LocalLayerList;
    static QString LocalLayersPath(); // beside the map catalogue
    // Replaces the local layers by those of the file; files that do not
    // open are told about and left out. Always 0.
    int LoadLocalLayers(const QString &path);
    // Opens the file, styles it from its section; -1 when it does not open.
    int AddLocalLayer(const TCustomIniFile &file, const QString &section, const QString &fileName);
    // Adds a visible layer: a shape file by its extension, anything else
    // through OGR; -1 when the file does not open.
    int OpenLayer(const QString &fileName, bool &isOgr);
    void MapWindowProjectionMismatch(QObject *sender, int handle, bool &cancel, bool &reproject);
    void ZoomToLocalLayer(int row, int rows) override;

    // ---- view settings, default borders, pictures (MapViewSettings.cpp)
    void LoadViewOptions();
    void SaveViewOptions();
    void ActionSaveBorderAsDefaultExecute();
    void ActionViewAllExecute();
    TExtents GetViewExtents() const; // all 0 without a map
    void SetViewExtents(double xMin, double yMin, double xMax, double yMax);
    // False (outputs untouched) when the pixel does not convert.
    bool PixelToLatLon(double x, double y, double &lon, double &lat) const;
    // The dispatcher's pictures file; its pictures replace the present ones.
    void SetCarImagesFile(const QString &fileName);
    void SetCarImages(const QList<QImage> &pictures);
    void LoadCarImages();

    // ---- the overlay (MapOverlay, ZoneDrawing, PathDrawing, ObjectDrawing)
    void MapWindowDrawBackBuffer(QPainter &painter);
    void UpdateZoneScreenPoints(TZone &zone);
    void MapWindowExtentsChanged();
    void MoveSimObject();
    void DrawObject(TOverlayCanvas &canvas, const TSMovePoint &object, TSmartBrush &brush, TSmartPen &pen);
    void DrawPathEvent(const TTrackContainer *path, const TInterestPoint &event, TSmartBrush &brush, TSmartPen &pen,
                       TOverlayCanvas &canvas);
    void DrawMarker(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush);

    // ---- hints (MapHint)
    // The hint for the pointer at map pixel (px, py) and its colour; empty
    // when nothing lies there.
    QString MapHintText(int px, int py, TColor &color);

    // ---- layer switches
    void SetObjectsLayerVisible(bool show);
    void SetTracksLayerVisible(bool show);
    void SetTrackLayerVisible(quint32 pathId, bool show);

    // ---- view operations
    void ViewSelected(double lat, double lon);
    void CenterOnPoint(double lat, double lon);
    void ViewSelectedArea(double size, double lat, double lon);
    void ZoomToBox(bool redrawOnly, float maxLat, float minLat, float maxLon, float minLon);
    void ViewAll();
    void SelectObject(quint64 objectId);
    void FollowObject(quint64 objectId);
    bool IsPointInView(double lat, double lon) const;
    void ZoomBy(int delta);
    virtual void RedrawMap();
    void PaintMapTo(QImage &bitmap);
    // False when the map is not in use or the file cannot be written.
    bool SaveMapPicture(const QString &fileName);
    // False (outputs untouched) for a point that does not project.
    bool LatLonToPixel(double lat, double lon, double &x, double &y) const;
    bool ObjectToPixel(TSMovePoint &object) const;
    bool ZonePointToPixel(const TZonePoint &point, QPoint &pixel) const;
    void StartMarkTimer();
    void HideMarker();

    // ---- the address of a point (MapWindowAddress.cpp)
    // The template filled with the zone, the address and the coordinates.
    // With fallBack an empty result becomes the coordinates, and the
    // crossing's distance is added. Nothing while the online services are
    // being asked (ReverseGeocoder's Arrived tells when to ask again).
    virtual std::optional<QString> AddressTextNow(const QString &pattern, bool fallBack, double lat, double lon);
    // The same, awaiting the online answer with the event loop running (at
    // most twice the services' time-out), for callers that need the text now.
    virtual QString GetAddressText(const QString &pattern, bool fallBack, double lat, double lon);
    QString CachedAddress(double lat, double lon);
    TGeocoderSettings CurrentGeocoderOptions() const;
    // ---- the find box's search (IAddressSearchMap)
    QLineEdit &FindBox() override { return *FindEdit; }
    QString TownText() const override;
    TGeocoderSettings SearchSettings() const override { return CurrentGeocoderOptions(); }
    int SearchProviderId() const override;
    void MarkPlace(double lat, double lon, const QString &name, const QString &label) override;
    void ClearPlace() override { HideMarker(); }
    TMessenger &SearchMessenger() override { return *Messenger; }

    // ---- geometry over the window's state (see MapGeometry)
    double Distance(float scale, double h1, double h2, double lat1, double lon1, double lat2, double lon2) const;
    QString FirstZoneNameAtPoint(float lat, float lon) const;
    // False, also before InitMap(2), when the point does not project.
    bool DegreesToProj(double &lon, double &lat) const;

    // ---- path export files of the path `key` of Tracks (see
    // TrackExportFormats); errors are shown after the beep. False when the
    // file was not written whole.
    bool SaveTrackAsPolishMap(const QString &fileName, const QString &caption, quint32 key);
    bool SaveTrackAsGPX(const QString &fileName, const QString &caption, quint32 key);
    bool SaveTrackAsKML(const QString &fileName, const QString &caption, quint32 key, const QString &period);
    bool SaveTrackAsSQL(const QString &fileName, const QString &caption, quint32 key);

    // Where InitMap looks for the tile cache file, in this order: the
    // program's, the user's and the common folder.
    QStringList TileCacheFolders;

    // The tile cache file: the first of the candidates that the open call
    // accepts and that then exists. An empty result when none does: the map
    // works without a disk cache.
    static QString ChooseTileCacheFile(const QStringList &folders, const std::function<bool(const QString &)> &open);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void CreateCommands();
    void OpenErrorLog();
    void CreateHttpClients();
    void ConfigureMapControl();
    // The view's changes move the overlay and bring the update rules round.
    void WatchExtents();
    void SetUnitTexts();
    void CreateProjector();
    void SetUpTiles();
    void Retranslate();
    bool MapInUse() const { return MapKind == 2 && MapWindow; }
    const TSMovePoint *FindObject(quint64 objectId) const;
    void WireZoneEditing();
    TOverlayLook Look() const;
    TZonesList &DrawnZones() override { return Zones; }
    const TZone *ZoneWithHandles() const override;

    std::unique_ptr<TMessenger> ownMessenger_;
    QFile errorLog_;
    bool shownOnce_ = false;
    std::function<void()> timer1Handler_;
    std::unique_ptr<TMapHint> hint_;
    // The collaborators that the constructor makes, in this order.
    std::unique_ptr<TMapWindowView> view_;
    std::unique_ptr<TMapSources> sources_;       // before the settings, which use it
    std::unique_ptr<TMapViewSettings> settings_;
    std::unique_ptr<TMapPointerModes> pointer_;  // before the address command
    std::unique_ptr<TMapHintText> hintText_;
    std::unique_ptr<TMapWindowAddress> address_; // before the address command
    TMapAddressCommand *addressCommand_ = nullptr; // a child of the window
    std::unique_ptr<TMapWindowExport> export_;
    std::unique_ptr<TMapWindowActions> actions_;
};
