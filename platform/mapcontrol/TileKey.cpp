/*
 * Turns a box on the map into the columns and rows of the tiles under it. A box in degrees is
 * projected to metres first and then takes the same path as one in metres. An unusable box or zoom
 * gives the default range, whose Count() is 0.
 */
#include "platform/mapcontrol/TileKey.h"

#include <algorithm>

namespace TileGeometry {

TTileRange RangeOfBox(double xMin, double yMin, double xMax, double yMax, int zoom) {
    TTileRange range;
    range.zoom = zoom;
    // Written as a negation so that NaN, which fails every comparison, is refused too. Zoom 30 is
    // the last for which 1 << zoom fits an int.
    if (!(xMin <= xMax && yMin <= yMax) || zoom < 0 || zoom > 30)
        return range;
    const double span = TileSpan(zoom);
    const int last = (1 << zoom) - 1;
    const auto column = [&](double x) { return std::clamp(int(std::floor((x + HalfWorld) / span)), 0, last); };
    const auto row = [&](double y) { return std::clamp(int(std::floor((HalfWorld - y) / span)), 0, last); };
    range.xMin = column(xMin);
    // A box ending on a tile's edge in the east or south (within a millimetre)
    // stops before that tile.
    constexpr double edge = 1e-3;
    // At zoom 1 a box from the west edge to x = 0 ends in column 0, not 1. The max keeps a box of
    // no width from ending before it starts.
    range.xMax = column(std::max(xMin, xMax - edge));
    // Rows count southwards, so the northern edge yMax gives the first row.
    range.yMin = row(yMax);
    range.yMax = row(std::min(yMax, yMin + edge));
    return range;
}

TTileRange RangeOfGeoBox(double minLat, double maxLat, double minLng, double maxLng, int zoom) {
    if (!(std::isfinite(minLat) && std::isfinite(maxLat) && std::isfinite(minLng) && std::isfinite(maxLng)))
        return TTileRange{zoom};
    const auto x = [](double lng) { return std::clamp(lng, -180.0, 180.0) * HalfWorld / 180; };
    const auto y = [](double lat) {
        const double clipped = std::clamp(lat, -MaxLatitude, MaxLatitude);
        return std::log(std::tan((90 + clipped) * M_PI / 360)) * HalfWorld / M_PI;
    };
    return RangeOfBox(x(minLng), y(minLat), x(maxLng), y(maxLat), zoom);
}

} // namespace TileGeometry
