#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/Smoothers.h"
#include "workstation/core/TrackRecords.h"

#include <cstddef>
#include <optional>
#include <span>

// How one caller finds fills and drains in a tank's level.
struct TFuelEventSettings {
    int Tank = 0;                          // 0: FUEL, 1: FUEL_2
    float RiseLimit = 50;                  // a change above it opens a fill, litres
    float DropLimit = -50;                 // a change below it opens a drain, litres (negative)
    float RiseContinuation = 0.0001f;      // an open fill goes on while changes stay above it
    float DropContinuation = -0.0001f;     // an open drain goes on while changes stay below it
    std::optional<TDualSmoother> Smoother; // the changes' smoother, none when empty
    // The distance of the fall rule: the object's odometer factor, and the
    // points' heights when the height option is on.
    float DistanceScale = 1.0f;
    bool UseHeights = false;
};

// A fill or drain that has just ended.
struct TFuelEvent {
    std::size_t Opening = 0;   // the point where it was seen
    float OpeningLon = 0, OpeningLat = 0;
    std::size_t Start = 0;     // where it began, found back from the opening
    std::size_t End = 0;       // the point that ended it
    float StartLevel = 0, EndLevel = 0;
    bool Fall = false;         // it opened as a drain
    // A drain counts only when it took less than 30 minutes or the object
    // stayed within 5 km; a fill always counts.
    bool Counts = true;
};

// The one fill and drain level machine: fed the points of a track in time
// order, it takes every nonzero change of the tank's level as a step. A
// smoothed change beyond a limit opens an event; the event goes on while the
// changes keep its direction beyond the continuation limit and ends at the
// first step that does not. Its start is then searched back from the opening
// point (the lowest level for a fill, the highest for a drain), never before
// the previous event's end.
class TFuelEventDetector {
public:
    explicit TFuelEventDetector(TFuelEventSettings settings);

    // The point at `index` of `points`; the first point fed only sets the
    // level. Returns the event the point ended, if any.
    std::optional<TFuelEvent> Next(std::span<const TTrackPoint> points, std::size_t index);

    int State() const { return state_; }   // 0 none, +1 fill open, -1 drain open
    // The last step's change as the machine saw it (smoothed where set).
    float LastChange() const { return lastChange_; }
    const TFuelEventSettings &Settings() const { return settings_; }

private:
    void Open(int state, const TTrackPoint &p, std::size_t index);
    TFuelEvent Close(std::span<const TTrackPoint> points, std::size_t index);

    TFuelEventSettings settings_;
    bool started_ = false;
    float previousLevel_ = 0;
    float lastChange_ = 0;
    int state_ = 0;
    float upper_;
    float lower_;
    TFuelEvent open_;
    TDateTime lastEventEnd_ = 0;
};
