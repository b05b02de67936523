#pragma once

#include "workstation/map/geometry/Zones.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QWidget;
class TCPDoublePack;
class TMessenger;
class TZoneMapView;
class TZonePropForm;
class TZoneStore;

// Geofences shaped on the map: a new zone proposed around a point and
// completed in the properties dialog, the handles on the points of the zone
// being edited with their help panel, and the "Geofences" switch.
class TZoneMapEditing : public QObject {
    Q_OBJECT

public:
    // The actions and the help panel are the window's children; the handles
    // are the map control's.
    TZoneMapEditing(QWidget *window, TZoneStore &store, TZoneMapView &view);
    ~TZoneMapEditing() override;

    TZonesList::iterator EditedZone; // the store's end: none
    // The handles of zone editing: pack i serves point i of the edited zone;
    // the first CtrlPointPackCount are in use. Kept until the editor goes.
    std::vector<std::unique_ptr<TCPDoublePack>> CtrlPointPacks;
    int CtrlPointPackCount = 0;
    bool ShowGeofences = true;
    QLabel *const HelpPanel;
    QAction *const ActionAddCircleZone;        // at the view centre
    QAction *const ActionAddPolygonZone;       // at the view centre
    QAction *const ActionAddUserPointAtCursor; // a circle at the last press
    QAction *const ActionShowCPoints;          // switches ShowGeofences

    // After a zone was added (the window as sender), and then the second.
    std::function<void(QObject *sender)> OnZonesChanged;
    std::function<void(QObject *sender)> OnZoneAdded;
    // Shows the zone properties dialog of a new zone; true for OK. Modal unless set.
    std::function<bool(TZonePropForm &dialog)> RunZoneDialog;
    // Gives a zone dialog the window's address lookup settings.
    std::function<void(TZonePropForm &dialog)> SetupLookup;
    std::function<TMessenger &()> Messenger;
    // The zones list's "Delete geofence"; none while the list does not
    // exist, and then dropped handles change nothing.
    std::function<QAction *()> ListDeleteAction;

    void Retranslate();
    // Proposes a circle (type 0) or a polygon (1) at the view centre or the
    // last press, and adds it as the edited zone when the dialog is confirmed.
    void AddZoneOnMap(bool atCursor, int type);
    // The zone whose handles and help are shown; the store's end ends the editing.
    void BeginZoneEdit(TZonesList::iterator zone);
    // No zone edited, its handles released and hidden.
    void EndZoneEditing();
    // Forgets the edited zone, its handles and its help without a redraw (the zones are about to go).
    void Release();
    void LayOutCtrlPoints(TZonesList::iterator zone);
    // Moves the handles in use to the zone's screen points (after a view change).
    void PlaceCtrlPoints(TZonesList::iterator zone);
    void HideCtrlPoints();
    bool CtrlPointsShown() const;
    // The help panel over the map; a click on it hides it.
    void ShowHelp(const QString &text);
    void HideHelp();
    void SetupZoneDialog(TZonePropForm &dialog) const;
    // The check mark of "Geofences" follows ShowGeofences.
    void UpdateZoneActions();

private:
    bool ShowZoneDialog(TZonePropForm &dialog);
    TZonePoint *CtrlPointTarget(int packIndex);
    void CtrlPointDropped(int packIndex, int kind);
    void CtrlPointCtrlClicked(int packIndex);
    void FitHelpPanel();

    QWidget *window_;
    TZoneStore &store_;
    TZoneMapView &view_;
    QObject *helpWatch_;
};
