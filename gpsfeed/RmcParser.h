#pragma once

#include "gpsfeed/GpsFeed.h"

#include <optional>
#include <string_view>

namespace gpsfeed {

struct RmcParse {
    // The line is an RMC sentence with enough fields and no bad checksum:
    // it counts for the delivery rule even when its fields did not convert.
    bool isRmc = false;
    std::optional<TSendedData> fix;
};

// Parses one line, line feed included.
RmcParse ParseRmc(std::string_view line);

} // namespace gpsfeed
