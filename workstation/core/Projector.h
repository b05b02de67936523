#pragma once

#include <proj.h>

#include <QString>
#include <memory>
#include <stdexcept>

// A pair of coordinate systems given as PROJ definitions ("+proj=merc ..."),
// with the transformation of single points from the first to the second and
// back. Geographic coordinates are in radians, projected ones in the
// system's units (metres). Used on the thread that owns it.
class TProjector {
public:
    // An empty source definition fails with "Not setted projection!"; an empty
    // destination leaves Destination() null until SetDestination. A definition
    // PROJ cannot read fails with "Cannot set projection: " and the definition.
    TProjector(const QString &source, const QString &destination);

    void SetSource(const QString &definition);
    void SetDestination(const QString &definition);

    PJ *Source() const { return m_source.get(); }
    PJ *Destination() const { return m_destination.get(); }

    // Transform one point in place; 0 on success, else PROJ's error number
    // (the point then holds whatever PROJ left in it).
    int Forward(double &x, double &y, double &z);
    int Inverse(double &x, double &y, double &z);

private:
    struct ContextRelease {
        void operator()(PJ_CONTEXT *context) const { proj_context_destroy(context); }
    };
    struct HandleRelease {
        void operator()(PJ *handle) const { proj_destroy(handle); }
    };
    using Handle = std::unique_ptr<PJ, HandleRelease>;

    void SetProjection(Handle &slot, const QString &definition);
    void RebuildTransformation();
    int Transform(PJ_DIRECTION direction, double &x, double &y, double &z);

    // The context goes last: every handle belongs to it.
    std::unique_ptr<PJ_CONTEXT, ContextRelease> m_context;
    Handle m_source;
    Handle m_destination;
    Handle m_transformation;
};
