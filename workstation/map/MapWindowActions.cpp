// The map window's commands: their actions, the tool bar and the pop-up
// menus, and the update rules that check, enable and show them.

#include "workstation/map/MapWindow2.h"

#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/CursorTable.h"
#include "workstation/map/MapFullScreen.h"
#include "workstation/map/MapListUnit.h"
#include "workstation/map/MapTilePreload.h"
#include "workstation/map/MapToolBarIcons.h"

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

void TIMapShowForm::CreateWindowActions() {
    ActionPan = WindowAction(this, "ActionPan", true);
    ActionPan->setChecked(true);
    ActionZoomIn = WindowAction(this, "ActionZoomIn", true);
    ActionZoomOut = WindowAction(this, "ActionZoomOut", true);
    ActionSelect->setCheckable(true);
    auto *pointerGroup = new QActionGroup(this);
    // Measuring leaves none of the pointers checked.
    pointerGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction *action : {ActionSelect, ActionPan, ActionZoomIn, ActionZoomOut})
        pointerGroup->addAction(action);
    ActionViewAll = WindowAction(this, "ActionViewAll", false, false);
    ActionSaveBorderAsDefault = WindowAction(this, "ActionSaveBorderAsDefault", false, false);
    ActionFullScreen = WindowAction(this, "ActionFullScreen", true);
    ActionRuleMode = WindowAction(this, "ActionRuleMode", true);
    ActionMeasureArea = WindowAction(this, "ActionMeasureArea");
    ActionAddZoneMode = WindowAction(this, "ActionAddZoneMode");
    ActionRouteMode = WindowAction(this, "ActionRouteMode");
    ActionCancelLastRulePoint = WindowAction(this, "ActionCancelLastRulePoint");
    ActionEndOfDistanceMeasuring = WindowAction(this, "ActionEndOfDistanceMeasuring");
    ActionShowUserObjectList = WindowAction(this, "ActionShowUserObjectList");
    ActionRenewMap = WindowAction(this, "ActionRenewMap");
    ActionEditMapList = WindowAction(this, "ActionEditMapList");
    ActionDeleteCach = WindowAction(this, "ActionDeleteCach", false, false);
    ActionAddress = WindowAction(this, "ActionAddress");
    ActionAddRoute = WindowAction(this, "ActionAddRoute", false, false);
    B1 = WindowAction(this, "B1", false, false);
    RulePopupMenu = new QMenu(this);
    RulePopupMenu->setObjectName(QStringLiteral("RulePopupMenu"));
    fullScreen_ = new TMapFullScreen(*this, *sPanel1, MapWindow);

    const auto pointer = [this](QAction *action, int cursorMode, int slot) {
        connect(action, &QAction::triggered, this, [this, cursorMode, slot] {
            SetMapMode(0);
            if (!MapWindow)
                return;
            MapWindow->SetCursorMode(cursorMode);
            SetMapCursor(slot);
        });
    };
    connect(ActionSelect, &QAction::triggered, this, [this] {
        SetMapMode(0);
        if (!MapWindow)
            return;
        MapWindow->SetCursorMode(TMapWinMap::cmSelection);
        MapWindow->SetMapCursor(TMapWinMap::crsrMapDefault);
        SetMapCursor(-21);
    });
    pointer(ActionPan, TMapWinMap::cmPan, CursorTable::MoveCursor);
    pointer(ActionZoomIn, TMapWinMap::cmZoomIn, CursorTable::ZoomCursor);
    pointer(ActionZoomOut, TMapWinMap::cmZoomOut, CursorTable::ZoomCursor);
    connect(ActionViewAll, &QAction::triggered, this, &TIMapShowForm::ActionViewAllExecute);
    connect(ActionSaveBorderAsDefault, &QAction::triggered, this, &TIMapShowForm::ActionSaveBorderAsDefaultExecute);
    connect(ActionFullScreen, &QAction::triggered, this, &TIMapShowForm::ActionFullScreenExecute);
    const auto mode = [this](QAction *action, int value) {
        connect(action, &QAction::triggered, this, [this, value] { SetMapMode(Toggled(MapMode, value)); });
    };
    mode(ActionRuleMode, 1);
    mode(ActionMeasureArea, 5);
    mode(ActionAddZoneMode, 3);
    mode(ActionRouteMode, 4);
    connect(ActionCancelLastRulePoint, &QAction::triggered, this, &TIMapShowForm::CancelLastPoint);
    connect(ActionEndOfDistanceMeasuring, &QAction::triggered, this, [this] {
        SetMapMode(0);
        ActionSelect->setChecked(false);
        ActionRuleMode->setChecked(false);
    });
    connect(ActionRenewMap, &QAction::triggered, this, &TIMapShowForm::ActionRenewMapExecute);
    connect(ActionEditMapList, &QAction::triggered, this, &TIMapShowForm::ActionEditMapListExecute);
    connect(ActionAddress, &QAction::triggered, this, [this] { ActionAddressExecute(ActionAddress); });
    connect(B1, &QAction::triggered, this, [this] {
        if (!MapWindow)
            return;
        Messenger->ShowMessage(tr("Projection was set: ") + MapWindow->GeoProjection().Name());
        Messenger->ShowMessage(tr("Proj4: ") + MapWindow->GeoProjection().ExportToProj4());
        Messenger->ShowMessage(tr("Tiles projection status: ") +
                               QString::number(MapWindow->Tiles().ProjectionStatus()));
    });
    ConnectViewSwitches();
    for (QLineEdit *edit : {TownEdit, FindEdit})
        connect(edit, &QLineEdit::returnPressed, FindButton, &QPushButton::click);

    actionUpdate_ = new QTimer(this);
    actionUpdate_->setSingleShot(true);
    actionUpdate_->setInterval(50);
    connect(actionUpdate_, &QTimer::timeout, this, &TIMapShowForm::UpdateActions);
    for (QAction *action : findChildren<QAction *>(Qt::FindDirectChildrenOnly))
        connect(action, &QAction::triggered, this, &TIMapShowForm::ScheduleActionUpdate);
    FillToolBarAndPopups();
}

