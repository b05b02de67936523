#pragma once

#include "workstation/map/geometry/Zones.h"

#include <QString>
#include <functional>
#include <optional>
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
    // The dispatcher's list in place of the zones: those before its first
    // damage when it is damaged, and then the file is held (below). The
    // damage, or empty when the file was read whole.
    QString LoadDispatcherList(const QString &path);
    // Save, except over a held file while the zones are still those read
    // from it: a damaged list stays as it is until the zones change. False
    // when nothing was written.
    bool SaveUnlessHeld(const QString &path);
    // The dispatcher's own list in the zones folder.
    static QString DefaultListPath(const QString &zonesFolder);

    // The zones were replaced: their pixels anew, then the map redrawn.
    void ReadyCPList();

private:
    // A damaged list and the zones read from it.
    struct THeldFile {
        QString Path;
        std::vector<TZone> Zones;
    };

    TZoneMapView &view_;
    TZonesList zones_;
    std::optional<THeldFile> held_;
};
