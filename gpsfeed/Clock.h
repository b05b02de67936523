#pragma once

#include <cstdint>
#include <functional>

namespace gpsfeed {

// Monotonic milliseconds; tests pass their own to step through the delivery
// interval without waiting for it.
using Clock = std::function<std::uint64_t()>;

std::uint64_t SteadyMilliseconds();

} // namespace gpsfeed
