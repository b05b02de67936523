/*
 * Makes the map window's actions, ties them to the pointer modes, view settings and map control,
 * and keeps their marks, enabling and visibility in step with the control. The constructor creates
 * the actions, then connects them, then fills the tool bar and pop-ups, and each step uses what
 * the one before it made. A command changes the control or the window's shared state, and the
 * marks follow when a short timer runs Update. The control pointer may be null and may change
 * between calls, so the code that uses it tests it each time.
 */
#include "workstation/map/MapWindowActions.h"

#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/view/CursorTable.h"
#include "workstation/map/MapAddressCommand.h"
#include "workstation/map/catalogue/MapCatalogue.h"
#include "workstation/map/view/MapFullScreen.h"
#include "workstation/map/catalogue/MapListUnit.h"
#include "workstation/map/view/MapPointerModes.h"
#include "workstation/map/view/MapTilePreload.h"
#include "workstation/map/MapToolBarIcons.h"
#include "workstation/map/view/MapViewSettings.h"

#include "platform/folders/DataFolders.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The window is the action's parent, so it deletes the action, and the search over direct children
// in ConnectCommands finds it.
QAction *WindowAction(QWidget *owner, const char *name, bool checkable = false, bool visible = true) {
    auto *action = new QAction(owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    action->setVisible(visible);
    return action;
}

// Modes that the same action switches on and off again.
int Toggled(int current, int mode) { return current == mode ? 0 : mode; }

} // namespace

// control, messenger and popup are references to the caller's pointers, so a control made after
// this object is seen at the next use. Those pointers, and whatever the state's references name,
// must outlive this object, which is itself a child of the window.
TMapWindowActions::TMapWindowActions(const TMapActionsWindow &window, TMapWinMap *const &control,
                                     TMessenger *const &messenger, QMenu *const &popup, const TMapActionsState &state,
                                     const TMapActionsTargets &targets)
    : QObject(&window.Window), window_(window), control_(control), messenger_(messenger), popup_(popup),
      state_(state), targets_(targets) {
    Create();
    ConnectCommands();
    FillToolBarAndPopups();
}

void TMapWindowActions::Create() {
    QWidget *owner = &window_.Window;
    Pan = WindowAction(owner, "ActionPan", true);
    // This mark stands until the first Update, at the end of the constructor, which sets it from
    // the control's cursor mode.
    Pan->setChecked(true);
    ZoomIn = WindowAction(owner, "ActionZoomIn", true);
    ZoomOut = WindowAction(owner, "ActionZoomOut", true);
    window_.Select->setCheckable(true);
    auto *pointerGroup = new QActionGroup(owner);
    // Measuring leaves none of the pointers checked.
    pointerGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // Checking one of the four clears the others. Update has no rule for Select, so Select loses
    // its mark through this group when Update checks Pan or a zoom pointer.
    for (QAction *action : {window_.Select, Pan, ZoomIn, ZoomOut})
        pointerGroup->addAction(action);
    ViewAll = WindowAction(owner, "ActionViewAll", false, false);
    SaveBorderAsDefault = WindowAction(owner, "ActionSaveBorderAsDefault", false, false);
    FullScreen = WindowAction(owner, "ActionFullScreen", true);
    RuleMode = WindowAction(owner, "ActionRuleMode", true);
    MeasureArea = WindowAction(owner, "ActionMeasureArea");
    AddZoneMode = WindowAction(owner, "ActionAddZoneMode");
    RouteMode = WindowAction(owner, "ActionRouteMode");
    CancelLastRulePoint = WindowAction(owner, "ActionCancelLastRulePoint");
    EndOfDistanceMeasuring = WindowAction(owner, "ActionEndOfDistanceMeasuring");
    ShowUserObjectList = WindowAction(owner, "ActionShowUserObjectList");
    RenewMap = WindowAction(owner, "ActionRenewMap");
    EditMapList = WindowAction(owner, "ActionEditMapList");
    DeleteCach = WindowAction(owner, "ActionDeleteCach", false, false);
    Address = WindowAction(owner, "ActionAddress");
    AddRoute = WindowAction(owner, "ActionAddRoute", false, false);
    B1 = WindowAction(owner, "B1", false, false);
    RulePopupMenu = new QMenu(owner);
    RulePopupMenu->setObjectName(QStringLiteral("RulePopupMenu"));
    fullScreen_ = new TMapFullScreen(*owner, *window_.Panel, control_);
}

