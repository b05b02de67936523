// The main window's side of the zones list: its one window, the start-up
// load of the dispatcher's geofences and the write when the list closes.
#include "workstation/mainwindow/DispMainForm.h"

#include "workstation/core/DispDM.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/map/geofences/ZoneFiles.h"
#include "workstation/map/geofences/ZonesListParkings.h"
#include "workstation/map/geofences/ZonesListUnit.h"

#include <QAction>
#include <QTreeWidget>

namespace {

// The list's item shows the map action's caption and runs it.
void MirrorAction(QAction *item, QAction *action) {
    const auto copy = [item, action] {
        item->setText(action->text());
        item->setEnabled(action->isEnabled());
    };
    copy();
    QObject::connect(action, &QAction::changed, item, copy);
    QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
}

} // namespace

// The list window is made only to read the default list and is freed
// again without closing, so nothing is written back.
void TMainFrm::LoadDispatcherZones() {
    try {
        CreateZonesList(true);
    } catch (const std::exception &) {
        MapWindow->ClearZones();
    }
    delete ZonesForm;
    ZonesForm = nullptr;
}

void TMainFrm::CreateZonesList(bool load) {
    if (!ZonesForm) {
        ZonesForm = new TZonesListForm(this, ZonesFolder, MapWindow->ZonesListLinks());
        ZonesForm->setGeometry(x() + 30, y() + 100, 400, 400);
        TIMapShowForm *map = MapWindow;
        ZonesForm->OnListChanged = [map](QObject *sender) { map->ReadyCPList(sender); };
        MapWindow->OnZonesChanged = [this](QObject *) { RefreshZonesList(); };
        MapWindow->OnZoneAdded = [this](QObject *) { SelectLastZoneRow(); };
        if (dm_ && !dm_->Offline)
            ZonesForm->Parkings->SetTrackSource(*ObjectsTree, *dm_->GetTrackQuery, *dm_->ReadTransaction,
                                                UserFolder + QStringLiteral("/RoutesCash6"));
        MapWindow->ZonesListWindow = [this] { return ZonesForm.data(); };
        MirrorAction(ZonesForm->AddCircleZone, MapWindow->ActionAddCircleZone);
        MirrorAction(ZonesForm->AddPolygonZone, MapWindow->ActionAddPolygonZone);
        if (load)
            ZonesForm->LoadDispatcherList();
        else
            ZonesForm->FillZonesList();
    }
    ZonesForm->OnClose = [this](TZonesListForm &form) { ZonesListClose(form); };
}

void TMainFrm::ActionShowZonesListExecute() {
    if (!MapWindow)
        return;
    CreateZonesList(false);
    ZonesForm->show();
    ZonesForm->raise();
}

void TMainFrm::RefreshZonesList() {
    if (!ZonesForm)
        CreateZonesList(false);
    ZonesForm->FillZonesList();
}

void TMainFrm::SelectLastZoneRow() {
    if (!ZonesForm || ZonesForm->ZonesList->topLevelItemCount() == 0)
        return;
    QTreeWidget *list = ZonesForm->ZonesList;
    list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - 1));
}

void TMainFrm::ZonesListClose(TZonesListForm &form) {
    try {
        form.SaveDispatcherList();
    } catch (const EZoneFileError &error) {
        messenger_.ShowError(error.Message());
    }
    if (MapWindow) {
        MapWindow->BeginZoneEdit(MapWindow->Zones.end());
        MapWindow->HideHelp();
        MapWindow->RedrawMap();
    }
    ZonesForm = nullptr; // the window frees itself after its close event
}
