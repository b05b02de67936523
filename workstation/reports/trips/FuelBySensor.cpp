/*
 * Works out fuel and engine time for one interval in a single walk over its points. FuelBySensor
 * finds the first point, smooths a copy if the object asks for it, then runs a TFuelWalk that
 * turns level changes into fills and drains and sums engine time. Thresholds, phase and previous
 * level carry over from point to point, so a walk object serves one run over time-ordered points.
 */
#include "workstation/reports/trips/FuelBySensor.h"

#include "workstation/core/FuelHelpers.h"
#include "workstation/core/GeoDistance.h"
#include "workstation/core/MotionRule.h"
#include "workstation/core/Smoothers.h"
#include "workstation/core/VectorState.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr int FirstTank = 0;
constexpr float SettledChange = 0.0001f;   // litres: a running fill or drain stays open beyond it
constexpr TDateTime QuickDrain = 1.0 / 48; // 30 minutes
constexpr double NearDrainMetres = 5000;
constexpr TDateTime EngineStepCap = 0.002777778;       // 4 minutes
constexpr TDateTime SearchReach = 0.00555555555555556; // the longest start search, 8 minutes
constexpr unsigned FuelLevelSensor = 1001;

// Binary search, so the points must be in time order; gives points.size() when all are earlier
// than time.
std::size_t FirstAtOrAfter(std::span<const TTrackPoint> points, TDateTime time) {
    return std::size_t(std::partition_point(points.begin(), points.end(),
                                            [time](const TTrackPoint &p) { return p.REG_TIME < time; }) -
                       points.begin());
}

// The walk over one interval, on the report's points or on a copy whose
// interval holds smoothed levels.
class TFuelWalk {
public:
    // upper_ and lower_ are computed from object_, which must stay declared ahead of them. The
    // points and the object are not copied and must outlive the walk.
    TFuelWalk(std::span<const TTrackPoint> points, const TSMovePoint &object, bool useHeight)
        : points_(points), object_(object), useHeight_(useHeight),
          powerReference_(TMotionRule::ForObject(object).VoltageThreshold),
          hasSensor_(object.Sensors.count(FuelLevelSensor) != 0), upper_(StartUpper()), lower_(StartLower()) {
    }

    // Walks from the point at `first`; returns the index of the interval's
    // last point, if it has one.
    std::optional<std::size_t> Run(std::size_t first, TDateTime from, TDateTime to) {
        std::optional<std::size_t> last;
        for (std::size_t i = first; i < points_.size(); ++i) {
            const TTrackPoint &p = points_[i];
            if (p.REG_TIME < from)
                continue;
            if (p.REG_TIME > to)
                break;
            if (!last)
                Begin(i, from);
            else
                LevelStep(i);
            EngineStep(p);
            last = i;
        }
        return last;
    }

    // -1 means no level yet: LevelStep replaces it at the next changed level. With no points in
    // the interval it stays, and Spent comes out as 0 for a front level of zero or more.
    float FirstLevel = -1;
    float Fills = 0;
    float Drains = 0;
    double EngineOn = 0;

private:
    float StartUpper() const { return float(object_.DeltaFuelPlus); }
    float StartLower() const { return -float(object_.DeltaFuelMinus); }
    float Level(std::size_t i) const { return points_[i].Level(FirstTank); }

    void Begin(std::size_t i, TDateTime from) {
        FirstLevel = previousLevel_ = Level(i);
        // The first engine step never begins before the interval: with from at 10:00 and points at
        // 9:58 and 10:01, it covers one minute.
        previousTime_ = i > 0 ? std::max(points_[i - 1].REG_TIME, from) : from;
    }

    void LevelStep(std::size_t i) {
        float change = Level(i) - previousLevel_;
        // An unchanged level neither feeds the smoother nor closes an open event, so a pause in a
        // fill does not split it.
        if (change == 0)
            return;
        previousLevel_ = Level(i);
        change = changeSmoother_.Next(points_[i].O_VEL, change);
        if (FirstLevel == -1)
            FirstLevel = Level(i);
        if (change > upper_) {
            if (phase_ == 0)
                Open(+1, i);
        } else if (change < lower_) {
            if (phase_ == 0)
                Open(-1, i);
        } else if (phase_ != 0) {
            Close(i);
        }
    }

    void Open(int phase, std::size_t i) {
        // Opening takes the object's full delta, staying open only SettledChange in the same
        // direction. With both deltas at 5 l and smoothed changes of 8, 2 and -1, the 8 opens a
        // fill, the 2 keeps it open and the -1 closes it.
        phase_ = phase;
        if (phase > 0)
            upper_ = SettledChange;
        else
            lower_ = -SettledChange;
        eventStart_ = i;
    }

