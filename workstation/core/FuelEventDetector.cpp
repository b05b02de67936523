/*
 * Turns the successive levels of one tank into fill and drain events. Next compares each change
 * with upper_ and lower_; Open replaces the limit on the open event's side with its continuation
 * limit, and Close restores both and finds the event's start and levels. Indexes must refer to the
 * same points from call to call, because Close goes back to the opening index.
 */
#include "workstation/core/FuelEventDetector.h"

#include "workstation/core/FuelHelpers.h"
#include "workstation/core/GeoDistance.h"

namespace {
constexpr TDateTime QuickFall = 1.0 / 48;   // 30 minutes
constexpr double NearFallMetres = 5000;
} // namespace

TFuelEventDetector::TFuelEventDetector(TFuelEventSettings settings)
    : settings_(settings), upper_(settings.RiseLimit), lower_(settings.DropLimit) {}

std::optional<TFuelEvent> TFuelEventDetector::Next(std::span<const TTrackPoint> points, std::size_t index) {
    const TTrackPoint &p = points[index];
    const float level = p.Level(settings_.Tank);
    if (!started_) {
        started_ = true;
        previousLevel_ = level;
        return std::nullopt;
    }
    float change = level - previousLevel_;
    // A repeated level is no step: it neither reaches the smoother nor ends an open event.
    if (change == 0)
        return std::nullopt;
    previousLevel_ = level;
    if (settings_.Smoother)
        change = settings_.Smoother->Next(p.O_VEL, change);
    lastChange_ = change;

    if (change > upper_) {
        if (state_ == 0)
            Open(+1, p, index);
    } else if (change < lower_) {
        if (state_ == 0)
            Open(-1, p, index);
    } else if (state_ != 0) {
        return Close(points, index);
    }
    return std::nullopt;
}

void TFuelEventDetector::Open(int state, const TTrackPoint &p, std::size_t index) {
    state_ = state;
    if (state > 0) {
        // With the default limits, a fill opened by +60 goes on at +5 and is closed by -1, which
        // lies between 0.0001 and -50.
        upper_ = settings_.RiseContinuation;
        lower_ = settings_.DropLimit;
    } else {
        upper_ = settings_.RiseLimit;
        lower_ = settings_.DropContinuation;
    }
    open_ = TFuelEvent();
    open_.Opening = index;
    open_.OpeningLon = p.O_X;
    open_.OpeningLat = p.O_Y;
    open_.Fall = state < 0;
}

TFuelEvent TFuelEventDetector::Close(std::span<const TTrackPoint> points, std::size_t index) {
    state_ = 0;
    upper_ = settings_.RiseLimit;
    lower_ = settings_.DropLimit;
    TFuelEvent event = open_;
    const int tank = settings_.Tank;
    event.Start = event.Fall ? FindFuelHighBefore(points, event.Opening, tank, settings_.RiseLimit, lastEventEnd_)
                             : FindFuelLowBefore(points, event.Opening, int(points.size()), tank, lastEventEnd_);
    event.End = index;
    const TTrackPoint &start = points[event.Start];
    const TTrackPoint &end = points[index];
    event.StartLevel = start.Level(tank);
    event.EndLevel = end.Level(tank);
    // Set only after the start has been searched, since that search is bounded by the previous
    // event's end.
    lastEventEnd_ = end.REG_TIME;
    // A slow fall over a long way is the engine burning fuel the sensor caught late, not a drain.
    event.Counts = !event.Fall || end.REG_TIME - start.REG_TIME < QuickFall ||
                   GeoDistance(settings_.UseHeights, start.O_X, start.O_Y, end.O_X, end.O_Y, start.O_H, end.O_H,
                               settings_.DistanceScale) < NearFallMetres;
    return event;
}
