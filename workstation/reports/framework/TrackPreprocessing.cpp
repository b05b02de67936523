/*
 * Turns track points, one at a time, into a smoothed speed, a distance and a verdict on motion,
 * correcting each point in place. Power loss is handled first, then a lost fix, so smoothing,
 * distance and the motion test work on the corrected speed and position. Each step builds on the
 * position, times and smoother state the previous point left, so a skipped or repeated point
 * alters the results after it. TPreparedTrack runs the same steps over a whole track, with a
 * bridge for lost fixes.
 */
#include "workstation/reports/framework/TrackPreprocessing.h"

#include "workstation/core/GeoDistance.h"
#include "workstation/core/TrackAnalysis.h"

namespace {

constexpr TDateTime ShortStep = 0.00069; // about a minute: points this close are smoothed gently
constexpr float FastSpeed = 2.0f;       // km/h

} // namespace

TPointPreprocessor::TPointPreprocessor(const TSMovePoint &object, bool useHeight, bool distanceSpeed,
                                       TFirstPointMotion first)
    : rule_(TMotionRule::ForObject(object)), minRun_(object.MinRun), minStay_(object.MinStay),
      odoCoeff_(object.OdoCoeff), useHeight_(useHeight), distanceSpeed_(distanceSpeed), first_(first) {}

TPointPreprocessor::TPointPreprocessor(const TSMovePoint &object, const TMotionRule &rule, bool useHeight,
                                       TFirstPointMotion first)
    : rule_(rule), minRun_(object.MinRun), minStay_(object.MinStay), odoCoeff_(object.OdoCoeff),
      useHeight_(useHeight), distanceSpeed_(false), first_(first) {}

float TPointPreprocessor::DistanceSpeed(TDateTime elapsed, double distance) {
    // TDateTime counts days, so metres over days times 24000 gives km/h: 600 m in 0.001 day is 600
    // / 24 = 25. Without elapsed time the last speed stands, which also avoids a division by zero.
    if (elapsed > 0)
        lastDistanceSpeed_ = distance == 0 ? 0.0f : float(distance / (elapsed * 24000.0));
    return lastDistanceSpeed_;
}

TPreparedPoint TPointPreprocessor::Prepare(TTrackPoint &p, std::span<const TTrackPoint> track, std::size_t index) {
    const auto keepPosition = [&p](const TTrackPosition &position) {
        p.O_X = float(position.Lon);
        p.O_Y = float(position.Lat);
        p.O_H = float(position.Height);
    };
    // A lost fix holds the last fix as it was read, not where a power loss
    // held it: a period that begins after the engine stopped knows only the
    // fix, so every period holds the loss alike.
    if (p.Flags & tpNavValid) {
        // Taken before the power check below can overwrite the coordinates.
        fix_ = {p.O_X, p.O_Y, p.O_H};
        fixTime_ = p.REG_TIME;
    }
    if (rule_.CheckVoltage && p.O_POW < rule_.VoltageThreshold) {
        p.O_VEL = 0;
        // A zero longitude means that no position is kept yet, so the point stays where it was
        // read.
        if (previous_.Lon != 0)
            keepPosition(previous_);
    }
    const TDateTime dt = p.REG_TIME - previousTime_;
    // Tested before this point's own speed is noted, or a fast point would earn the bonus from
    // itself.
    const bool recentFast = p.REG_TIME - lastFastTime_ < ShortStep;
    if (p.O_VEL > FastSpeed)
        lastFastTime_ = p.REG_TIME;
    TPreparedPoint prepared;
    if (!(p.Flags & tpNavValid)) {
        if (previous_.Lon == 0) {
            if (const std::optional<TTrackPosition> placed = bridge_.PlaceAtStart(track, index))
                keepPosition(*placed);
            // With the previous position set to the point itself, its distance below comes out as
            // 0.
            fix_ = previous_ = {p.O_X, p.O_Y, p.O_H};
            fixTime_ = p.REG_TIME;
        } else
            keepPosition(bridge_.Place(track, index, fix_, fixTime_).value_or(fix_));
        // A placed point without a reading moved at the placed speed, as a
        // fix there would read.
        prepared.LostFixSpeed = float(bridge_.Speed());
        if (p.O_VEL == 0)
            p.O_VEL = prepared.LostFixSpeed;
    }
    prepared.PreviousTime = previousTime_;
    // A point 0.0003 day after one read at 30 km/h takes the first branch and gets 4 km/h on top.
    // The first point, its step counted from the zero date, takes the second.
    prepared.Smoothed = dt < ShortStep ? smoother_.Next(0.9f, p.O_VEL) + (recentFast ? 4.0f : 0.0f)
                                       : smoother_.Next(0.2f, p.O_VEL);
    prepared.Distance = previous_.Lon != 0 ? GeoDistance(useHeight_, previous_.Lon, previous_.Lat, p.O_X, p.O_Y,
                                                         previous_.Height, p.O_H, odoCoeff_)
                                           : 0.0;
    // A previous time of 0 marks the first point; a step of 0 keeps the time since the zero date
    // out of its motion test.
    const bool standsFirst = first_ == TFirstPointMotion::Standing && previousTime_ == 0;
    const TDateTime motionStep = standsFirst ? 0 : dt;
    const float tested = distanceSpeed_ ? DistanceSpeed(motionStep, prepared.Distance)
                                        : motionSpeed_.Next(motionStep, prepared.Distance, p.O_VEL);
    prepared.Moving = rule_.IsMoving(p, tested);
    // Kept after the corrections, so the next distance runs from the position held or bridged, not
    // from the raw reading.
    previous_ = {p.O_X, p.O_Y, p.O_H};
    previousTime_ = p.REG_TIME;
    return prepared;
}

TPreparedTrack::TPreparedTrack(TTrackPointSet &points, const TFixesAround &fixes,
                               const TPointPreprocessor &preprocessor, TGapFilling gaps)
    : points_(points), preprocessor_(preprocessor) {
    // The bridge goes into this object's own copy, so the caller's preprocessor stays as it was.
    preprocessor_.bridge_ = TFixLossBridge(fixes, preprocessor.rule_, preprocessor.minRun_, preprocessor.minStay_);
    // Filling can lengthen the caller's vector, so indexes and its size must be taken after
    // construction.
    if (gaps == TGapFilling::Copies)
        InterpolateTrackGaps(points_);
}
