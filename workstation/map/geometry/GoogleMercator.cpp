/*
 * Converts degrees to projected metres, metres to pixels at the current zoom, and pixels to tiles.
 */
#include "workstation/map/geometry/GoogleMercator.h"

#include "workstation/map/geometry/MapGeometry.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

qint64 TileOf(qint64 pixel) {
    // Rounding up and subtracting 1 puts pixels 1 to 256 in tile 0 and pixel 257 in tile 1.
    return qint64(std::ceil(double(pixel) / TGoogleMercator::TileSize)) - 1;
}

} // namespace

void TGoogleMercator::SetZoom(int zoom) {
    zoom_ = zoom;
    // Each level halves the metres per pixel; level 1 shows the whole width in one tile.
    resolution_ = InitialResolution / std::pow(2.0, zoom - 1);
}

TGoogleMercator::Meters TGoogleMercator::LatLonToMeters(double lat, double lon) {
    const double x = lon * OriginShift / 180;
    // The logarithm is in radians; it goes through degrees so that it scales to metres just like
    // x.
    const double y = std::log(std::tan((90 + lat) * Pi / 360)) * DegreesPerRadian * OriginShift / 180;
    return {x, y};
}

TGoogleMercator::Cell TGoogleMercator::MetersToPixels(double x, double y) const {
    return {qint64((x + OriginShift) / resolution_), qint64((OriginShift - y) / resolution_)};
}

TGoogleMercator::Cell TGoogleMercator::PixelsToTile(qint64 px, qint64 py) {
    return {TileOf(px), TileOf(py)};
}

TGoogleMercator::Cell TGoogleMercator::MetersToTile(double x, double y) const {
    const Cell pixel = MetersToPixels(x, y);
    return PixelsToTile(pixel.X, pixel.Y);
}
