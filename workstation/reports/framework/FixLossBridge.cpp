#include "workstation/reports/framework/FixLossBridge.h"

#include "workstation/core/GeoDistance.h"

#include <functional>

std::optional<TTrackPosition> TFixLossBridge::Place(const TTrackPoint &p, const TTrackPosition &held,
                                                    TDateTime heldTime) {
    const TTrackPoint *first = track_.data();
    const std::less<const TTrackPoint *> before;
    if (track_.empty() || before(&p, first) || !before(&p, first + track_.size()))
        return std::nullopt;
    const std::size_t index = std::size_t(&p - first);
    if (index < lossBegin_ || index >= lossEnd_)
        BeginLoss(index, held, heldTime);
    if (!bridged_)
        return std::nullopt;
    const double share = (p.REG_TIME - fromTime_) / (toTime_ - fromTime_);
    const auto between = [share](double a, double b) { return a + (b - a) * share; };
    return TTrackPosition{between(from_.Lon, to_.Lon), between(from_.Lat, to_.Lat),
                          between(from_.Height, to_.Height)};
}

void TFixLossBridge::BeginLoss(std::size_t index, const TTrackPosition &held, TDateTime heldTime) {
    lossBegin_ = index;
    lossEnd_ = index + 1;
    while (lossEnd_ < track_.size() && !(track_[lossEnd_].Flags & tpNavValid))
        ++lossEnd_;
    bridged_ = false;
    if (lossEnd_ == track_.size())
        return; // no fix came back: nothing tells where the vehicle went
    const TTrackPoint &fix = track_[lossEnd_];
    if (fix.O_X == 0 || !(fix.REG_TIME > heldTime) ||
        GeoDistance(false, held.Lon, held.Lat, fix.O_X, fix.O_Y) <= Reach)
        return;
    bridged_ = true;
    from_ = held;
    fromTime_ = heldTime;
    to_ = {fix.O_X, fix.O_Y, fix.O_H};
    toTime_ = fix.REG_TIME;
}
