#include "workstation/core/Projector.h"

#include "platform/debuglog/DebugLog.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

void LogProjMessage(void *, int, const char *message) {
    DebugLog(QStringLiteral("PROJ: ") + QString::fromUtf8(message));
}

// The definitions name coordinate systems, as they always did; PROJ now reads
// a bare "+proj=" text as an operation unless told it is a system.
QByteArray AsCoordinateSystem(const QString &definition) {
    QByteArray text = definition.trimmed().toUtf8();
    if (text.startsWith('+') && !text.contains("+type=crs"))
        text += " +type=crs";
    return text;
}

} // namespace

TProjector::TProjector(const QString &source, const QString &destination) : m_context(proj_context_create()) {
    // Why a definition was refused goes to the debug log; points that cannot
    // be transformed are reported by the result alone, as the map draws many.
    proj_log_func(m_context.get(), nullptr, LogProjMessage);
    proj_log_level(m_context.get(), PJ_LOG_NONE);
    if (source.isEmpty())
        throw std::runtime_error("Not setted projection!");
    SetSource(source);
    if (!destination.isEmpty())
        SetDestination(destination);
}

void TProjector::SetSource(const QString &definition) {
    SetProjection(m_source, definition);
}

void TProjector::SetDestination(const QString &definition) {
    SetProjection(m_destination, definition);
}

void TProjector::SetProjection(Handle &slot, const QString &definition) {
    slot.reset();
    m_transformation.reset();
    proj_log_level(m_context.get(), PJ_LOG_ERROR);
    Handle created(proj_create(m_context.get(), AsCoordinateSystem(definition).constData()));
    proj_log_level(m_context.get(), PJ_LOG_NONE);
    if (!created || !proj_is_crs(created.get()))
        throw std::runtime_error(("Cannot set projection: " + definition).toStdString());
    slot = std::move(created);
    RebuildTransformation();
}

void TProjector::RebuildTransformation() {
    m_transformation.reset();
    if (!m_source || !m_destination)
        return;
    const Handle raw(proj_create_crs_to_crs_from_pj(m_context.get(), m_source.get(), m_destination.get(),
                                                    nullptr, nullptr));
    // Longitude first, as the callers hand their points over.
    if (raw)
        m_transformation.reset(proj_normalize_for_visualization(m_context.get(), raw.get()));
}

int TProjector::Forward(double &x, double &y, double &z) {
    return Transform(PJ_FWD, x, y, z);
}

int TProjector::Inverse(double &x, double &y, double &z) {
    return Transform(PJ_INV, x, y, z);
}

int TProjector::Transform(PJ_DIRECTION direction, double &x, double &y, double &z) {
    // Without both systems, or without a way between them, there is nothing
    // to transform: report it instead of touching the point.
    if (!m_transformation)
        return PROJ_ERR_COORD_TRANSFM_NO_OPERATION;
    PJ *transformation = m_transformation.get();
    const bool degreesIn = proj_degree_input(transformation, direction);
    const bool degreesOut = proj_degree_output(transformation, direction);
    const double inScale = degreesIn ? DegreesPerRadian : 1.0;
    proj_errno_reset(transformation);
    const PJ_COORD result =
        proj_trans(transformation, direction, proj_coord(x * inScale, y * inScale, z, HUGE_VAL));
    x = result.xyz.x;
    y = result.xyz.y;
    z = result.xyz.z;
    if (x == HUGE_VAL || y == HUGE_VAL) {
        const int error = proj_errno(transformation);
        return error != 0 ? error : PROJ_ERR_COORD_TRANSFM;
    }
    if (degreesOut) {
        x /= DegreesPerRadian;
        y /= DegreesPerRadian;
    }
    return 0;
}
