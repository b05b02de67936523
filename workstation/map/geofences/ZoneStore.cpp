/*
 * Owns the zone map and moves it to and from files. Readers finish before the present zones are
 * touched, so a read that throws changes nothing. After a damaged dispatcher list is read, the
 * store remembers its path and the zones it gave, and SaveUnlessHeld compares against them to
 * decide whether the file may be overwritten.
 */
#include "workstation/map/geofences/ZoneStore.h"

#include "workstation/map/geofences/ZoneFiles.h"
#include "workstation/map/geofences/ZoneMapView.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The zones have what a list file stores of them, in order.
bool SameStoredZones(const TZonesList &zones, const std::vector<TZone> &stored) {
    // Exact comparison is right here: unchanged coordinates are copies of the very values that
    // were read.
    const auto samePoint = [](const TZonePoint &a, const TZonePoint &b) { return a.Lat == b.Lat && a.Lon == b.Lon; };
    // Zone numbers and EditState are not compared, so an edit that ends with the old values counts
    // as no change.
    const auto sameZone = [&](const std::pair<const quint32, TZone> &entry, const TZone &b) {
        const TZone &a = entry.second;
        return a.Name == b.Name && a.Address == b.Address && a.Type == b.Type && a.Active == b.Active &&
               a.Visible == b.Visible && a.Radius == b.Radius && a.Icon == b.Icon &&
               std::equal(a.Points.begin(), a.Points.end(), b.Points.begin(), b.Points.end(), samePoint);
    };
    return std::equal(zones.begin(), zones.end(), stored.begin(), stored.end(), sameZone);
}

} // namespace

TZoneStore::TZoneStore(TZoneMapView &view) : view_(view) {}

// OnClearing must run while the zones still exist, because clearing invalidates every iterator
// into them.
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

QString TZoneStore::LoadDispatcherList(const QString &path) {
    ZoneFiles::TZoneListRead read = ZoneFiles::ReadZoneListUpToDamage(path);
    Clear();
    // Passed without a move, because read.Zones may be needed whole for held_ below.
    ZoneFiles::AddZones(zones_, read.Zones);
    held_.reset();
    // If the third of five zones is damaged, the first two are listed and held, and the file stays
    // until they change.
    if (!read.Damage.isEmpty())
        held_ = THeldFile{QFileInfo(path).absoluteFilePath(), std::move(read.Zones)};
    return read.Damage;
}

bool TZoneStore::SaveUnlessHeld(const QString &path) {
    const bool overHeld = held_ && held_->Path == QFileInfo(path).absoluteFilePath();
    if (overHeld && SameStoredZones(zones_, held_->Zones))
        return false;
    Save(path);
    // Reached only when Save did not throw; a failed write keeps the file held.
    if (overHeld)
        held_.reset();
    return true;
}

QString TZoneStore::DefaultListPath(const QString &zonesFolder) { return zonesFolder + QStringLiteral("/default.zltd"); }

void TZoneStore::ReadyCPList() {
    // Loaded zones have no screen points until the view next moves.
    for (auto &[key, zone] : zones_)
        view_.UpdateZoneScreenPoints(zone);
    view_.RedrawMap();
}
