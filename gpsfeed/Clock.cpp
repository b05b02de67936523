/*
 * Reads a clock that changes to the system time don't move.
 */
#include "gpsfeed/Clock.h"

#include <chrono>

namespace gpsfeed {

std::uint64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace gpsfeed
