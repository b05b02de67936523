#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/MotionRule.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/Smoothers.h"
#include "workstation/core/TrackRecords.h"
#include "workstation/reports/framework/FixLossBridge.h"

#include <cstddef>
#include <span>

// What the trips and loading reports learn of one point before their
// parking/trip machines see it.
struct TPreparedPoint {
    TDateTime PreviousTime = 0; // UTC; 0 before the first point
    double Distance = 0;        // metres from the last kept position
    float Smoothed = 0;         // smoothed speed, km/h, with the burst bonus
    bool Moving = false;
    // km/h at which a loss of fix that the vehicle drove through moved the
    // point, which then reads it where it read none; 0 for a fix and a held
    // point. A tracker records no speed there.
    float LostFixSpeed = 0;
};

// How the motion test takes the first point of a period. The trips family
// counts the time since the zero date, so the point tests with its recorded
// speed; the summaries and the fuel report count no time before it, so it
// tests with the last speed, none yet: the point stands.
enum class TFirstPointMotion { RecordedSpeed, Standing };

// The point preprocessing that every trips-family report shares, fed one
// point at a time in load order. Power loss (with the object's voltage
// check) zeroes the point's speed and keeps the previous position, and
// invalid navigation the last fix's, so neither adds more than a
// receiver's drift (unless a loss of fix is bridged: TPreparedTrack): the
// point is changed in place. The distance
// honours the map's height option and the object's odometer coefficient.
class TPointPreprocessor {
public:
    // distanceSpeed: motion is tested by distance over time alone, so a
    // point that has not moved tests as stopped whatever speed it recorded.
    TPointPreprocessor(const TSMovePoint &object, bool useHeight, bool distanceSpeed = false,
                       TFirstPointMotion first = TFirstPointMotion::RecordedSpeed);
    // With the caller's motion rule (the fuel report tests the power against
    // its fuel system's engine voltage).
    TPointPreprocessor(const TSMovePoint &object, const TMotionRule &rule, bool useHeight,
                       TFirstPointMotion first = TFirstPointMotion::RecordedSpeed);

    // A lost fix holds the last fix's position.
    TPreparedPoint Next(TTrackPoint &p) { return Prepare(p, {}, 0); }

    const TMotionRule &Rule() const { return rule_; }

private:
    friend class TPreparedTrack;

    // p is track[index], or the track is empty: then nothing is bridged.
    TPreparedPoint Prepare(TTrackPoint &p, std::span<const TTrackPoint> track, std::size_t index);
    float DistanceSpeed(TDateTime elapsed, double distance);

    const TMotionRule rule_;
    const TDateTime minRun_;
    const TDateTime minStay_;
    const float odoCoeff_;
    const bool useHeight_;
    const bool distanceSpeed_;
    const TFirstPointMotion first_;
    TSmoother smoother_;
    TMotionSpeed motionSpeed_;
    float lastDistanceSpeed_ = 0;
    TFixLossBridge bridge_;
    TTrackPosition previous_;
    TDateTime previousTime_ = 0;
    TTrackPosition fix_; // the last fix as read, where a loss holds the vehicle
    TDateTime fixTime_ = 0;
    TDateTime lastFastTime_ = 0;
};

// Whether a report fills its track's gaps with copies of the point before
// each gap (InterpolateTrackGaps) before it reads the track.
enum class TGapFilling { None, Copies };

// The point preparation of every pass that splits a track into stays and
// movements, in one order: the gaps filled first where the report fills
// them, then each point prepared in place in load order, a loss of fix that
// the vehicle drove through bridged (TFixLossBridge), measured to the fixes
// around the points where it runs over their ends. It reads the points
// through the vector at every step, never through a view of storage that
// filling the gaps replaced.
class TPreparedTrack {
public:
    TPreparedTrack(TTrackPointSet &points, const TFixesAround &fixes, const TPointPreprocessor &preprocessor,
                   TGapFilling gaps = TGapFilling::None);

    // Prepares points[index]; the points are taken in order, each once.
    TPreparedPoint Next(std::size_t index) { return preprocessor_.Prepare(points_[index], points_, index); }

    const TMotionRule &Rule() const { return preprocessor_.Rule(); }

private:
    TTrackPointSet &points_;
    TPointPreprocessor preprocessor_;
};
