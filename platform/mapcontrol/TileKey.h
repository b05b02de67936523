#pragma once

#include <QHashFunctions>
#include <cmath>
#include <functional>

// One tile of a provider: level and column/row counted from the north-west
// corner of the Mercator square, 2^zoom tiles a side.
struct TTileKey {
    int provider = 0;
    int zoom = 0;
    int x = 0;
    int y = 0;

    bool operator==(const TTileKey &other) const = default;
};

inline size_t qHash(const TTileKey &key, size_t seed = 0) {
    return qHashMulti(seed, key.provider, key.zoom, key.x, key.y);
}

template <> struct std::hash<TTileKey> {
    size_t operator()(const TTileKey &key) const noexcept { return qHash(key); }
};

// The columns and rows of the tiles a box covers at one level, both ends included.
struct TTileRange {
    int zoom = 0;
    int xMin = 0, yMin = 0, xMax = -1, yMax = -1;

    long long Count() const { return (long long)(xMax - xMin + 1) * (yMax - yMin + 1); }
};

// Tile arithmetic of spherical Mercator in plain formulas, safe on any thread.
namespace TileGeometry {

constexpr double HalfWorld = 20037508.342789244;
constexpr double MaxLatitude = 85.051128779806589;

inline double TileSpan(int zoom) { return 2 * HalfWorld / std::ldexp(1.0, zoom); }

// The tiles under a box in projected metres, clipped to the square.
TTileRange RangeOfBox(double xMin, double yMin, double xMax, double yMax, int zoom);
// The tiles under a box in degrees; latitudes are clipped to the square's edge.
TTileRange RangeOfGeoBox(double minLat, double maxLat, double minLng, double maxLng, int zoom);

} // namespace TileGeometry
