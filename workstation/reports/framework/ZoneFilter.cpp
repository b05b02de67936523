/*
 * Tests a place against the filter's entries in turn, where one matching entry is enough, so a
 * non-empty list holding only None or Both entries lets nothing pass.
 */
#include "workstation/reports/framework/ZoneFilter.h"

#include "workstation/map/geometry/MapGeometry.h"

#include <algorithm>

bool ZoneFilterPasses(const TZoneFilterList &filter, float lon, float lat) {
    if (filter.empty())
        return true;
    return std::any_of(filter.begin(), filter.end(), [&](const TZoneFilter &entry) {
        if (entry.Mode != TZoneFilter::Inside && entry.Mode != TZoneFilter::Outside)
            return false;
        return MapGeometry::PointInZone(entry.Zone, lon, lat) == (entry.Mode == TZoneFilter::Inside);
    });
}
