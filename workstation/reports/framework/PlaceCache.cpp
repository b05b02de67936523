/*
 * Turns positions into place texts, remembering each answer, even an empty one, under the exact
 * coordinate pair.
 */
#include "workstation/reports/framework/PlaceCache.h"

TReportValue TPlaceCache::At(double lat, double lon) {
    if (!Lookup)
        return {};
    const QPair<double, double> at(lat, lon);
    auto found = places_.find(at);
    if (found == places_.end())
        found = places_.insert(at, Lookup(lat, lon));
    return TReportValue::Text(*found);
}