void TMapWindowActions::ConnectCommands() {
    // The lambdas below capture modes by reference. That refers to the object behind Pointer, not
    // to this local name, so it stays valid after the function returns.
    TMapPointerModes &modes = targets_.Pointer;
    // A pointer command first ends any measuring mode, and does so even without a control. The
    // control then gets its cursor mode, and the matching cursor comes last.
    const auto pointer = [this, &modes](QAction *action, int cursorMode, int slot) {
        connect(action, &QAction::triggered, this, [this, &modes, cursorMode, slot] {
            modes.SetMapMode(0);
            if (!control_)
                return;
            control_->SetCursorMode(cursorMode);
            modes.SetMapCursor(slot);
        });
    };
    // Select does not go through the helper because it also puts the control's own cursor back to
    // the default one.
    connect(window_.Select, &QAction::triggered, this, [this, &modes] {
        modes.SetMapMode(0);
        if (!control_)
            return;
        control_->SetCursorMode(TMapWinMap::cmSelection);
        control_->SetMapCursor(TMapWinMap::crsrMapDefault);
        modes.SetMapCursor(-21);
    });
    pointer(Pan, TMapWinMap::cmPan, CursorTable::MoveCursor);
    // The two zoom pointers share one cursor; the control tells them apart by the cursor mode.
    pointer(ZoomIn, TMapWinMap::cmZoomIn, CursorTable::ZoomCursor);
    pointer(ZoomOut, TMapWinMap::cmZoomOut, CursorTable::ZoomCursor);
    connect(ViewAll, &QAction::triggered, this, [this] { targets_.Settings.ViewAll(); });
    connect(SaveBorderAsDefault, &QAction::triggered, this, [this] { targets_.Settings.SaveBorderAsDefault(); });
    connect(FullScreen, &QAction::triggered, this, &TMapWindowActions::SwitchFullScreen);
    // state_.Mode is read when the action fires, not here. With Mode at 1, RuleMode asks for 0 and
    // ends measuring; with Mode at 5 it asks for 1 and goes straight from one mode to the other.
    const auto mode = [this, &modes](QAction *action, int value) {
        connect(action, &QAction::triggered, this,
                [this, &modes, value] { modes.SetMapMode(Toggled(state_.Mode, value)); });
    };
    mode(RuleMode, 1);
    mode(MeasureArea, 5);
    mode(AddZoneMode, 3);
    mode(RouteMode, 4);
    connect(CancelLastRulePoint, &QAction::triggered, this, [&modes] { modes.CancelLastPoint(); });
    // RuleMode would lose its mark at the next Update anyway, but Select has no rule there and has
    // to be cleared here.
    connect(EndOfDistanceMeasuring, &QAction::triggered, this, [this, &modes] {
        modes.SetMapMode(0);
        window_.Select->setChecked(false);
        RuleMode->setChecked(false);
    });
    connect(RenewMap, &QAction::triggered, this, &TMapWindowActions::RenewMapExecute);
    connect(EditMapList, &QAction::triggered, this, &TMapWindowActions::EditMapListExecute);
    connect(Address, &QAction::triggered, this, [this] { targets_.Address.Run(); });
    connect(B1, &QAction::triggered, this, [this] {
        if (!control_)
            return;
        messenger_->ShowMessage(tr("Projection was set: ") + control_->GeoProjection().Name());
        messenger_->ShowMessage(tr("Proj4: ") + control_->GeoProjection().ExportToProj4());
        messenger_->ShowMessage(tr("Tiles projection status: ") +
                                QString::number(control_->Tiles().ProjectionStatus()));
    });
    ConnectViewSwitches();
    // Enter in either field presses the find button. click() does nothing on a disabled button, so
    // Enter obeys the button's state.
    for (QLineEdit *edit : {window_.Town, window_.Find})
        connect(edit, &QLineEdit::returnPressed, window_.FindButton, &QPushButton::click);

    // One single-shot timer gathers a burst of events into one Update: several wheel steps within
    // 50 ms give a single run.
    update_ = new QTimer(this);
    update_->setSingleShot(true);
    update_->setInterval(50);
    connect(update_, &QTimer::timeout, this, &TMapWindowActions::Update);
    // This covers the caller's actions as well as those made here, provided that they are direct
    // children of the window and exist by now. An action added later or owned by another object
    // needs its own call of ScheduleUpdate.
    for (QAction *action : window_.Window.findChildren<QAction *>(Qt::FindDirectChildrenOnly))
        connect(action, &QAction::triggered, this, &TMapWindowActions::ScheduleUpdate);
}

