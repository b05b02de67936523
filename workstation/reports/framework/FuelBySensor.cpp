/*
 * Works out one interval's fills, drains, fuel spent and engine-on time from a time-ordered list
 * of track points. FuelBySensor finds the interval's first point and, where the object asks for
 * smoothing, swaps the list for a smoothed copy. TFuelWalk then takes the interval's points in
 * order through a fuel event detector and an engine clock, both of which carry state from point to
 * point, so a walk serves one interval. The balance of first level, last level, fills and drains
 * gives the fuel spent.
 */
#include "workstation/reports/framework/FuelBySensor.h"

#include "workstation/core/EngineTime.h"
#include "workstation/core/FuelEventDetector.h"
#include "workstation/core/FuelHelpers.h"
#include "workstation/core/FuelSystems.h"
#include "workstation/core/Smoothers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr TDateTime SearchReach = 0.00555555555555556; // the longest start search, 8 minutes
constexpr unsigned LevelSensor[] = {1001, 2001};

// Searches by halves, so the points must be in time order; gives points.size() when all are
// earlier.
std::size_t FirstAtOrAfter(std::span<const TTrackPoint> points, TDateTime time) {
    return std::size_t(std::partition_point(points.begin(), points.end(),
                                            [time](const TTrackPoint &p) { return p.REG_TIME < time; }) -
                       points.begin());
}

// The walk over one interval, on the report's points or on a copy whose
// interval holds smoothed levels.
class TFuelWalk {
public:
    TFuelWalk(std::span<const TTrackPoint> points, const TSMovePoint &object, int system)
        : points_(points), system_(system),
          powerReference_(0.8f * float(FuelSysVoltageLimit(object, system))),
          hasSensor_(object.Sensors.count(LevelSensor[system]) != 0), detector_(Settings(object, system)) {}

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
            // The first point inside opens the engine clock. In a time-ordered list the point
            // before it is earlier than `from`, so the clock starts at `from`.
            if (!last)
                engine_.emplace(powerReference_, i > 0 ? std::max(points_[i - 1].REG_TIME, from) : from);
            LevelStep(i);
            engine_->Step(p.REG_TIME, FuelSysPointVoltage(p, system_ != 0));
            last = i;
        }
        if (engine_)
            EngineOn = engine_->Total();
        return last;
    }

    // -1 stands for no level read yet.
    float FirstLevel = -1;
    float Fills = 0;
    float Drains = 0;
    double EngineOn = 0;

private:
    // Every change smoothed; the fall rule's distance takes no heights here.
    static TFuelEventSettings Settings(const TSMovePoint &object, int system) {
        TFuelEventSettings settings;
        settings.Tank = system;
        settings.RiseLimit = float(FuelSysChargeLimit(object, system));
        settings.DropLimit = -float(FuelSysDischargeLimit(object, system));
        settings.Smoother = TDualSmoother();
        settings.DistanceScale = object.OdoCoeff;
        return settings;
    }

    void LevelStep(std::size_t i) {
        const float level = points_[i].Level(system_);
        if (FirstLevel == -1 && level != -1)
            FirstLevel = level;
        // The detector gets each point of the interval, even without a level sensor; only the
        // counting below depends on that.
        const std::optional<TFuelEvent> event = detector_.Next(points_, i);
        if (!event || !hasSensor_ || !event->Counts)
            return;
        (event->StartLevel <= event->EndLevel ? Fills : Drains) += std::fabs(event->EndLevel - event->StartLevel);
    }

    std::span<const TTrackPoint> points_;
    int system_;
    float powerReference_;
    bool hasSensor_;
    TFuelEventDetector detector_;
    std::optional<TEngineTime> engine_;
};

// The points a walk from `first` to `end` may read, starting far enough back
// for the start searches, with the interval's levels smoothed.
struct TSmoothedCopy {
    // Index in the full list of Points[0]; subtract it from a list index to get the copy's.
    std::size_t Offset;
    std::vector<TTrackPoint> Points;

    TSmoothedCopy(std::span<const TTrackPoint> points, std::size_t first, std::size_t end, int tank) {
        const std::size_t beyondReach =
            first > 0 ? FirstAtOrAfter(points.first(first), points[first].REG_TIME - SearchReach) : 0;
        // Keeps two points more than the reach needs: with 90 points beyond it, the copy starts at
        // index 88.
        Offset = beyondReach > 1 ? beyondReach - 2 : 0;
        Points.assign(points.begin() + std::ptrdiff_t(Offset), points.begin() + std::ptrdiff_t(end));
        TAdaptiveSmoother smoother;
        // Points before the interval keep their raw levels; the smoother starts afresh at the
        // interval's first point.
        for (std::size_t i = first - Offset; i < Points.size(); ++i)
            Points[i].Level(tank) = smoother.Next(Points[i].O_VEL, Points[i].Level(tank));
    }
};

} // namespace

TFuelBySensor FuelBySensor(std::span<const TTrackPoint> points, const TSMovePoint &object, int fuelSystem,
                           TFuelIntervalKind kind, TDateTime from, TDateTime to, TLevelSmoothing smoothing) {
    TFuelBySensor result;
    if (points.size() <= 1)
        return result;
    const int system = fuelSystem != 0 ? 1 : 0;
    const std::size_t first = FirstAtOrAfter(points, from);
    std::optional<TSmoothedCopy> smoothed;
    std::span<const TTrackPoint> walked = points;
    std::size_t offset = 0;
    // The copy reads points[first], so an interval that starts past the last point must not get
    // here.
    if (smoothing == TLevelSmoothing::AsTheObjectSays && ObjectOptionBit9(object) && first < points.size()) {
        const auto end = std::partition_point(points.begin() + std::ptrdiff_t(first), points.end(),
                                              [to](const TTrackPoint &p) { return p.REG_TIME <= to; });
        smoothed.emplace(points, first, std::size_t(end - points.begin()), system);
        // The span looks into the copy's vector, so `smoothed` has to outlive the walk.
        walked = smoothed->Points;
        offset = smoothed->Offset;
    }
    TFuelWalk walk(walked, object, system);
    const std::optional<std::size_t> last = walk.Run(first - offset, from, to);
    const float lastLevel = last ? walked[*last].Level(system) : points.front().Level(system);
    result.EngineOn = walk.EngineOn;
    if (kind == fkParkingOrPeriod) {
        result.Fills = walk.Fills;
        result.Drains = walk.Drains;
    }
    // Parking from 50 to 70 litres with 30 filled and 5 drained spent 50 - 70 + 30 - 5 = 5. A trip
    // from 50 to 42 spent 8, and one that ends higher than it began gives 0.
    result.Spent = std::max(0.0f, walk.FirstLevel - lastLevel + result.Fills - result.Drains);
    return result;
}
