#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/MotionRule.h"
#include "workstation/core/TrackRecords.h"

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// A place of a track point: degrees and metres.
struct TTrackPosition {
    double Lon = 0;
    double Lat = 0;
    double Height = 0;
};

// Where the points of a lost fix were. A tracker that loses its fix holds
// its last position and knows no speed, and a vehicle that stands without a
// fix (a garage, an underground parking) gets it back only some way into
// its next drive, or once it stands again. The way from the held position
// to the first fix after the loss was driven, and at the speeds the vehicle
// is known to have driven around it, read by the fixes next to the loss
// (TFixesAround::Window of them on each side, within WindowSpan): the points
// keep the held position, where the vehicle stood, until it left, and from
// then on each takes the place between the held position and that fix in
// proportion to its time; where the voltage tells the engine's state, the
// drive lies where the engine ran, ending where it stopped before a first
// fix that stands. A first fix that stands ends the drive at the last
// point before it: it was driven at the speed before the loss (else the
// speed of the first moving fixes after it), and for longer than the
// object's least movement, or a split would take it for a stand. A first
// fix that moves was reached by a drive half of whose way went at the speed
// before the loss and half at the speed after it, as the stop may have been
// anywhere on the way. Where neither side
// knows a speed, the straight-line speed over the loss is taken, at least
// DrivingSpeed; and no drive starts before the loss did. A fix within Reach
// of the held position tells no drive, nor does a lone first fix whose next
// fix is back at the held position, standing (a receiver's cold start): the
// loss keeps the held position. A loss that runs over either end of the
// track is measured from the fixes before the track or to those after it,
// so that a period cut inside a loss splits it as a longer period would.
class TFixLossBridge {
public:
    static constexpr double Reach = 100;       // metres
    static constexpr double DrivingSpeed = 10; // km/h: the least speed a drive is placed at
    static constexpr float MovingReading = 3;  // km/h: a fix reading less stands

    // rule: where it checks the voltage, a point without it stands; minRun:
    // days a movement lasts at least, as the object's MinRun.
    explicit TFixLossBridge(TFixesAround fixes = {}, const TMotionRule &rule = {}, TDateTime minRun = 0)
        : fixes_(std::move(fixes)), rule_(rule), minRun_(minRun) {}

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
    using TFixes = std::vector<const TTrackPoint *>;

    void BeginLoss(std::span<const TTrackPoint> track, std::size_t index, const TTrackPosition &held,
                   TDateTime heldTime);
    void FindLossEnd(std::span<const TTrackPoint> track, std::size_t index);
    // The fixes next to the loss in hand, nearest first: before it, and
    // after it from its first fix on.
    TFixes FixesBefore(std::span<const TTrackPoint> track) const;
    TFixes FixesAfter(std::span<const TTrackPoint> track) const;
    // The index of the point where the drive ends, the first fix's (or the
    // points' end) where the vehicle still moves there.
    std::size_t ArrivalIndex(std::span<const TTrackPoint> track, bool arrives) const;
    // The leave time, moved earlier where the drive would not last as a
    // movement, but never before the vehicle could have started.
    TDateTime LastedAsAMovement(std::span<const TTrackPoint> track, TDateTime started, TDateTime arrival) const;
    // Days the drive over the given metres took, within `took`.
    static TDateTime DrivingTime(double metres, TDateTime took, const TFixes &before, const TFixes &after);
    // The time of the held point or of a point of the loss nearest the
    // leave time: where the track knows the vehicle, the distances and
    // speeds measured carry less than a step's error.
    TDateTime NearestTime(std::span<const TTrackPoint> track, TDateTime heldTime, TDateTime leave) const;

    TFixesAround fixes_;
    TMotionRule rule_;
    TDateTime minRun_;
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
