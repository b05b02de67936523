/*
 * Converts between degrees and Mercator metres through one PROJ transformation, built in the
 * constructor and used in both directions. Forward and Inverse check their input, run the
 * transformation and check its result; they write the outputs only on success, so a caller's
 * values survive a failure.
 */
#include "platform/mapcontrol/MercatorProjection.h"

#include <proj.h>

#include <cmath>
#include <stdexcept>

void TMercatorProjection::ContextRelease::operator()(pj_ctx *context) const { proj_context_destroy(context); }

void TMercatorProjection::HandleRelease::operator()(PJconsts *handle) const { proj_destroy(handle); }

TMercatorProjection::TMercatorProjection() : m_context(proj_context_create()) {
    PJ_CONTEXT *context = m_context.get();
    std::unique_ptr<PJ, HandleRelease> map(proj_create(context, "EPSG:3857"));
    std::unique_ptr<PJ, HandleRelease> raw(
        map ? proj_create_crs_to_crs(context, "EPSG:4326", "EPSG:3857", nullptr) : nullptr);
    // Longitude first, in degrees, whatever the systems' own axis order.
    m_transformation.reset(raw ? proj_normalize_for_visualization(context, raw.get()) : nullptr);
    // A null from any of the steps above ends here, so a constructed object always has its
    // transformation.
    if (!m_transformation)
        throw std::runtime_error("PROJ cannot make the spherical Mercator transformation");
    // PROJ owns this text and the name below, and they last only as long as the map handle, so
    // both are copied before it is released.
    if (const char *text = proj_as_proj_string(context, map.get(), PJ_PROJ_5, nullptr))
        m_definition = QString::fromUtf8(text);
    if (const char *name = proj_get_name(map.get()))
        m_name = QString::fromUtf8(name);
}

TMercatorProjection::~TMercatorProjection() = default;

bool TMercatorProjection::Forward(double longitude, double latitude, double &x, double &y) const {
    // NaN compares false with every limit and would slip through the range checks alone.
    if (!std::isfinite(longitude) || !std::isfinite(latitude) || std::fabs(latitude) > MaxLatitude ||
        std::fabs(longitude) > 180)
        return false;
    const PJ_COORD out = proj_trans(m_transformation.get(), PJ_FWD, proj_coord(longitude, latitude, 0, 0));
    // PROJ reports a failed point as infinite coordinates.
    if (!std::isfinite(out.xy.x) || !std::isfinite(out.xy.y))
        return false;
    x = out.xy.x;
    y = out.xy.y;
    return true;
}

bool TMercatorProjection::Inverse(double x, double y, double &longitude, double &latitude) const {
    // A millimetre of slack keeps the square's own edge inside.
    constexpr double limit = HalfWorld + 1e-3;
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > limit || std::fabs(y) > limit)
        return false;
    const PJ_COORD out = proj_trans(m_transformation.get(), PJ_INV, proj_coord(x, y, 0, 0));
    if (!std::isfinite(out.lp.lam) || !std::isfinite(out.lp.phi))
        return false;
    // These are already degrees, because the transformation was normalised, so no conversion from
    // radians follows.
    longitude = out.lp.lam;
    latitude = out.lp.phi;
    return true;
}
