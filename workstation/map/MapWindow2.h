#pragma once

#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class TSwinHttp;

// The map window as the main window sees it while the real map is not built
// yet: it owns the live object map and the path map, offers the operations
// the main window calls, and records each call in Calls instead of drawing.
class TIMapShowForm : public QWidget {
    Q_OBJECT

public:
    TIMapShowForm(QWidget *owner, QMenu *mapMenu, int mode = 0);

    // The live object records, keyed by object identifier.
    TSMovePointSet Objects;
    // The requested paths, keyed by path identifier.
    TTrackSet Tracks;

    // The pictures of objects on the map (24 x 24); every picture index
    // points into it.
    QList<QImage> VehicklesImage;

    // Every operation called, in order: its name and its arguments.
    QStringList Calls;

    // The map's own HTTP client, which gets the program's proxy.
    TSwinHttp *AsyncClient;
    QPushButton *FindButton;
    QLineEdit *TownEdit;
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

    int MapKind = 0;
    quint64 SelectedObjectId = 0;
    bool ShowObjects = true;
    bool ShowTracks = true;
    bool UseHeight = false;
    bool HatchZones = true;
    int EventLabelZoom = 14;
    int EventTextZoom = 16;
    // Asked before the window closes; true lets it close.
    std::function<bool()> OnCloseQuery;

    bool MapControlExists() const { return false; }

    void SetObjectsLayerVisible(bool visible);
    void SetTracksLayerVisible(bool visible);
    void InitMap(int mode);
    void LoadViewOptions();
    void SaveViewOptions();
    void BuildMapsMenu(QMenu *menu, int kind);
    void DumpTileProviders(const QString &language, const QString &text = QString());
    void ClearZones();
    void Timer1Timer();
    void RedrawMap();
    void SetCarImages(const QList<QImage> &pictures);
    void ZoomToBox(bool redrawOnly, float minLon, float maxLon, float minLat, float maxLat);
    void ViewSelected(double lon, double lat);
    void CenterOnPoint(double lat, double lon);
    void ViewSelectedArea(double size, double lat, double lon);
    void ViewAll();
    void SelectObject(quint64 objectId);
    void FollowObject(quint64 objectId);
    void ZoomBy(int delta);
    void CancelLastPoint();
    void StartMarkTimer();
    void SetAddressBaseFolder(const QString &folder);
    void SetTilesProxy(bool automatic, const QString &address, const QString &domain, const QString &password,
                       const QString &user, int port);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *NewAction(const char *objectName, bool checkable);
    void Record(const QString &call) { Calls << call; }
    void Retranslate();

    QLabel *placeholder_;
};
