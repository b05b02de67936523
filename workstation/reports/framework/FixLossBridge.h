#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/TrackRecords.h"

#include <cstddef>
#include <optional>
#include <span>
#include <utility>

// A place of a track point: degrees and metres.
struct TTrackPosition {
    double Lon = 0;
    double Lat = 0;
    double Height = 0;
};

// Where the points of a lost fix were. A tracker that loses its fix holds
// its last position and knows no speed, and a vehicle that stands without a
// fix for hours (a garage, an underground parking) gets it back only some
// way into its next drive; so the points keep the held position until the
// latest time at which the vehicle, at the speed it drove right after the
// loss, could have left to reach the first fix after it, and from then on
// each point takes the place between the held position and that fix in
// proportion to its time, so that the way driven and the time it took stay
// together in one movement instead of a stop followed by a leap. The speed
// after the loss is the one recorded by the first fix after it; where that
// is lower than the straight-line speed over the loss (or none was
// recorded), the vehicle drove the whole loss at the latter. The leave time
// is taken at the nearest point the track knows. A stop inside a loss thus
// stays a stop however fast the vehicle drove off, a tunnel driven at a
// steady speed is bridged whole, and a night in a garage starts its trip
// when the vehicle left. A fix within Reach of the held position, or a
// movement slower than DrivingSpeed, tells no drive: the loss keeps the held
// position. A loss that runs over either end of the track is measured from
// the fix before the track or to the fix after it, so that a period cut
// inside a loss splits it as a longer period would.
class TFixLossBridge {
public:
    static constexpr double Reach = 100;       // metres
    static constexpr double DrivingSpeed = 10; // km/h

    explicit TFixLossBridge(TFixesAround fixes = {}) : fixes_(std::move(fixes)) {}

    // The place of track[index], a point without a fix of the track the
    // caller walks in order, given the held position and the time of the
    // point it was held from. None: the point keeps the held position.
    std::optional<TTrackPosition> Place(std::span<const TTrackPoint> track, std::size_t index,
                                        const TTrackPosition &held, TDateTime heldTime);
    // The same for a loss that runs at the track's first point: held from
    // the fix before the track. None when no fix is known before it: the
    // loss is held where the point is.
    std::optional<TTrackPosition> PlaceAtStart(std::span<const TTrackPoint> track, std::size_t index);
    // The speed, km/h, at which the last point placed was moved; 0 when it
    // kept the held position.
    double Speed() const { return speed_; }

private:
    void BeginLoss(std::span<const TTrackPoint> track, std::size_t index, const TTrackPosition &held,
                   TDateTime heldTime);
    void FindLossEnd(std::span<const TTrackPoint> track, std::size_t index);
    // The time of the held point or of a point of the loss nearest the
    // leave time: where the track knows the vehicle, the distances and
    // speeds measured carry less than a step's error.
    TDateTime NearestTime(std::span<const TTrackPoint> track, TDateTime heldTime, TDateTime leave) const;

    TFixesAround fixes_;
    // The loss in hand: points [lossBegin_, lossEnd_), lossEnd_ the first fix after it.
    std::size_t lossBegin_ = 0;
    std::size_t lossEnd_ = 0;
    bool bridged_ = false;
    TTrackPosition from_;
    TTrackPosition to_;
    TDateTime fromTime_ = 0;
    TDateTime toTime_ = 0;
    double bridgeSpeed_ = 0; // km/h from fromTime_ to toTime_
    double speed_ = 0;
};
