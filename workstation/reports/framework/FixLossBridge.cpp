#include "workstation/reports/framework/FixLossBridge.h"

#include "workstation/core/GeoDistance.h"

#include <algorithm>
#include <cmath>

std::optional<TTrackPosition> TFixLossBridge::Place(std::span<const TTrackPoint> track, std::size_t index,
                                                    const TTrackPosition &held, TDateTime heldTime) {
    speed_ = 0;
    if (index >= track.size())
        return std::nullopt;
    if (index < lossBegin_ || index >= lossEnd_)
        BeginLoss(track, index, held, heldTime);
    if (!bridged_ || track[index].REG_TIME <= fromTime_)
        return std::nullopt;
    speed_ = bridgeSpeed_;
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
        speed_ = 0;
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

TDateTime TFixLossBridge::NearestTime(std::span<const TTrackPoint> track, TDateTime heldTime,
                                      TDateTime leave) const {
    // A loss that runs at the track's first point may have been left before
    // it, where the track knows no point: a longer period would know them.
    if (lossBegin_ == 0 && !track.empty() && leave < track.front().REG_TIME)
        return std::max(heldTime, leave);
    TDateTime nearest = heldTime;
    for (std::size_t i = lossBegin_; i < std::min(lossEnd_, track.size()); ++i)
        if (std::abs(track[i].REG_TIME - leave) < std::abs(nearest - leave))
            nearest = track[i].REG_TIME;
    return nearest;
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
    // The speed recorded by the first fix after the loss, as a period that
    // ends inside the loss knows it too.
    const double speed = std::max(double(fix->O_VEL), metres / (took * 24000.0));
    if (metres <= Reach || speed < DrivingSpeed)
        return;
    bridged_ = true;
    from_ = held;
    fromTime_ = NearestTime(track, heldTime, fix->REG_TIME - metres / (speed * 24000.0));
    bridgeSpeed_ = metres / ((fix->REG_TIME - fromTime_) * 24000.0);
    to_ = {fix->O_X, fix->O_Y, fix->O_H};
    toTime_ = fix->REG_TIME;
}
