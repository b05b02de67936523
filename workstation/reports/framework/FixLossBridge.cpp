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
    const double share = std::min((track[index].REG_TIME - fromTime_) / (toTime_ - fromTime_), 1.0);
    if (track[index].REG_TIME <= toTime_)
        speed_ = bridgeSpeed_;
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

namespace {

using TFixes = std::vector<const TTrackPoint *>;

// Gathers the fixes of a side of a loss, nearest first: as many as the
// window holds, within its span of the nearest.
class TWindow {
public:
    // False once the window is full or p lies past its span.
    bool Add(const TTrackPoint &p) {
        if (!fixes_.empty() && std::abs(p.REG_TIME - fixes_.front()->REG_TIME) > TFixesAround::WindowSpan)
            return false;
        if (p.Flags & tpNavValid)
            fixes_.push_back(&p);
        return int(fixes_.size()) < TFixesAround::Window;
    }
    template <typename Points> bool AddAll(const Points &points) {
        for (const TTrackPoint &p : points)
            if (!Add(p))
                return false;
        return true;
    }
    TFixes Take() { return std::move(fixes_); }

private:
    TFixes fixes_;
};

bool Stands(const TTrackPoint &fix) {
    return !(fix.O_VEL >= TFixLossBridge::MovingReading);
}

// The speed driven by the first `count` moving fixes: the upper quartile
// of their readings, as a vehicle slows down to arrive and speeds up to
// leave, and a lone stray reading weighs nothing; at least the driving
// speed; 0 when none moves.
double DrivenSpeed(const TFixes &fixes, std::size_t count) {
    std::vector<float> readings;
    for (std::size_t i = 0; i < fixes.size() && readings.size() < count; ++i)
        if (!Stands(*fixes[i]))
            readings.push_back(fixes[i]->O_VEL);
    if (readings.empty())
        return 0;
    const auto quartile = readings.begin() + std::ptrdiff_t(readings.size() * 3 / 4);
    std::nth_element(readings.begin(), quartile, readings.end());
    return std::max(double(*quartile), TFixLossBridge::DrivingSpeed);
}

// The speed before a loss is read over the whole window, as the drive that
// led to it slowed down to arrive; the speed after it by the first moving
// fixes, which show how the vehicle left.
constexpr std::size_t FirstMovingAfter = 6;

double Metres(const TTrackPosition &from, const TTrackPoint &to) {
    return GeoDistance(false, from.Lon, from.Lat, to.O_X, to.O_Y);
}

// km/h over metres per day.
constexpr double KmhDay = 24000.0;

} // namespace

TFixLossBridge::TFixes TFixLossBridge::FixesBefore(std::span<const TTrackPoint> track) const {
    TWindow window;
    bool open = true;
    for (std::size_t i = std::min(lossBegin_, track.size()); open && i > 0; --i)
        open = window.Add(track[i - 1]);
    if (open && fixes_.Before && window.Add(*fixes_.Before))
        window.AddAll(fixes_.Earlier);
    return window.Take();
}

TFixLossBridge::TFixes TFixLossBridge::FixesAfter(std::span<const TTrackPoint> track) const {
    TWindow window;
    if (window.AddAll(track.subspan(std::min(lossEnd_, track.size()))) && fixes_.After && window.Add(*fixes_.After))
        window.AddAll(fixes_.Later);
    return window.Take();
}

TDateTime TFixLossBridge::DrivingTime(double metres, TDateTime took, const TFixes &before, const TFixes &after) {
    const double speedBefore = DrivenSpeed(before, before.size());
    const double speedAfter = DrivenSpeed(after, FirstMovingAfter);
    const auto at = [metres](double kmh) { return metres / (kmh * KmhDay); };
    TDateTime time = at(std::max(metres / (took * KmhDay), DrivingSpeed)); // nothing read
    if (!Stands(*after.front()))
        time = speedBefore ? at(speedBefore) / 2 + at(speedAfter) / 2 : at(speedAfter);
    else if (speedBefore || speedAfter)
        time = at(speedBefore ? speedBefore : speedAfter);
    return std::min(time, took);
}

void TFixLossBridge::BeginLoss(std::span<const TTrackPoint> track, std::size_t index,
                               const TTrackPosition &held, TDateTime heldTime) {
    FindLossEnd(track, index);
    bridged_ = false;
    const TFixes after = FixesAfter(track);
    if (after.empty())
        return; // no fix came back: nothing tells where the vehicle went
    const TTrackPoint &fix = *after.front();
    const TDateTime took = fix.REG_TIME - heldTime;
    if (fix.O_X == 0 || !(took > 0))
        return;
    const double metres = Metres(held, fix);
    if (metres <= Reach)
        return;
    // A lone fix off the place that the next one contradicts.
    if (after.size() > 1 && Metres(held, *after[1]) <= Reach && Stands(*after[1]))
        return;
    const bool arrives = Stands(fix) || !rule_.Powered(fix);
    const std::size_t last = ArrivalIndex(track, arrives);
    const TDateTime arrival = last < std::min(lossEnd_, track.size()) ? track[last].REG_TIME : fix.REG_TIME;
    std::size_t first = std::min(last, track.size());
    while (first > lossBegin_ && rule_.Powered(track[first - 1]))
        --first;
    const TDateTime started = first > lossBegin_ ? track[first - 1].REG_TIME : heldTime;
    if (!(arrival > started))
        return;
    const TDateTime driving = DrivingTime(metres, arrival - started, FixesBefore(track), after);
    bridged_ = true;
    from_ = held;
    fromTime_ = std::max(started, NearestTime(track, heldTime, arrival - driving));
    if (arrives)
        fromTime_ = LastedAsAMovement(track, started, arrival);
    bridgeSpeed_ = metres / ((arrival - fromTime_) * KmhDay);
    to_ = {fix.O_X, fix.O_Y, fix.O_H};
    toTime_ = arrival;
}

// A vehicle that stands at the first fix had arrived by the last point
// before it; where the voltage tells the engine's state, it drove only
// while the engine ran: it had arrived when the engine stopped before the
// first fix.
std::size_t TFixLossBridge::ArrivalIndex(std::span<const TTrackPoint> track, bool arrives) const {
    const std::size_t end = std::min(lossEnd_, track.size());
    if (!arrives)
        return end;
    std::size_t last = end;
    while (last > lossBegin_ && !rule_.Powered(track[last - 1]))
        --last;
    // Past the points nothing tells when the vehicle arrived: by the fix.
    if (last == end && lossEnd_ >= track.size())
        return end;
    return last > lossBegin_ ? last - 1 : end;
}

// A drive that ends standing is all the movement there is: it lasts longer
// than the object's least movement, or the split would take it for a stand.
TDateTime TFixLossBridge::LastedAsAMovement(std::span<const TTrackPoint> track, TDateTime started,
                                            TDateTime arrival) const {
    std::size_t moved = lossBegin_; // the first point placed on the way
    while (moved < track.size() && track[moved].REG_TIME <= fromTime_)
        ++moved;
    while (moved > lossBegin_ && moved < track.size() && arrival - track[moved].REG_TIME <= minRun_ &&
           track[moved - 1].REG_TIME > started)
        --moved;
    return moved > lossBegin_ ? std::max(started, std::min(fromTime_, track[moved - 1].REG_TIME)) : started;
}