// The switches of what the map shows, and of the control's own behaviour.
void TIMapShowForm::ConnectViewSwitches() {
    // The tail shows at the next redraw, whenever that comes.
    connect(ActionShowTail, &QAction::triggered, this, [this] { ShowTail = !ShowTail; });
    const auto redrawing = [this](QAction *action, bool &flag) {
        connect(action, &QAction::triggered, this, [this, &flag] {
            flag = !flag;
            RedrawMap();
        });
    };
    redrawing(ActionShowZones, ShowZones);
    redrawing(ActionShowVector, ShowVectors);
    redrawing(ActionShowIcons, ShowEventIcons);
    // 1 on; the automatic state 0 and the off state 2 both turn it on.
    connect(ActionInertiaOnPanning, &QAction::triggered, this, [this] {
        if (MapWindow)
            MapWindow->SetInertiaOnPanning(MapWindow->InertiaOnPanning() == TMapWinMap::asOn ? TMapWinMap::asOff
                                                                                             : TMapWinMap::asOn);
    });
    connect(ActionZoomAnimation, &QAction::triggered, this, [this] {
        if (MapWindow)
            MapWindow->SetAnimationOnZooming(MapWindow->AnimationOnZooming() == TMapWinMap::asOn ? TMapWinMap::asOff
                                                                                                 : TMapWinMap::asOn);
    });
    connect(ActionShowZoomBar, &QAction::triggered, this, [this] {
        if (MapWindow)
            MapWindow->SetShowZoomBar(!MapWindow->ShowZoomBar());
    });
    connect(ActionScalebarVisible, &QAction::triggered, this, [this] {
        if (MapWindow)
            MapWindow->SetScalebarVisible(!MapWindow->ScalebarVisible());
    });
}

void TIMapShowForm::FillToolBarAndPopups() {
    sPanel1->setFixedHeight(TMapFullScreen::PanelHeight);
    namespace Icons = MapToolBarIcons;
    const std::pair<QAction *, QIcon> pictures[] = {
        {ActionSelect, Icons::Select()},         {ActionPan, Icons::Pan()},
        {ActionZoomIn, Icons::ZoomBox()},        {ActionCurZoomIn, Icons::ZoomIn()},
        {ActionCurZoomOut, Icons::ZoomOut()},    {ActionViewAll, Icons::ViewAll()},
        {ActionFullScreen, Icons::FullScreen()}, {ActionRuleMode, Icons::Rule()},
        {ActionMeasureArea, Icons::Area()},      {ActionSaveMapPicture, Icons::SavePicture()}};
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const auto &[action, picture] : pictures) {
        action->setIcon(picture);
        ToolBar1->addAction(action);
    }
    RulePopupMenu->addActions({ActionCancelLastRulePoint, ActionEndOfDistanceMeasuring});
    RulePopupMenu->setDefaultAction(ActionEndOfDistanceMeasuring);
    if (auto *ruler = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(ActionRuleMode))) {
        ruler->setMenu(RulePopupMenu);
        ruler->setPopupMode(QToolButton::MenuButtonPopup);
    }
    if (QWidget *viewAll = ToolBar1->widgetForAction(ActionViewAll))
        viewAll->installEventFilter(this);
    PopupMenu1->addActions({ActionSelect, ActionPan, ActionZoomIn, ActionCurZoomIn, ActionCurZoomOut});
    PopupMenu1->addSeparator();
    PopupMenu1->addActions(
        {ActionAddUserPointAtCursor, ActionAddress, ActionRenewMap, ActionDeleteCach, ActionAddRoute, B1});
    for (QMenu *menu : {PopupMenu1, RulePopupMenu}) {
        connect(menu, &QMenu::aboutToShow, this, [this] {
            popupOpen_ = true;
            UpdateActions();
        });
        connect(menu, &QMenu::aboutToHide, this, [this] {
            popupOpen_ = false;
            ScheduleActionUpdate();
        });
    }
    UpdateActions();
}

void TIMapShowForm::ScheduleActionUpdate() {
    if (actionUpdate_ && !actionUpdate_->isActive())
        actionUpdate_->start();
}