// The switches of what the map shows, and of the control's own behaviour.
void TMapWindowActions::ConnectViewSwitches() {
    // The tail shows at the next redraw, whenever that comes.
    connect(window_.ShowTail, &QAction::triggered, this, [this] { state_.ShowTail = !state_.ShowTail; });
    // The flag, not the action's mark, holds the setting; Update copies it to the mark. It is
    // flipped before Redraw so that the new picture already follows it. The captured reference
    // names the window's own bool, which outlives this call.
    const auto redrawing = [this](QAction *action, bool &flag) {
        connect(action, &QAction::triggered, this, [this, &flag] {
            flag = !flag;
            targets_.Redraw();
        });
    };
    redrawing(window_.ShowZones, state_.ShowZones);
    redrawing(window_.ShowVector, state_.ShowVectors);
    redrawing(window_.ShowIcons, state_.ShowEventIcons);
    // 1 on; the automatic state 0 and the off state 2 both turn it on.
    connect(window_.Inertia, &QAction::triggered, this, [this] {
        if (control_)
            control_->SetInertiaOnPanning(control_->InertiaOnPanning() == TMapWinMap::asOn ? TMapWinMap::asOff
                                                                                           : TMapWinMap::asOn);
    });
    connect(window_.Animation, &QAction::triggered, this, [this] {
        if (control_)
            control_->SetAnimationOnZooming(control_->AnimationOnZooming() == TMapWinMap::asOn ? TMapWinMap::asOff
                                                                                               : TMapWinMap::asOn);
    });
    connect(window_.ZoomBar, &QAction::triggered, this, [this] {
        if (control_)
            control_->SetShowZoomBar(!control_->ShowZoomBar());
    });
    connect(window_.ScaleBar, &QAction::triggered, this, [this] {
        if (control_)
            control_->SetScalebarVisible(!control_->ScalebarVisible());
    });
}

void TMapWindowActions::FillToolBarAndPopups() {
    window_.Panel->setFixedHeight(TMapFullScreen::PanelHeight);
    namespace Icons = MapToolBarIcons;
    // The order of this list is the order of the buttons. ViewAll gets its button here although
    // the action starts hidden, so widgetForAction can find it below.
    const std::pair<QAction *, QIcon> pictures[] = {
        {window_.Select, Icons::Select()},         {Pan, Icons::Pan()},
        {ZoomIn, Icons::ZoomBox()},                {window_.CurZoomIn, Icons::ZoomIn()},
        {window_.CurZoomOut, Icons::ZoomOut()},    {ViewAll, Icons::ViewAll()},
        {FullScreen, Icons::FullScreen()},         {RuleMode, Icons::Rule()},
        {MeasureArea, Icons::Area()},              {window_.SavePicture, Icons::SavePicture()}};
    QToolBar *bar = window_.ToolBar;
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const auto &[action, picture] : pictures) {
        action->setIcon(picture);
        bar->addAction(action);
    }
    RulePopupMenu->addActions({CancelLastRulePoint, EndOfDistanceMeasuring});
    RulePopupMenu->setDefaultAction(EndOfDistanceMeasuring);
    // The button exists once the action has been added, so this must come after the loop. Pressing
    // the button itself triggers RuleMode, and the arrow beside it opens the menu.
    if (auto *ruler = qobject_cast<QToolButton *>(bar->widgetForAction(RuleMode))) {
        ruler->setMenu(RulePopupMenu);
        ruler->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // eventFilter takes a right click on this button as the command to save the border.
    if (QWidget *viewAll = bar->widgetForAction(ViewAll))
        viewAll->installEventFilter(this);
    QMenu *popup = window_.Popup;
    popup->addActions({window_.Select, Pan, ZoomIn, window_.CurZoomIn, window_.CurZoomOut});
    popup->addSeparator();
    // DeleteCach, AddRoute and B1 are made hidden, so they take no room in the menu until they are
    // made visible.
    popup->addActions({window_.AddUserPoint, Address, RenewMap, DeleteCach, AddRoute, B1});
    for (QMenu *menu : {popup, RulePopupMenu}) {
        // The menu must open with the right states, so Update runs at once instead of through the
        // timer, and popupOpen_ is set first because Update reads it. On closing, the delayed
        // update is enough.
        connect(menu, &QMenu::aboutToShow, this, [this] {
            popupOpen_ = true;
            Update();
        });
        connect(menu, &QMenu::aboutToHide, this, [this] {
            popupOpen_ = false;
            ScheduleUpdate();
        });
    }
    Update();
}

