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
// way into its next drive; so the points keep the held position unless the
// vehicle must have driven through the loss: the first fix after it lies
// out of Reach of the held position, and going there straight took at
// least DrivingSpeed. A vehicle that stood for several minutes inside the
// loss falls short of that, so its stop stays a stop, while a tunnel driven
// through at road speed is bridged. Then each point takes the place between
// the held position and that fix in proportion to its time, so that the way
// driven and the time it took stay together in one movement instead of a
// stop followed by a leap. A loss that runs over either end of the track is
// measured from the fix before the track or to the fix after it, so that a
// period cut inside a loss splits it as a longer period would.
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

private:
    void BeginLoss(std::span<const TTrackPoint> track, std::size_t index, const TTrackPosition &held,
                   TDateTime heldTime);
    void FindLossEnd(std::span<const TTrackPoint> track, std::size_t index);

    TFixesAround fixes_;
    // The loss in hand: points [lossBegin_, lossEnd_), lossEnd_ the first fix after it.
    std::size_t lossBegin_ = 0;
    std::size_t lossEnd_ = 0;
    bool bridged_ = false;
    TTrackPosition from_;
    TTrackPosition to_;
    TDateTime fromTime_ = 0;
    TDateTime toTime_ = 0;
};
