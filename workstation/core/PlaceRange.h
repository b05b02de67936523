#pragma once

#include "platform/datetime/DateTime.h"

#include <cmath>

// The values a place or a moment may take when they come from a file or an
// answer the program did not make: anything else is damage, never data.
namespace PlaceRange {

// Finite degrees within the world's bounds.
inline bool IsWorldPlace(double lon, double lat) {
    return std::isfinite(lon) && std::isfinite(lat) && std::fabs(lon) <= 180 && std::fabs(lat) <= 90;
}

// A time of a recorded event: finite, from 1990 up to 2100 (days since 30.12.1899).
constexpr TDateTime EarliestRecordTime = 32874; // 01.01.1990
constexpr TDateTime LatestRecordTime = 73051;   // 01.01.2100
inline bool IsRecordTime(TDateTime time) {
    return std::isfinite(time) && time >= EarliestRecordTime && time < LatestRecordTime;
}

} // namespace PlaceRange