void TMapWindowActions::ScheduleUpdate() {
    // A running timer is not started again; otherwise a steady stream of events would put the
    // update off for as long as it lasted.
    if (update_ && !update_->isActive())
        update_->start();
}

// Full screen is read from the window's having no parent widget, not from a flag, so the mark
// cannot drift from the real state.
bool TMapWindowActions::IsFullScreen() const { return window_.Window.parentWidget() == nullptr; }

// Works out the states afresh from the control and the shared state, so it may run at any time and
// any number of times. setChecked does not emit triggered, so the marks set here start no command
// and no further update.
void TMapWindowActions::Update() {
    const bool control = control_ != nullptr;
    // Without a control the cursor mode is -1 and the zoom is 0. The zoom of 0 also keeps
    // CurZoomOut disabled below, with no test of its own.
    const int cursorMode = control ? control_->CursorMode() : -1;
    const int zoom = control ? control_->CurrentZoom() : 0;
    Pan->setChecked(cursorMode == TMapWinMap::cmPan);
    ZoomIn->setChecked(cursorMode == TMapWinMap::cmZoomIn);
    ZoomOut->setChecked(cursorMode == TMapWinMap::cmZoomOut);
    // The pop-up offers no one-level zoom while the zoom box is the pointer.
    const bool zoomBoxInPopup = popupOpen_ && ZoomIn->isChecked();
    // The test of control comes first, so Tiles() is not reached through a null pointer. Zooming
    // in ends at the tiles' highest level.
    window_.CurZoomIn->setEnabled(control && zoom < control_->Tiles().MaxZoom() && !zoomBoxInPopup);
    // Zooming out is offered from level 3 upwards, so the last step it allows starts at 3.
    window_.CurZoomOut->setEnabled(zoom > 2 && !zoomBoxInPopup);
    SaveBorderAsDefault->setVisible(true);
    FullScreen->setChecked(IsFullScreen());
    RuleMode->setEnabled(control);
    // 1 is the value that ConnectCommands gives RuleMode; the two must change together.
    RuleMode->setChecked(control && state_.Mode == 1);
    CancelLastRulePoint->setEnabled(!state_.Ruler.empty());
    window_.ShowTail->setChecked(state_.ShowTail);
    window_.ShowZones->setChecked(state_.ShowZones);
    window_.ShowVector->setChecked(state_.ShowVectors);
    window_.ShowIcons->setChecked(state_.ShowEventIcons);
    targets_.UpdateZoneActions();
    window_.Inertia->setChecked(control && control_->InertiaOnPanning() == TMapWinMap::asOn);
    window_.Animation->setChecked(control && control_->AnimationOnZooming() == TMapWinMap::asOn);
    window_.ZoomBar->setChecked(control && control_->ShowZoomBar());
    window_.ScaleBar->setChecked(control && control_->ScalebarVisible());
    // Reads the mark that was set for Pan above, so it has to stay after that line.
    Address->setVisible(Pan->isChecked());
}

// Does nothing while there is no control, so it must be called once one exists, and again for a
// new one. Calling it twice for the same control is harmless, since Qt keeps one entry per filter
// object.
void TMapWindowActions::WatchControl() {
    if (control_)
        control_->installEventFilter(this);
}

