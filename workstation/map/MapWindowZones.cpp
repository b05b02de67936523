// The map window's side of the zones list.
#include "workstation/map/MapWindow2.h"

void TIMapShowForm::ReadyCPList(QObject *) {
    // Loaded zones have no screen points until the view next moves.
    for (auto &[key, zone] : Zones)
        UpdateZoneScreenPoints(zone);
    RedrawMap();
}
