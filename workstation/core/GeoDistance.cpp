#include "workstation/core/GeoDistance.h"
#include "workstation/core/VectorState.h"

#include <algorithm>
#include <cmath>

namespace {

// Every stored distance and report was computed with these constants, the
// degree factor included, so they stay exactly as they are.
constexpr double RadiansPerDegree = 0.017453;
constexpr double SemiMajorAxis = 6378137.0;
constexpr double EccentricitySquared = 0.006739496742337;

double Square(double value) {
    return value * value;
}

double SurfaceDistance(double lon1, double lat1, double lon2, double lat2) {
    const double k = RadiansPerDegree;
    const double dLat = (lat1 - lat2) * k;
    // The short way round: a step across 180° is the same step as elsewhere.
    const double dLon = std::remainder(lon1 - lon2, 360.0) * k;
    const double sinMeanLat = std::sin((lat1 + lat2) / 2 * k);
    const double e = EccentricitySquared;
    const double meridianRadius = (1 - e) * SemiMajorAxis / std::pow(1 - e * Square(sinMeanLat), 1.5);
    const double primeVerticalRadius = SemiMajorAxis / std::sqrt(1 - e * sinMeanLat * sinMeanLat);

    const double h =
        Square(std::sin(dLat / 2)) + std::cos(lat2 * k) * std::cos(lat1 * k) * Square(std::sin(dLon / 2));
    const double angle = 2 * std::asin(std::sqrt(h));
    if (angle == 0)
        return 0;
    // Rounding can push the sine of a due east or west heading a hair past 1.
    const double heading =
        std::asin(std::clamp(std::cos(lat2 * k) * std::sin(dLon) / std::sin(angle), -1.0, 1.0));
    const double radius =
        meridianRadius * primeVerticalRadius /
        (Square(std::sin(heading)) * meridianRadius + Square(std::cos(heading)) * primeVerticalRadius);
    return angle * radius;
}

} // namespace

double GeoDistance(bool useHeight, double lon1, double lat1, double lon2, double lat2, double h1, double h2,
                   float scale) {
    ClearUpperVectorState();
    double distance = SurfaceDistance(lon1, lat1, lon2, lat2);
    if (!std::isfinite(distance))
        distance = 0;
    if (useHeight) {
        const double dh2 = Square(h1 - h2);
        if (dh2 > 1 && dh2 < 250000)
            distance = std::sqrt(Square(distance) + dh2);
    }
    return distance * scale;
}
