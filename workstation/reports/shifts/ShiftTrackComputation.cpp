#include "workstation/reports/shifts/ShiftTrackComputation.h"

#include "workstation/core/EngineTime.h"
#include "workstation/core/FuelEventDetector.h"
#include "workstation/core/FuelHelpers.h"
#include "workstation/core/FuelSystems.h"
#include "workstation/core/Smoothers.h"
#include "workstation/core/VectorState.h"
#include "workstation/reports/framework/TrackPreprocessing.h"
#include "workstation/reports/objectsummary/ObjectSummary.h"
#include "workstation/reports/objectsummary/SummaryPass.h"

#include <algorithm>

namespace {

constexpr float MotionSpeed = 3.0f;       // km/h of the average speed
constexpr TDateTime LongStep = 0.00069;   // about a minute: a standing point after it resets the average

// The shift's movements by the average of the recorded speeds: a movement
// begins once the average has stayed above 3 km/h for longer than MIN_RUN
// and ends once it has stayed below for longer than MIN_STAY; the distance
// of a movement counts when it ends, or when the shift ends moving.
class TShiftMotion {
public:
    TShiftMotion(float minRun, float minStay) : minRun_(minRun), minStay_(minStay) {}

    // speed: the point's recorded speed, or where a loss of fix was bridged
    // the speed the vehicle drove through it at.
    void Next(const TTrackPoint &p, float speed, TDateTime elapsed, TDateTime previousTime, double distance) {
        average_ = (speed + average_) * 0.5f;
        if (elapsed >= LongStep && speed == 0)
            average_ = 0;
        if (!moving_)
            Standing(p, distance);
        else
            Moving(p, previousTime, distance);
    }

    // Metres, the movement in progress included.
    double Mileage() const { return moving_ && phase_ > 0 ? mileage_ + phase_ : mileage_; }

private:
    void Standing(const TTrackPoint &p, double distance) {
        if (average_ <= MotionSpeed) {
            moveCandidate_ = 0;
            return;
        }
        if (moveCandidate_ == 0) {
            moveCandidate_ = p.REG_TIME;
            phase_ = distance;
        } else {
            phase_ += distance;
        }
        if (p.REG_TIME - moveCandidate_ > minRun_)
            moving_ = true;
    }

    void Moving(const TTrackPoint &p, TDateTime previousTime, double distance) {
        if (average_ >= MotionSpeed) {
            stopCandidate_ = 0;
            phase_ += distance;
            return;
        }
        if (stopCandidate_ == 0)
            stopCandidate_ = previousTime;
        if (p.REG_TIME - stopCandidate_ > minStay_) {
            moving_ = false;
            mileage_ += phase_;
            phase_ = 0;
            moveCandidate_ = stopCandidate_ = 0;
        }
    }

    const float minRun_;
    const float minStay_;
    float average_ = 0;
    bool moving_ = false;
    TDateTime moveCandidate_ = 0; // 0: none
    TDateTime stopCandidate_ = 0;
    double phase_ = 0;
    double mileage_ = 0;
};

} // namespace

std::pair<TDateTime, TDateTime> ShiftWindow(TDateTime from, TDateTime to) {
    return {from, to < from ? to + 1 : to};
}

TShiftTrackValues ShiftWithoutTrack(TDateTime start, TDateTime end) {
    TShiftTrackValues values;
    values.Downtime = (end - start) * 24;
    return values;
}

TShiftTrackValues ComputeShiftTrack(const TSMovePoint &object, TTrackPointSet &points, TDateTime start,
                                    TDateTime end, bool useHeight, const TFixesAround &fixes) {
    if (points.size() < 2)
        return ShiftWithoutTrack(start, end);
    ClearUpperVectorState();
    // A tracker that reports positions only reads 0 while it drives: its
    // points move at the speed of their steps.
    const bool speedless = std::none_of(points.begin(), points.end(), [](const TTrackPoint &p) {
        return (p.Flags & tpNavValid) && p.O_VEL > 0;
    });
    TPreparedTrack track(points, fixes, TPointPreprocessor(object, useHeight));
    TAdaptiveSmoother levelSmoother;
    TFuelEventDetector detector(LevelSettings(object));
    TEngineTime engine(0.8f * float(object.Voltage), start, TEngineStepRule::EndingOn);
    TShiftMotion motion(object.MinRun, object.MinStay);
    const bool smoothLevel = ObjectOptionBit9(object);
    bool validFixSeen = false;
    bool levelFed = false;
    TDateTime previousPointTime = 0;
    bool previousBridged = false;
    double filled = 0;
    double drained = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        TTrackPoint &p = points[i];
        const TPreparedPoint prepared = track.Next(i);
        if (smoothLevel)
            p.FUEL = levelSmoother.Next(p.O_VEL, p.FUEL);
        // Until a valid fix has been seen a level change is not believed;
        // the first change measured is from the point before.
        if (validFixSeen) {
            if (!levelFed)
                detector.Next(points, i - 1);
            levelFed = true;
            if (const std::optional<TFuelEvent> event = detector.Next(points, i); event && event->Counts) {
                if (event->StartLevel > event->EndLevel)
                    drained += event->StartLevel - event->EndLevel;
                else
                    filled += event->EndLevel - event->StartLevel;
            }
        }
        const TDateTime elapsed = p.REG_TIME - previousPointTime;
        // The fix that ends a bridged drive moved at its step's speed too,
        // whatever it reads standing there.
        const bool stepMoves = speedless || previousBridged;
        const float stepSpeed = stepMoves && elapsed > 0 ? float(prepared.Distance / (elapsed * 24000.0)) : 0.0f;
        motion.Next(p, std::max({p.O_VEL, prepared.LostFixSpeed, stepSpeed}), elapsed, previousPointTime,
                    prepared.Distance);
        previousBridged = prepared.LostFixSpeed > 0;
        engine.Step(p.REG_TIME, FuelSysPointVoltage(p, false));
        previousPointTime = p.REG_TIME;
        validFixSeen = validFixSeen || (p.Flags & tpNavValid);
    }
    TShiftTrackValues values;
    values.Work = engine.Total() * 24;
    values.Downtime = std::max(0.0, (end - start) - engine.Total()) * 24;
    values.Mileage = motion.Mileage() * 0.001;
    values.FuelUsed = std::max(0.0, double(points.front().FUEL) - points.back().FUEL + filled - drained);
    return values;
}

TShiftTrackLoader::TShiftTrackLoader(TReportHourSource &source) : source_(source) {}

std::optional<TShiftTrackValues> TShiftTrackLoader::LoadShiftTrack(const TSMovePoint *object,
                                                                   const TShiftTrackRequest &request) {
    if (!object)
        return ShiftWithoutTrack(request.Start, request.End);
    TObjectSummaryRequest texts;
    texts.From = request.Start;
    TReportHourLoader loader(source_, TObjectSummary::StatusTexts(texts), Hooks);
    TReportHourResult loaded = loader.Load(
        {request.ObjectId, object->MapText, request.Start, request.End, request.NoCache, request.CacheRoot, true});
    if (loaded.Stopped)
        return std::nullopt;
    return ComputeShiftTrack(*object, loaded.Points, request.Start, request.End, request.UseHeight, loaded.Fixes);
}
