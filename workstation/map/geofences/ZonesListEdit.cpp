// The zones list's edit of one zone in the properties dialog.
#include "workstation/map/geofences/ZonesListUnit.h"

#include "workstation/map/geofences/ZoneMapEditing.h"
#include "workstation/map/geofences/ZonePropUnit.h"

#include <QAction>
#include <QTreeWidget>

// Edits the selected zone; without a selection nothing happens. The dialog works on its own
// widgets, so a cancel leaves both zone and row untouched.
void TZonesListForm::ActionEditZoneExecute() {
    const TZonesList::iterator zone = SelectedZone();
    if (zone == store_.Zones().end())
        return;
    QTreeWidgetItem *row = ZonesList->selectedItems().first();
    TZonePropForm dialog(this, *Messenger);
    editing_.SetupZoneDialog(dialog);
    dialog.LoadFromZone(zone->second);
    if (!RunZoneDialog(dialog))
        return;
    // Zone and row are updated together, and before ActionApply is triggered, so that its handler
    // finds the new values.
    dialog.SaveToZone(row, zone->second);
    zone->second.EditState = 3;
    ActionApply->trigger();
    StartShowTimer();
}

bool TZonesListForm::RunZoneDialog(TZonePropForm &dialog) { return dialog.exec() == QDialog::Accepted; }