bool TMapWindowActions::eventFilter(QObject *watched, QEvent *event) {
    if (control_ && watched == control_) {
        switch (event->type()) {
        case QEvent::ContextMenu:
            if (popup_)
                popup_->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
            // The event ends here even when there is no pop-up to show, so the control does not
            // handle the request itself.
            return true;
        // A filter runs before the watched object gets the event, so the control has not acted
        // yet. The timer lets it finish, and Update then reads the new zoom and cursor mode.
        // Returning false passes the event on.
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::KeyRelease:
            ScheduleUpdate();
            break;
        default:
            break;
        }
        return false;
    }
    // The left button still works as an ordinary press. For the right one, trigger() runs the save
    // command with its scheduled update, and returning true keeps the release from the button.
    if (watched == window_.ToolBar->widgetForAction(ViewAll) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        SaveBorderAsDefault->trigger();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Create sets no texts, so the actions have none until this has run; a later call replaces them
// after a change of language.
void TMapWindowActions::Retranslate() {
    window_.Select->setText(tr("Point"));
    Pan->setText(tr("Move"));
    ZoomIn->setText(tr("Select and zoom"));
    ZoomOut->setText(tr("Zoom out"));
    ViewAll->setText(tr("Show map within the boundaries of the 'Default'"));
    SaveBorderAsDefault->setText(tr("Save the current map border as a border 'default'"));
    FullScreen->setText(tr("Full screen map"));
    RuleMode->setText(tr("Distance measurement"));
    MeasureArea->setText(tr("Area measurement"));
    AddZoneMode->setText(tr("Add zone"));
    RouteMode->setText(QStringLiteral("ActionRouteMode"));
    CancelLastRulePoint->setText(tr("Cancel the last point"));
    EndOfDistanceMeasuring->setText(tr("End of distance measurement"));
    ShowUserObjectList->setText(tr("Show user objects list"));
    RenewMap->setText(tr("Update/Download Map"));
    EditMapList->setText(tr("Edit the list of maps"));
    DeleteCach->setText(tr("Refresh the current spot on the map"));
    Address->setText(tr("Find the address"));
    AddRoute->setText(tr("Add the control route"));
    B1->setText(tr("Projection information"));
}

// The click has already flipped the checkable action's own mark, so Update runs at once to set it
// from the window's real state.
void TMapWindowActions::SwitchFullScreen() {
    fullScreen_->Switch();
    Update();
}

void TMapWindowActions::LeaveFullScreen() {
    fullScreen_->Leave();
    ScheduleUpdate();
}

void TMapWindowActions::RenewMapExecute() {
    if (!control_)
        return;
    TMapLoadForm dialog(&window_.Window);
    dialog.SetLevels(control_->CurrentZoom(), control_->Tiles().MaxZoom());
    // With a hook set, its result stands in for that of exec(); anything but Accepted leaves
    // before a progress window or thread is made.
    if ((state_.ExecDialog ? state_.ExecDialog(dialog) : dialog.exec()) != QDialog::Accepted)
        return;
    auto *progress = new TMapLoadPrgForm(&window_.Window, state_.NewFetchThread ? state_.NewFetchThread() : nullptr);
    // LoadProgress is a QPointer and becomes null by itself when the progress window is deleted.
    state_.LoadProgress = progress;
    progress->SetCaptions(1);
    // The thread is taken from the form, so the steps below are the same whether or not the hook
    // supplied one.
    TFetchMapThread *thread = progress->Thread;
    // The inputs are set before start(), because the worker may read them as soon as it runs.
    // Tiles points into the control, which therefore has to live as long as the worker uses it.
    thread->Extents = control_->GeographicExtents();
    thread->Tiles = &control_->Tiles();
    thread->FromLevel = dialog.GetFromLevel();
    thread->ToLevel = dialog.GetToLevel();
    thread->start();
    progress->show();
}

// A cancelled dialog skips SaveAndWrite, so false means either that the user cancelled or that the
// catalogue was not stored.
bool TMapWindowActions::EditMapListExecute() {
    TMapListForm editor(&window_.Window);
    editor.Messenger = messenger_;
    editor.FileName = MapCatalogue::CataloguePath(FindDataFolders().common);
    editor.FormCreate();
    return (state_.ExecDialog ? state_.ExecDialog(editor) : editor.exec()) == QDialog::Accepted &&
           editor.SaveAndWrite();
}
