#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// The link and the event log files are little-endian, as is every machine
// the workstation runs on; values are copied, never read through casts, so
// their place in a byte stream needs no alignment.
static_assert(std::endian::native == std::endian::little, "the link's byte order is the machine's");

template <typename T> T ReadLinkValue(const std::uint8_t *at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
