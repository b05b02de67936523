#pragma once

#include <QString>
#include <memory>

struct PJconsts;
struct pj_ctx;

// The map's coordinate system, spherical Mercator (EPSG:3857), against
// geographic WGS 84 degrees, through PROJ. A point that does not project
// (a non-finite value, a latitude beyond the Mercator square, a longitude
// beyond ±180°, or a projected point outside the square) reports failure
// instead of giving a non-finite number. Used on the thread that owns it.
class TMercatorProjection {
public:
    // Half the side of the Mercator square in metres.
    static constexpr double HalfWorld = 20037508.342789244;
    // The latitude of the square's edge, atan(sinh(pi)) in degrees.
    static constexpr double MaxLatitude = 85.051128779806589;

    TMercatorProjection(); // throws std::runtime_error when PROJ has no EPSG:3857
    ~TMercatorProjection();
    TMercatorProjection(const TMercatorProjection &) = delete;
    TMercatorProjection &operator=(const TMercatorProjection &) = delete;

    bool Forward(double longitude, double latitude, double &x, double &y) const;
    bool Inverse(double x, double y, double &longitude, double &latitude) const;

    // The PROJ definition text and the name of the projected system.
    QString ProjDefinition() const { return m_definition; }
    QString Name() const { return m_name; }

private:
    struct ContextRelease {
        void operator()(pj_ctx *context) const;
    };
    struct HandleRelease {
        void operator()(PJconsts *handle) const;
    };

    // The context goes last: every handle belongs to it.
    std::unique_ptr<pj_ctx, ContextRelease> m_context;
    std::unique_ptr<PJconsts, HandleRelease> m_transformation;
    QString m_definition;
    QString m_name;
};
