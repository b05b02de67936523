#include "workstation/core/GeoDistance.h"
#include "workstation/core/VectorState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Every stored distance and report was computed with these constants, the
// degree factor included, so they stay exactly as they are.
constexpr double RadiansPerDegree = 0.017453;
constexpr double SemiMajorAxis = 6378137.0;
constexpr double EccentricitySquared = 0.006739496742337;

double Square(double value) {
    return value * value;
}

// A track's distances go point after point, each latitude the second of one
// call and the first of the next: the cosines of the last two latitudes are
// kept, so each is worked out once. The same cosine of the same latitude,
// so every distance stays as it was.
class TLatitudeCosines {
public:
    double Of(double lat) {
        for (const TEntry &entry : entries_)
            if (entry.Lat == lat)
                return entry.Cos;
        next_ ^= 1;
        entries_[next_] = {lat, std::cos(lat * RadiansPerDegree)};
        return entries_[next_].Cos;
    }

private:
    struct TEntry {
        double Lat = std::numeric_limits<double>::quiet_NaN(); // equal to nothing
        double Cos = 0;
    };
    TEntry entries_[2];
    int next_ = 0;
};

double SurfaceDistance(double lon1, double lat1, double lon2, double lat2) {
    // No step: no distance, as the angle below would give.
    if (lon1 == lon2 && lat1 == lat2)
        return 0;
    thread_local TLatitudeCosines cosines;
    const double k = RadiansPerDegree;
    const double dLat = (lat1 - lat2) * k;
    // The short way round: a step across 180° is the same step as elsewhere.
    const double dLon = std::remainder(lon1 - lon2, 360.0) * k;
    const double cosLat1 = cosines.Of(lat1);
    const double cosLat2 = cosines.Of(lat2);
    const double h = Square(std::sin(dLat / 2)) + cosLat2 * cosLat1 * Square(std::sin(dLon / 2));
    const double angle = 2 * std::asin(std::sqrt(h));
    if (angle == 0)
        return 0;
    const double sinMeanLat = std::sin((lat1 + lat2) / 2 * k);
    const double e = EccentricitySquared;
    const double meridianRadius = (1 - e) * SemiMajorAxis / std::pow(1 - e * Square(sinMeanLat), 1.5);
    const double primeVerticalRadius = SemiMajorAxis / std::sqrt(1 - e * sinMeanLat * sinMeanLat);
    // Rounding can push the sine of a due east or west heading a hair past 1.
    const double heading = std::asin(std::clamp(cosLat2 * std::sin(dLon) / std::sin(angle), -1.0, 1.0));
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