void TIMapShowForm::UpdateActions() {
    const bool control = MapWindow != nullptr;
    const int cursorMode = control ? MapWindow->CursorMode() : -1;
    const int zoom = control ? MapWindow->CurrentZoom() : 0;
    ActionPan->setChecked(cursorMode == TMapWinMap::cmPan);
    ActionZoomIn->setChecked(cursorMode == TMapWinMap::cmZoomIn);
    ActionZoomOut->setChecked(cursorMode == TMapWinMap::cmZoomOut);
    // The pop-up offers no one-level zoom while the zoom box is the pointer.
    const bool zoomBoxInPopup = popupOpen_ && ActionZoomIn->isChecked();
    ActionCurZoomIn->setEnabled(control && zoom < MapWindow->Tiles().MaxZoom() && !zoomBoxInPopup);
    ActionCurZoomOut->setEnabled(zoom > 2 && !zoomBoxInPopup);
    ActionSaveBorderAsDefault->setVisible(true);
    ActionFullScreen->setChecked(IsFullScreen());
    ActionRuleMode->setEnabled(control);
    ActionRuleMode->setChecked(control && MapMode == 1);
    ActionCancelLastRulePoint->setEnabled(!RulerPoints.empty());
    ActionShowTail->setChecked(ShowTail);
    ActionShowZones->setChecked(ShowZones);
    ActionShowVector->setChecked(ShowVectors);
    ActionShowIcons->setChecked(ShowEventIcons);
    UpdateZoneActions();
    ActionInertiaOnPanning->setChecked(control && MapWindow->InertiaOnPanning() == TMapWinMap::asOn);
    ActionZoomAnimation->setChecked(control && MapWindow->AnimationOnZooming() == TMapWinMap::asOn);
    ActionShowZoomBar->setChecked(control && MapWindow->ShowZoomBar());
    ActionScalebarVisible->setChecked(control && MapWindow->ScalebarVisible());
    ActionAddress->setVisible(ActionPan->isChecked());
}

bool TIMapShowForm::eventFilter(QObject *watched, QEvent *event) {
    if (MapWindow && watched == MapWindow) {
        switch (event->type()) {
        case QEvent::ContextMenu:
            if (MapPopupMenu)
                MapPopupMenu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::KeyRelease:
            ScheduleActionUpdate();
            break;
        default:
            break;
        }
        return false;
    }
    if (ActionViewAll && watched == ToolBar1->widgetForAction(ActionViewAll) &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        ActionSaveBorderAsDefault->trigger();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TIMapShowForm::RetranslateWindowActions() {
    if (!ActionPan)
        return;
    ActionSelect->setText(tr("Point"));
    ActionPan->setText(tr("Move"));
    ActionZoomIn->setText(tr("Select and zoom"));
    ActionZoomOut->setText(tr("Zoom out"));
    ActionViewAll->setText(tr("Show map within the boundaries of the 'Default'"));
    ActionSaveBorderAsDefault->setText(tr("Save the current map border as a border 'default'"));
    ActionFullScreen->setText(tr("Full screen map"));
    ActionRuleMode->setText(tr("Distance measurement"));
    ActionMeasureArea->setText(tr("Area measurement"));
    ActionAddZoneMode->setText(tr("To add zone"));
    ActionRouteMode->setText(QStringLiteral("ActionRouteMode"));
    ActionCancelLastRulePoint->setText(tr("To cancel last point"));
    ActionEndOfDistanceMeasuring->setText(tr("End of distance measurement"));
    ActionShowUserObjectList->setText(tr("Show user objects list"));
    ActionRenewMap->setText(tr("Update/Download Map"));
    ActionEditMapList->setText(tr("Редактировать список карт"));
    ActionDeleteCach->setText(tr("Refresh the current spot on the map"));
    ActionAddress->setText(tr("Find the address"));
    ActionAddRoute->setText(tr("Add the control route"));
    B1->setText(tr("Информация о проекции"));
}

void TIMapShowForm::ActionRenewMapExecute() {
    if (!MapWindow)
        return;
    TMapLoadForm dialog(this);
    dialog.SetLevels(MapWindow->CurrentZoom(), MapWindow->Tiles().MaxZoom());
    if ((ExecDialog ? ExecDialog(dialog) : dialog.exec()) != QDialog::Accepted)
        return;
    auto *progress = new TMapLoadPrgForm(this, NewFetchThread ? NewFetchThread() : nullptr);
    MapLoadProgress = progress;
    progress->SetCaptions(1);
    TFetchMapThread *thread = progress->Thread;
    thread->Extents = MapWindow->GeographicExtents();
    thread->Tiles = &MapWindow->Tiles();
    thread->FromLevel = dialog.GetFromLevel();
    thread->ToLevel = dialog.GetToLevel();
    thread->start();
    progress->show();
}

bool TIMapShowForm::ActionEditMapListExecute() {
    TMapListForm editor(this);
    editor.Messenger = Messenger;
    editor.FileName = CataloguePath();
    editor.FormCreate();
    return (ExecDialog ? ExecDialog(editor) : editor.exec()) == QDialog::Accepted && editor.SaveAndWrite();
}
