#pragma once

#include "workstation/map/geometry/Zones.h"

// What the geofence layer draws: the zones (whose pixels it keeps), and the
// zone whose handles are shown, if any.
class IZoneLayerSource {
public:
    virtual TZonesList &DrawnZones() = 0;
    virtual const TZone *ZoneWithHandles() const = 0;

protected:
    ~IZoneLayerSource() = default;
};
