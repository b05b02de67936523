#pragma once

#include "workstation/map/geometry/Zones.h"

#include <vector>

// A geofence as a report filters parkings by it: the report's own copy of
// the name and shape, so the map's list may change while the report lives.
struct TZoneFilter {
    enum TMode { None = 0, Inside = 1, Outside = 2, Both = 3 };

    TZone Zone;
    int Mode = None;
};
using TZoneFilterList = std::vector<TZoneFilter>;

// Whether a place passes the filter: an empty list passes every place;
// otherwise the first geofence, in list order, that the place is inside of
// (mode Inside) or outside of (mode Outside) lets it pass. Geofences in the
// other modes take no part.
bool ZoneFilterPasses(const TZoneFilterList &filter, float lon, float lat);
