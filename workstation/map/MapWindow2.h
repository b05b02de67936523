#pragma once

#include "platform/mapcontrol/MapView.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"
#include "workstation/map/Zones.h"

#include <QFile>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QImage;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;
class TMapWinMap;
class TMessenger;
class TProjector;
class TSwinHttp;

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
class TIMapShowForm : public QWidget {
    Q_OBJECT

public:
    // The owner (the main window) docks the window; mapMenu is its "Map" item.
    TIMapShowForm(QWidget *owner, QMenu *mapMenu, int mode = 0);
    ~TIMapShowForm() override;

    // ---- the geographic state
    TSMovePointSet Objects;     // live records by object identifier
    TSMovePointSet UserObjects; // by the user-object list's identifiers
    TTrackSet Tracks;           // requested paths by path identifier
    TZonesList Zones;
    TZonesList::iterator EditedZone; // Zones.end(): none
    int CtrlPointPackCount = 0;
    TSMovePoint Marker;    // the marked place of reports and address searches
    TSMovePoint PlayPoint; // the playback position of a path
    // The pictures of objects on the map (24 x 24); every picture index points into it.
    QList<QImage> VehicklesImage;
    std::unique_ptr<TProjector> Projector; // degrees (as radians) <-> the map's metres
    // The view shown by view-all, in the map's metres; none until stored.
    std::optional<TExtents> DefaultBorders;

    int MapKind = 0; // 2: the map control is in use
    int MapMode = 0; // the pointer mode
    quint64 SelectedObjectId = 0;
    bool ShowObjects = true;
    bool ShowTracks = true;
    bool ShowTail = true;
    bool ShowZones = true;
    bool ShowVectors = true;
    bool ShowEventIcons = true;
    bool ShowGeofences = true;
    bool UseHeight = false;
    bool HatchZones = true;
    int EventLabelZoom = 14;
    int EventTextZoom = 16;
    double PressX = 0;
    double PressY = 0;
    quint32 LastRedrawTick = 0; // milliseconds of the monotonic clock
    TMapServiceKeys ServiceKeys;
    QString AddressBaseFolder; // the address tiles' folder, with a trailing "/"
    std::function<void(QObject *sender)> OnZonesChanged;
    std::function<void(QObject *sender)> OnZoneAdded;
    // Where the window's boxes go; message boxes unless the owner sets one.
    TMessenger *Messenger;

    // ---- components
    TMapWinMap *MapWindow = nullptr; // made by InitMap(2)
    TSwinHttp *AsyncClient;          // requests on its own thread
    TSwinHttp *SyncClient;           // requests in the calling thread
    QWidget *sPanel1;
    QToolBar *ToolBar1;
    QLineEdit *TownEdit;
    QLineEdit *FindEdit;
    QPushButton *FindButton;
    QLabel *HelpPanel;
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
    // Asked before the window closes; false keeps it open.
    std::function<bool()> OnCloseQuery;

    bool MapControlExists() const { return MapWindow != nullptr; }

    // ---- lifetime
    void InitMap(int kind);
    void FormShow();
    void LoadViewOptions();
    void SaveViewOptions();
    void BuildMapsMenu(QMenu *menu, int kind);
    void DumpTileProviders(const QString &language, const QString &text = QString());
    void SetTilesProxy(bool automatic, const QString &address, const QString &domain, const QString &password,
                       const QString &user, int port);
    void SetAddressBaseFolder(const QString &folder);
    void ClearZones();
    void CancelLastPoint();
    void Timer1Timer() {}
    void SetCarImages(const QList<QImage> &pictures);
    // Map files are not read: the map shows its tile sources.
    void OpenMapFile(const QString &) {}
    // The screen places of what the map draws follow at the next redraw.
    void MapWindowExtentsChanged(QObject *) { RedrawMap(); }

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
    // The pattern's address of a place; with `coordinatesWhenEmpty` an empty
    // result is the place's coordinates. No address source is asked yet, so
    // only the coordinates come back.
    virtual QString GetAddressText(const QString &pattern, bool coordinatesWhenEmpty, double lon, double lat);

    // ---- geometry over the window's state (see MapGeometry)
    double Distance(float scale, double h1, double h2, double lat1, double lon1, double lat2, double lon2) const;
    QString FirstZoneNameAtPoint(float lat, float lon) const;
    // False, also before InitMap(2), when the point does not project.
    bool DegreesToProj(double &lon, double &lat) const;

    // Where InitMap looks for the tile cache file, in this order: the
    // program's, the user's and the common folder.
    QStringList TileCacheFolders;

    // The tile cache file: the first of the candidates that the open call
    // accepts and that then exists. An empty result when none does: the map
    // works without a disk cache.
    static QString ChooseTileCacheFile(const QStringList &folders, const std::function<bool(const QString &)> &open);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void OpenErrorLog();
    void CreateHttpClients();
    void ConfigureMapControl();
    void SetUnitTexts();
    void CreateProjector();
    void SetUpTiles();
    void Retranslate();
    bool MapInUse() const { return MapKind == 2 && MapWindow; }
    bool ShowArea(double size, double lat, double lon);
    bool ProjectDegrees(double lat, double lon, double &x, double &y) const;
    const TSMovePoint *FindObject(quint64 objectId) const;
    void SaveMapPictureExecute();

    std::unique_ptr<TMessenger> ownMessenger_;
    QFile errorLog_;
    bool shownOnce_ = false;
    std::function<void()> timer1Handler_;
};
