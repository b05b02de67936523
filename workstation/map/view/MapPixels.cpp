/*
 * Converts between degrees, projected metres and window pixels in two steps: the projector takes
 * radians to metres, and the map control takes metres to pixels. LatLonToPixel runs both forward
 * and PixelToLatLon runs both backward. The conversions from and to degrees work in locals and
 * assign their outputs only once every step has succeeded.
 */
#include "workstation/map/view/MapPixels.h"

#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/Projector.h"
#include "workstation/map/geometry/MapGeometry.h"

#include <cmath>

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295;

} // namespace

TMapPixels::TMapPixels(TMapWinMap *const &control, const std::unique_ptr<TProjector> &projector, const int &kind)
    : control_(control), projector_(projector), kind_(kind) {}

bool TMapPixels::DegreesToMetres(double lat, double lon, double &x, double &y) const {
    // The latitude test is negated so that NaN, which fails any comparison, is refused too.
    if (!projector_ || !std::isfinite(lon) || !(std::fabs(lat) <= TMercatorProjection::MaxLatitude))
        return false;
    double px = lon * RadiansPerDegree, py = lat * RadiansPerDegree, z = 0;
    if (projector_->Forward(px, py, z) != 0 || !std::isfinite(px) || !std::isfinite(py))
        return false;
    x = px;
    y = py;
    return true;
}

bool TMapPixels::LatLonToPixel(double lat, double lon, double &x, double &y) const {
    double px, py, mx, my;
    if (!InUse() || !DegreesToMetres(lat, lon, mx, my) || !MetresToPixel(mx, my, px, py))
        return false;
    x = px;
    y = py;
    return true;
}

bool TMapPixels::MetresToPixel(double x, double y, double &px, double &py) const {
    return InUse() && control_->ProjToPixel(x, y, px, py);
}

TPathPixels::TView TMapPixels::View() const {
    if (!control_)
        return {};
    return {control_->Extents(), control_->size(), control_->CurrentZoom()};
}

TPixelGrid TMapPixels::Grid() const {
    double x = 0, y = 0;
    if (!InUse() || !control_->ProjToPixel(0, 0, x, y))
        return {};
    // Pixels per metre; the y scale is negative because pixel rows grow downwards while projected
    // y grows northwards. The offset is the pixel of the projection's origin.
    const double scale = 1 / TMapView::Resolution(control_->CurrentZoom());
    return {true, scale, -scale, x, y};
}

bool TMapPixels::PixelToLatLon(double x, double y, double &lon, double &lat) const {
    double px = 0, py = 0, z = 0;
    if (!control_ || !projector_ || !control_->PixelToProj(x, y, px, py) || projector_->Inverse(px, py, z) != 0 ||
        !std::isfinite(px) || !std::isfinite(py))
        return false;
    lon = px * DegreesPerRadian;
    lat = py * DegreesPerRadian;
    return true;
}
