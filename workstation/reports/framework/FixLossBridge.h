#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/FixWindow.h"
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

// The way a vehicle is placed over a loss of fix: from the held position it
// goes on to Stop (where the fix was lost while it moved), stands there, and
// drives on to the fix that came back, where it stands from Arrive on. Times
// in days, UTC.
struct TLossDrive {
    TTrackPosition From, Stop, To;
    TDateTime Start = 0;  // the drive under way goes on
    TDateTime Stopped = 0;
    TDateTime Leave = 0;
    TDateTime Arrive = 0;

    // Where the vehicle was at t, and at what speed, km/h, it moved there.
    std::pair<TTrackPosition, double> At(TDateTime t) const;
};

// Where the points of a lost fix were. A tracker that loses its fix holds
// its last position and knows no speed, and a vehicle that stands without a
// fix (a garage, an underground parking) gets it back only some way into
// its next drive, or once it stands again. The way from the held position
// to the first fix after the loss was driven, at the speeds the vehicle is
// known to drive there: those of its moving fixes within the window
// (TFixWindow) on each side of the loss, or, where neither side moves, of
// the fixes at hand. Placed points depend on those fixes alone, so every
// period that holds the loss, and every report, places them alike.
//
// - A fix lost while the vehicle moved (the held fix read a speed, or lay
//   off the fix before it as far as a drive takes it): the drive goes on
//   from it until the movement under way lasts the object's least
//   movement, so that what the fixes recorded of it stays a movement with
//   its kilometres; not past where the engine stopped.
// - A fix back standing (and its next one too: a lone reading of 0 inside
//   a drive is no stop) ends the drive at the last point before it, or
//   where the engine stopped before it; one back moving is reached by it.
// - The drive goes at the speed before and the speed after for half the
//   way each where it reaches a moving fix, at the faster of the two
//   between two stops. The vehicle stands at the held position for the
//   rest of the loss: a stop the held fix saw stays a stop, of the
//   object's least stay and two steps from when the fixes show it began;
//   where the loss is too short for it and the drive, the drive goes
//   faster, up to the highest speed read around the loss, before the stop
//   is shortened. Only the distance the fixes prove drives faster.
// - A fix within Reach of the held position tells no drive, nor does a
//   short run of fixes off it whose next fixes are back at the held
//   position, standing (a receiver's cold start).
// - A loss that runs over either end of the track is measured from the
//   fixes before the track or to those after it.
class TFixLossBridge {
public:
    static constexpr double Reach = TFixWindow::HeldReach; // metres
    static constexpr double DrivingSpeed = 10;             // km/h: the least speed a drive is placed at
    static constexpr double TownSpeed = 30;                // km/h: where no fix at hand moves

    // rule: where it checks the voltage, a point without it stands; minRun
    // and minStay: days a movement and a stop last at least, as the
    // object's MinRun and MinStay.
    explicit TFixLossBridge(TFixesAround fixes = {}, const TMotionRule &rule = {}, TDateTime minRun = 0,
                            TDateTime minStay = 0)
        : fixes_(std::move(fixes)), rule_(rule), minRun_(minRun), minStay_(minStay) {}

    // The place of track[index], a point without a fix of the track the
    // caller walks in order, given the held position and the time of the
    // point it was held from. None: the point keeps the held position.
    std::optional<TTrackPosition> Place(std::span<const TTrackPoint> track, std::size_t index,
                                        const TTrackPosition &held, TDateTime heldTime);
    // The same for a loss that runs at the track's first point: held from
    // the fix before the track. None when no fix is known before it: the
    // loss is held where the point is.
    std::optional<TTrackPosition> PlaceAtStart(std::span<const TTrackPoint> track, std::size_t index);
    // The speed, km/h, at which the last point placed was moved; 0 where it
    // stood.
    double Speed() const { return speed_; }

private:
    using TFixes = std::vector<const TTrackPoint *>;
    struct TSpeeds {
        double Before = 0, After = 0, Highest = 0; // km/h
    };

    void BeginLoss(std::span<const TTrackPoint> track, std::size_t index, const TTrackPosition &held,
                   TDateTime heldTime);
    void FindLossEnd(std::span<const TTrackPoint> track, std::size_t index);
    // The window's fixes on each side of the loss in hand, nearest first:
    // before it, and after it from its first fix on.
    TFixes FixesBefore(std::span<const TTrackPoint> track) const;
    TFixes FixesAfter(std::span<const TTrackPoint> track) const;
    TSpeeds SpeedsAround(std::span<const TTrackPoint> track, const TFixes &before, const TFixes &after) const;
    bool Arrives(const TFixes &after) const;
    TDateTime Step(std::span<const TTrackPoint> track, TDateTime heldTime) const;
    std::optional<TDateTime> EngineStop(std::span<const TTrackPoint> track) const;
    // The index of the point where the drive ends, the first fix's (or the
    // points' end) where the vehicle still moves there.
    std::size_t ArrivalIndex(std::span<const TTrackPoint> track, bool arrives) const;
    // The time of the held point or of a point of the loss nearest t: where
    // the track knows the vehicle, the distances and speeds measured carry
    // less than a step's error.
    TDateTime NearestTime(std::span<const TTrackPoint> track, TDateTime heldTime, TDateTime t) const;

    TFixesAround fixes_;
    TMotionRule rule_;
    TDateTime minRun_;
    TDateTime minStay_;
    // The loss in hand: points [lossBegin_, lossEnd_), lossEnd_ the first fix after it.
    std::size_t lossBegin_ = 0;
    std::size_t lossEnd_ = 0;
    std::optional<TLossDrive> drive_;
    double speed_ = 0;
};
