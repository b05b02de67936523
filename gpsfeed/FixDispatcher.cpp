/*
 * Queues incoming fixes and passes the newest to the callback, timed by the injected clock.
 */
#include "gpsfeed/FixDispatcher.h"

namespace gpsfeed {

FixDispatcher::FixDispatcher(TFixCallback callback, Clock clock)
    : callback_(callback), clock_(std::move(clock)), lastDelivery_(clock_()) {}

void FixDispatcher::Accept(const RmcParse &sentence) {
    if (!sentence.isRmc) return;
    if (sentence.fix) {
        fixes_.push_back(*sentence.fix);
        if (fixes_.size() > kKeptFixes) fixes_.pop_front();
    }
    // An RMC sentence without a fix gets here too and can deliver an older one.
    const std::uint64_t now = clock_();
    // Strictly more: 5000 ms is too early, 5001 delivers.
    if (now - lastDelivery_ > kIntervalMs) {
        DeliverNewestFix();
        lastDelivery_ = now;
    }
}

void FixDispatcher::DeliverNewestFix() const {
    if (callback_ && !fixes_.empty()) callback_(fixes_.back());
}

} // namespace gpsfeed
