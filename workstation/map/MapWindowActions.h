#pragma once

#include "workstation/core/TrackRecords.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QDialog;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;
class QWidget;
class TFetchMapThread;
class TMapAddressCommand;
class TMapFullScreen;
class TMapPointerModes;
class TMapViewSettings;
class TMapWinMap;
class TMessenger;

// The window's own controls and actions that the commands place and check.
struct TMapActionsWindow {
    QWidget &Window;
    QWidget *Panel;
    QToolBar *ToolBar;
    QMenu *Popup;
    QLineEdit *Town;
    QLineEdit *Find;
    QPushButton *FindButton;
    QAction *Select;
    QAction *CurZoomIn;
    QAction *CurZoomOut;
    QAction *SavePicture;
    QAction *AddUserPoint; // at the last press, in the pop-up
    QAction *ShowTail;
    QAction *ShowZones;
    QAction *ShowVector;
    QAction *ShowIcons;
    QAction *Inertia;
    QAction *Animation;
    QAction *ZoomBar;
    QAction *ScaleBar;
};

// The window's switches and modes that the commands read and switch.
struct TMapActionsState {
    const int &Mode;
    const std::vector<TTrackPoint> &Ruler;
    bool &ShowTail;
    bool &ShowZones;
    bool &ShowVectors;
    bool &ShowEventIcons;
    // Runs the commands' modal dialogs; tests answer them instead.
    const std::function<int(QDialog &dialog)> &ExecDialog;
    // The pre-load's worker; a test puts its own in.
    const std::function<TFetchMapThread *()> &NewFetchThread;
    QPointer<QWidget> &LoadProgress; // the open pre-load progress window
};

// The collaborators whose work the commands start.
struct TMapActionsTargets {
    TMapPointerModes &Pointer;
    TMapViewSettings &Settings;
    TMapAddressCommand &Address;
    std::function<void()> Redraw;
    std::function<void()> UpdateZoneActions; // the zones' marks with the others
};

// The window's commands: their actions, the tool bar, the pop-up menus, full
// screen and the map list commands, and the update rules that check, enable
// and show the actions.
class TMapWindowActions : public QObject {
    Q_OBJECT

public:
    // popup is the pop-up the control offers in the present mode.
    TMapWindowActions(const TMapActionsWindow &window, TMapWinMap *const &control, TMessenger *const &messenger,
                      QMenu *const &popup, const TMapActionsState &state, const TMapActionsTargets &targets);

    // Made here as children of the window, which shows them by its own names.
    QAction *Pan, *ZoomIn, *ZoomOut, *ViewAll, *SaveBorderAsDefault, *FullScreen;
    QAction *RuleMode, *MeasureArea, *AddZoneMode, *RouteMode, *CancelLastRulePoint, *EndOfDistanceMeasuring;
    QAction *ShowUserObjectList, *RenewMap, *EditMapList, *DeleteCach, *Address, *AddRoute, *B1;
    QMenu *RulePopupMenu;

    // The update rules run shortly after each event that may change them.
    void ScheduleUpdate();
    void Update();
    void SwitchFullScreen();
    void LeaveFullScreen();
    void RenewMapExecute();
    // Runs the catalogue editor; true when it stored the catalogue.
    bool EditMapListExecute();
    void Retranslate();
    // The control's context menu, and updates after its releases, wheel and keys.
    void WatchControl();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Create();
    void ConnectCommands();
    void ConnectViewSwitches();
    void FillToolBarAndPopups();
    bool IsFullScreen() const;

    TMapActionsWindow window_;
    TMapWinMap *const &control_;
    TMessenger *const &messenger_;
    QMenu *const &popup_;
    TMapActionsState state_;
    TMapActionsTargets targets_;
    QTimer *update_ = nullptr;
    bool popupOpen_ = false;
    TMapFullScreen *fullScreen_ = nullptr;
};
