/*
 * Chooses a key for a new zone from those already in the map.
 */
#include "workstation/map/geometry/Zones.h"

#include <algorithm>

quint32 NextZoneKey(const TZonesList &zones) {
    if (zones.empty())
        return 0;
    // The map sorts its keys as unsigned, so its last key need not be the largest signed one;
    // hence the full scan.
    qint32 largest = qint32(zones.begin()->first);
    for (const auto &entry : zones)
        largest = std::max(largest, qint32(entry.first));
    return quint32(largest) + 1;
}
