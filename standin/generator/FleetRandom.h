#pragma once

#include <cstdint>
#include <vector>

// A random source whose sequence depends only on its seed, on every platform
// and library version (the standard distributions do not promise that).
// Fork() derives an independent stream, so that one object's or one day's
// data does not change when another's draws change.
class FleetRandom {
public:
    explicit FleetRandom(std::uint64_t seed);

    FleetRandom Fork(std::uint64_t key) const;

    std::uint64_t NextU64();
    double Uniform();                          // [0, 1)
    double Uniform(double low, double high);   // [low, high)
    int Int(int low, int high);                // [low, high], both inclusive
    double Normal(double mean, double sd);
    bool Chance(double probability);

    template <typename T>
    const T &Pick(const std::vector<T> &items) {
        return items[std::size_t(Int(0, int(items.size()) - 1))];
    }

private:
    std::uint64_t seed_;
    std::uint64_t state_[4];
};
