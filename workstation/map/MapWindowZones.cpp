// The map window's side of the zones list: which zone is being edited.
#include "workstation/map/MapWindow2.h"

#include <QLabel>

void TIMapShowForm::BeginZoneEdit(TZonesList::iterator zone) {
    if (EditedZone != Zones.end())
        HideCtrlPoints();
    EditedZone = zone;
    if (zone == Zones.end())
        HideHelp();
    else
        CtrlPointPackCount = int(zone->second.Points.size());
    // The edited zone is drawn with its handles.
    RedrawMap();
}

// The handles are drawn with the edited zone; there are no controls of
// their own to hide.
void TIMapShowForm::HideCtrlPoints() {}

void TIMapShowForm::HideHelp() { HelpPanel->hide(); }

void TIMapShowForm::ReadyCPList(QObject *) {
    // Loaded zones have no screen points until the view next moves.
    for (auto &[key, zone] : Zones)
        UpdateZoneScreenPoints(zone);
    RedrawMap();
}
