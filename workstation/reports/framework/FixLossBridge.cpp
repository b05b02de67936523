#include "workstation/reports/framework/FixLossBridge.h"

#include "workstation/core/GeoDistance.h"

std::optional<TTrackPosition> TFixLossBridge::Place(std::span<const TTrackPoint> track, std::size_t index,
                                                    const TTrackPosition &held, TDateTime heldTime) {
    if (index >= track.size())
        return std::nullopt;
    if (index < lossBegin_ || index >= lossEnd_)
        BeginLoss(track, index, held, heldTime);
    if (!bridged_)
        return std::nullopt;
    const double share = (track[index].REG_TIME - fromTime_) / (toTime_ - fromTime_);
    const auto between = [share](double a, double b) { return a + (b - a) * share; };
    return TTrackPosition{between(from_.Lon, to_.Lon), between(from_.Lat, to_.Lat),
                          between(from_.Height, to_.Height)};
}

std::optional<TTrackPosition> TFixLossBridge::PlaceAtStart(std::span<const TTrackPoint> track,
                                                           std::size_t index) {
    if (!fixes_.Before) {
        FindLossEnd(track, index);
        bridged_ = false;
        return std::nullopt;
    }
    const TTrackPoint &fix = *fixes_.Before;
    const TTrackPosition held{fix.O_X, fix.O_Y, fix.O_H};
    return Place(track, index, held, fix.REG_TIME).value_or(held);
}

void TFixLossBridge::FindLossEnd(std::span<const TTrackPoint> track, std::size_t index) {
    lossBegin_ = index;
    lossEnd_ = index + 1;
    while (lossEnd_ < track.size() && !(track[lossEnd_].Flags & tpNavValid))
        ++lossEnd_;
}

void TFixLossBridge::BeginLoss(std::span<const TTrackPoint> track, std::size_t index,
                               const TTrackPosition &held, TDateTime heldTime) {
    FindLossEnd(track, index);
    bridged_ = false;
    const TTrackPoint *fix = lossEnd_ < track.size() ? &track[lossEnd_]
                             : fixes_.After          ? &*fixes_.After
                                                     : nullptr;
    if (!fix)
        return; // no fix came back: nothing tells where the vehicle went
    const TDateTime took = fix->REG_TIME - heldTime;
    if (fix->O_X == 0 || !(took > 0))
        return;
    const double metres = GeoDistance(false, held.Lon, held.Lat, fix->O_X, fix->O_Y);
    if (metres <= Reach || metres / (took * 24000.0) < DrivingSpeed)
        return;
    bridged_ = true;
    from_ = held;
    fromTime_ = heldTime;
    to_ = {fix->O_X, fix->O_Y, fix->O_H};
    toTime_ = fix->REG_TIME;
}
