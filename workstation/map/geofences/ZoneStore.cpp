#include "workstation/map/geofences/ZoneStore.h"

#include "workstation/map/geofences/ZoneFiles.h"
#include "workstation/map/geofences/ZoneMapView.h"

TZoneStore::TZoneStore(TZoneMapView &view) : view_(view) {}

void TZoneStore::Clear() {
    if (OnClearing)
        OnClearing();
    zones_.clear();
}

TZonesList::iterator TZoneStore::Add(TZone zone) {
    return zones_.emplace(NextZoneKey(zones_), std::move(zone)).first;
}

void TZoneStore::Load(const QString &path, TReader read, bool clear) {
    std::vector<TZone> zones = read(path);
    if (clear)
        Clear();
    ZoneFiles::AddZones(zones_, std::move(zones));
}

void TZoneStore::Save(const QString &path) const { ZoneFiles::WriteZoneList(zones_, path); }

QString TZoneStore::DefaultListPath(const QString &zonesFolder) { return zonesFolder + QStringLiteral("/default.zltd"); }

void TZoneStore::ReadyCPList() {
    // Loaded zones have no screen points until the view next moves.
    for (auto &[key, zone] : zones_)
        view_.UpdateZoneScreenPoints(zone);
    view_.RedrawMap();
}
