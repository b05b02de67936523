#pragma once

#include "workstation/map/geometry/Zones.h"

#include <QString>
#include <functional>
#include <vector>

class TZoneMapView;

// The dispatcher's geofences by zone number, with their files. The map
// window owns one; the zones list and the zone editor change it in place.
class TZoneStore {
public:
    using TReader = std::vector<TZone> (*)(const QString &path);

    explicit TZoneStore(TZoneMapView &view);

    TZonesList &Zones() { return zones_; }
    const TZonesList &Zones() const { return zones_; }
    // Runs before the zones are emptied, so that nothing keeps a place in them.
    std::function<void()> OnClearing;

    void Clear();
    // Under the next free zone number; the new entry.
    TZonesList::iterator Add(TZone zone);
    // Reads the whole file with `read` (an EZoneFileError leaves the zones
    // as they were), then adds its zones, in place of the present ones with clear.
    void Load(const QString &path, TReader read, bool clear);
    // Writes every zone as a list file; throws EZoneFileError, the old file then stays.
    void Save(const QString &path) const;
    // The dispatcher's own list in the zones folder.
    static QString DefaultListPath(const QString &zonesFolder);

    // The zones were replaced: their pixels anew, then the map redrawn.
    void ReadyCPList();

private:
    TZoneMapView &view_;
    TZonesList zones_;
};
