#pragma once

#include "gpsfeed/Clock.h"
#include "gpsfeed/GpsFeed.h"
#include "gpsfeed/RmcParser.h"

#include <cstdint>
#include <deque>

namespace gpsfeed {

// Keeps the newest fixes and hands the newest one to the host, at most once
// per interval and only right after an RMC sentence has come in.
class FixDispatcher {
public:
    static constexpr std::size_t kKeptFixes = 5;
    static constexpr std::uint64_t kIntervalMs = 5000;

    // The interval starts now: nothing is delivered during the first one.
    FixDispatcher(TFixCallback callback, Clock clock);

    void Accept(const RmcParse &sentence);
    const std::deque<TSendedData> &Fixes() const { return fixes_; }

private:
    void DeliverNewestFix() const;

    TFixCallback callback_;
    Clock clock_;
    std::deque<TSendedData> fixes_;
    std::uint64_t lastDelivery_;
};

} // namespace gpsfeed