    void Close(std::size_t i) {
        const bool rise = phase_ > 0;
        phase_ = 0;
        upper_ = StartUpper();
        lower_ = StartLower();
        // The level may have begun to move before the change that opened the event, so the start
        // is searched back from eventStart_, with the previous event's end passed along.
        const std::size_t start =
            rise ? FindFuelLowBefore(points_, eventStart_, int(points_.size()), FirstTank, lastEventEnd_)
                 : FindFuelHighBefore(points_, eventStart_, FirstTank, float(object_.DeltaFuelPlus),
                                      lastEventEnd_);
        const TTrackPoint &p = points_[i];
        const TTrackPoint &s = points_[start];
        lastEventEnd_ = p.REG_TIME;
        if (!hasSensor_ || (!rise && !DrainCounts(s, p)))
            return;
        // The amount is the level difference between the two ends, not a sum of smoothed changes,
        // and those levels, not the phase, choose between fill and drain.
        const float amount = std::fabs(Level(i) - Level(start));
        (Level(start) <= Level(i) ? Fills : Drains) += amount;
    }

    // A slow fall over a long way is the engine burning fuel, not a drain.
    bool DrainCounts(const TTrackPoint &start, const TTrackPoint &end) const {
        // Either test is enough: a 40-minute fall counts if its ends lie 1 km apart and is dropped
        // at 12 km.
        return end.REG_TIME - start.REG_TIME < QuickDrain ||
               GeoDistance(useHeight_, start.O_X, start.O_Y, end.O_X, end.O_Y, 0, 0, object_.OdoCoeff) <
                   NearDrainMetres;
    }

    // A step counts when the engine was on at either of its ends; a longer
    // silence than the cap counts as the cap.
    void EngineStep(const TTrackPoint &p) {
        const TDateTime step = std::min(p.REG_TIME - previousTime_, EngineStepCap);
        const bool on = p.O_POW > powerReference_;
        if (engineOn_ || on)
            EngineOn += step;
        engineOn_ = on;
        previousTime_ = p.REG_TIME;
    }

    std::span<const TTrackPoint> points_;
    const TSMovePoint &object_;
    bool useHeight_;
    float powerReference_;
    bool hasSensor_;
    float upper_;
    float lower_;
    int phase_ = 0;
    float previousLevel_ = 0;
    std::size_t eventStart_ = 0;
    TDateTime lastEventEnd_ = 0;
    TDateTime previousTime_ = 0;
    bool engineOn_ = false;
    TDualSmoother changeSmoother_;
};

// The points a walk from `first` to `end` may read, starting far enough back
// for the start searches, with the interval's levels smoothed.
struct TSmoothedCopy {
    std::size_t Offset;
    std::vector<TTrackPoint> Points;

    TSmoothedCopy(std::span<const TTrackPoint> points, std::size_t first, std::size_t end) {
        // Needs first to be a valid index. Up to two points before the reach are kept too: with
        // first at 100 and the reach beginning at 80, Offset is 78 and the interval starts at copy
        // index 22.
        const std::size_t beyondReach =
            first > 0 ? FirstAtOrAfter(points.first(first), points[first].REG_TIME - SearchReach) : 0;
        Offset = beyondReach > 1 ? beyondReach - 2 : 0;
        Points.assign(points.begin() + std::ptrdiff_t(Offset), points.begin() + std::ptrdiff_t(end));
        TAdaptiveSmoother smoother;
        // Points ahead of the interval keep their raw levels.
        for (std::size_t i = first - Offset; i < Points.size(); ++i)
            Points[i].Level(FirstTank) = smoother.Next(Points[i].O_VEL, Points[i].Level(FirstTank));
    }
};

} // namespace

TFuelBySensor FuelBySensor(std::span<const TTrackPoint> points, const TSMovePoint &object,
                           TFuelIntervalKind kind, TDateTime from, TDateTime to, bool useHeight) {
    ClearUpperVectorState();
    TFuelBySensor result;
    if (points.size() <= 1)
        return result;
    const std::size_t first = FirstAtOrAfter(points, from);
    std::optional<TSmoothedCopy> smoothed;
    std::span<const TTrackPoint> walked = points;
    std::size_t offset = 0;
    if (ObjectOptionBit9(object) && first < points.size()) {
        const auto end = std::partition_point(points.begin() + std::ptrdiff_t(first), points.end(),
                                              [to](const TTrackPoint &p) { return p.REG_TIME <= to; });
        smoothed.emplace(points, first, std::size_t(end - points.begin()));
        walked = smoothed->Points;
        offset = smoothed->Offset;
    }
    TFuelWalk walk(walked, object, useHeight);
    // first counts in the full list, so it is shifted into the copy; the returned index belongs to
    // walked, not to points.
    const std::optional<std::size_t> last = walk.Run(first - offset, from, to);
    const float lastLevel = last ? walked[*last].Level(FirstTank) : points.front().Level(FirstTank);
    result.EngineOn = walk.EngineOn;
    if (kind == fkParkingOrPeriod) {
        result.Fills = walk.Fills;
        result.Drains = walk.Drains;
    }
    // From 100 l to 90 l with 40 l filled and 10 l drained, 40 l were spent. For a trip both stay
    // 0 and the same levels give 10 l; a trip that ends higher than it began gives 0.
    result.Spent = std::max(0.0f, walk.FirstLevel - lastLevel + result.Fills - result.Drains);
    return result;
}
