#pragma once

#include <cmath>

struct GeoPoint {
    double Lon = 0;
    double Lat = 0;
};

// Metres east and north of a centre.
struct LocalPoint {
    double E = 0;
    double N = 0;
};

inline double Distance(const LocalPoint &a, const LocalPoint &b) { return std::hypot(b.E - a.E, b.N - a.N); }

// Course in degrees clockwise from north, 0 to 360.
inline double Bearing(const LocalPoint &from, const LocalPoint &to) {
    const double deg = std::atan2(to.E - from.E, to.N - from.N) * 180.0 / M_PI;
    return deg < 0 ? deg + 360.0 : deg;
}

// The flat approximation around a centre is good to a few metres over the
// fifty kilometres a demo fleet covers, which is all the generator needs.
class GeoFrame {
public:
    explicit GeoFrame(GeoPoint centre)
        : centre_(centre), metresPerDegLat_(111132.954 - 559.822 * std::cos(2 * centre.Lat * M_PI / 180)),
          metresPerDegLon_(111412.84 * std::cos(centre.Lat * M_PI / 180)) {}

    GeoPoint Centre() const { return centre_; }
    GeoPoint ToGeo(const LocalPoint &p) const {
        return {centre_.Lon + p.E / metresPerDegLon_, centre_.Lat + p.N / metresPerDegLat_};
    }
    LocalPoint ToLocal(const GeoPoint &g) const {
        return {(g.Lon - centre_.Lon) * metresPerDegLon_, (g.Lat - centre_.Lat) * metresPerDegLat_};
    }

private:
    GeoPoint centre_;
    double metresPerDegLat_;
    double metresPerDegLon_;
};
