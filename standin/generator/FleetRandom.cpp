/*
 * Expands one 64-bit seed into the four state words of the generator and shapes its raw output
 * into ranges, normal values and yes-or-no draws. Each draw advances the shared state, so adding
 * or reordering draws changes what follows in that stream.
 */
#include "standin/generator/FleetRandom.h"

#include <cmath>

namespace {

std::uint64_t SplitMix(std::uint64_t &x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

} // namespace

FleetRandom::FleetRandom(std::uint64_t seed) : seed_(seed) {
    std::uint64_t x = seed;
    for (auto &s : state_)
        s = SplitMix(x);
}

// Starts from the stored seed, not the running state, so the same key gives the same stream
// however much was drawn before.
FleetRandom FleetRandom::Fork(std::uint64_t key) const {
    std::uint64_t x = seed_ ^ (key * 0xD1B54A32D192ED03ULL);
    return FleetRandom(SplitMix(x));
}

// xoshiro256**
std::uint64_t FleetRandom::NextU64() {
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

// The top 53 bits fill a double's mantissa exactly, which keeps 1.0 out of reach.
double FleetRandom::Uniform() { return double(NextU64() >> 11) * 0x1.0p-53; }

double FleetRandom::Uniform(double low, double high) { return low + (high - low) * Uniform(); }

int FleetRandom::Int(int low, int high) {
    if (high <= low)
        return low;
    const std::uint64_t span = std::uint64_t(std::int64_t(high) - low + 1);
    return int(std::int64_t(low) + std::int64_t(NextU64() % span));
}

double FleetRandom::Normal(double mean, double sd) {
    // The flip keeps zero away from the logarithm.
    const double u1 = 1.0 - Uniform();   // (0, 1]
    const double u2 = Uniform();
    return mean + sd * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}

bool FleetRandom::Chance(double probability) { return Uniform() < probability; }
