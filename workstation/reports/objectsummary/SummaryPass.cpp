/*
 * Computes one object's summary from its track points in a single pass in time order. TSummaryPass
 * prepares each point and feeds it to the consumption counter, the stay and movement machine, the
 * engine timer and the level event detector; the row is derived after the last point, once the
 * open phase has been closed. Both classes write to one TSummaryValues, the machine through a
 * reference. Phase balances read the levels back from the same points, so a point has to be
 * prepared and smoothed before the machine sees it.
 */
#include "workstation/reports/objectsummary/SummaryPass.h"

#include "workstation/core/EngineTime.h"
#include "workstation/core/FuelEventDetector.h"
#include "workstation/core/FuelHelpers.h"
#include "workstation/core/FuelSystems.h"
#include "workstation/core/Smoothers.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/core/VectorState.h"
#include "workstation/reports/framework/FuelBySensor.h"
#include "workstation/reports/framework/MotionPhases.h"
#include "workstation/reports/framework/TrackPreprocessing.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr unsigned LevelSensor = 1001;

// The month is taken after conversion to local time: 23:00 UTC on 31 January is already February
// at two hours ahead of UTC, and gives 2.
int LocalMonth(TDateTime utc) {
    return ToQDateTime(UTCToLocal(utc)).date().month();
}

// The stays and movements by the object's motion rule, each phase balanced
// over the points as it closes.
class TStayMoveMachine {
public:
    TStayMoveMachine(const TSMovePoint &object, std::span<const TTrackPoint> points, TDateTime periodStart,
                     TSummaryValues &values, bool averageSpeed)
        : object_(object), points_(points), values_(values), averageSpeed_(averageSpeed),
          phases_(object, periodStart) {}

    void Next(const TTrackPoint &p, TDateTime previousTime, bool moving, double distance) {
        if (moving) {
            // Zero stands for "not set yet", so the first moving point sets this once, while the
            // last move time is overwritten by every moving point.
            if (values_.FirstMoveTime == 0)
                values_.FirstMoveTime = p.REG_TIME;
            values_.LastMoveTime = p.REG_TIME;
        }
        // Moving() still answers for the phase the previous point left, because phases_.Next runs
        // below. The point that starts a movement is therefore not averaged, and the one that ends
        // it is.
        if (averageSpeed_ && phases_.Moving()) {
            speedSum_ += p.O_VEL;
            ++speedCount_;
        }
        if (const std::optional<TClosedPhase> closed = phases_.Next(p.REG_TIME, previousTime, moving, distance))
            Close(*closed);
    }

    // The data have ended: the phase in progress is closed at the last point.
    void Finish(TDateTime lastTime) {
        const TDateTime start = phases_.PhaseStart();
        if (!phases_.Moving()) {
            // The comparison is strict: a stay of exactly MinStay adds no fuel. Close applies the
            // same rule to the phases that end during the pass.
            if (lastTime - start > object_.MinStay)
                values_.StayFuel += ComputeFuelBalance(points_, object_, start, lastTime, false);
        } else if (phases_.Run() > 0) {
            // A last movement without distance is dropped whole. Otherwise its fuel is balanced up
            // to the last point, but its time counts only up to PhaseEnd().
            values_.MotionFuel += ComputeFuelBalance(points_, object_, start, lastTime, true);
            totalRun_ += phases_.Run();
            if (phases_.PhaseEnd() > start)
                movementTime_ += phases_.PhaseEnd() - start;
        }
    }

    bool Moving() const { return phases_.Moving(); }
    double TotalRun() const { return totalRun_; } // metres
    double MovementTime() const { return movementTime_; }
    float AverageSpeed() const { return speedCount_ > 0 ? float(speedSum_ / speedCount_) : 0.0f; }

private:
    void Close(const TClosedPhase &phase) {
        if (!phase.Movement) {
            if (phase.End - phase.Start > object_.MinStay)
                values_.StayFuel += ComputeFuelBalance(points_, object_, phase.Start, phase.End, false);
            return;
        }
        values_.MotionFuel += ComputeFuelBalance(points_, object_, phase.Start, phase.End, true);
        totalRun_ += phase.Run;
        // A movement whose end is not after its start still adds its fuel and distance, but no
        // time.
        if (phase.End > phase.Start)
            movementTime_ += phase.End - phase.Start;
    }

    const TSMovePoint &object_;
    std::span<const TTrackPoint> points_;
    TSummaryValues &values_;
    const bool averageSpeed_;
    TMotionPhases phases_;
    double totalRun_ = 0;
    double movementTime_ = 0;
    double speedSum_ = 0;
    int speedCount_ = 0;
};

class TSummaryPass {
public:
    // The machine keeps a reference to values_ and a view of the points, so values_ is declared
    // before machine_, and the point set must not be resized during the pass. The engine timer
    // gets 0.8 of the object's voltage, 19.2 for 24.
    TSummaryPass(const TSMovePoint &object, TTrackPointSet &points, const TSummaryPassOptions &options,
                 const TFixesAround &fixes)
        : object_(object), points_(points), options_(options),
          hasLevelSensor_(object.Sensors.count(LevelSensor) != 0),
          track_(points, fixes,
                 TPointPreprocessor(object, options.HeightOption, false, TFirstPointMotion::Standing)),
          detector_(LevelSettings(object)), engine_(0.8f * float(object.Voltage), options.From),
          machine_(object, points, options.From, values_, options.Rules == TSummaryRules::Day) {}

    TSummaryValues Run() {
        for (std::size_t i = 0; i < points_.size(); ++i)
            Point(i);
        // An empty set has no last point to close at. Row still runs then and fills the norm and
        // FUELVOL.
        if (!points_.empty())
            machine_.Finish(points_.back().REG_TIME);
        Row();
        return values_;
    }

private:
    void Point(std::size_t i) {
        TTrackPoint &p = points_[i];
        // The power check zeroes the speed before the level smoother reads it;
        // the holds and the distance read no level.
        const TPreparedPoint prepared = track_.Next(i);
        // The smoothed level replaces the recorded one in the point itself, so the phase balances,
        // the event detector and the row's first and last levels all read the smoothed value.
        if (ObjectOptionBit9(object_))
            p.FUEL = levelSmoother_.Next(p.O_VEL, p.FUEL);
        counter_.Next(p.O_RASH);
        values_.MaxSpeed = std::max(values_.MaxSpeed, p.O_VEL);
        // The first point has no predecessor, so the start of the interval serves as its previous
        // time.
        machine_.Next(p, i > 0 ? points_[i - 1].REG_TIME : options_.From, prepared.Moving, prepared.Distance);
        if (engine_.Step(p.REG_TIME, FuelSysPointVoltage(p, false)))
            values_.EngineOnTime += engine_.LastStep();
        // Unit time is measured in the engine timer's steps, so Step must already have run for
        // this point. It is added whether or not Step reported the engine as on.
        if (p.Digital[0] > 0)
            values_.Unit1Time += engine_.LastStep();
        if (p.Digital[1] > 0)
            values_.Unit2Time += engine_.LastStep();
        // The point carries the phase it closed in, for whoever reads the points after.
        p.Flags = quint16(machine_.Moving() ? p.Flags & ~tpStanding : p.Flags | tpStanding);
        Level(i);
    }

    void Level(std::size_t i) {
        const std::optional<TFuelEvent> event = detector_.Next(points_, i);
        if (!event || !event->Counts || !hasLevelSensor_)
            return;
        // Both sums grow by positive amounts: an event from 80 to 50 adds 30 to drained_, one from
        // 50 to 80 adds 30 to filled_.
        if (event->StartLevel > event->EndLevel)
            drained_ += event->StartLevel - event->EndLevel;
        else
            filled_ += event->EndLevel - event->StartLevel;
    }

    void Row() {
        TSummaryRow &row = values_.ResultSet;
        row.NORM = 100.0 * NormForMonth(object_, LocalMonth(options_.From), false);
        row.FUELVOL = object_.FuelVol;
        // With fewer than two points the rest of the row stays zero, though values_ may already
        // hold a top speed or a move time from the single point.
        if (points_.size() < 2)
            return;
        row.FTYPE = FuelType();
        row.FROMLEV = points_.front().FUEL;
        row.TOLEV = points_.back().FUEL;
        row.RUN = machine_.TotalRun() * 0.001;
        row.SPENTF = drained_;
        row.CHARGED = filled_;
        Times(row);
        // Levels 60 at the start and 40 at the end, with 30 filled and 10 drained, give 60 - 40 +
        // 30 - 10 = 40. A negative result becomes 0.
        row.USED = std::max(0.0, row.FROMLEV - row.TOLEV + row.CHARGED - row.SPENTF);
        row.USEDONSTAY = values_.StayFuel;
        row.USEDONRUN = row.USED - values_.StayFuel;
        // The stays' balance is taken first and the movements get the remainder. With USED 40 and
        // stays 50 the remainder is -10, so the split turns round: movements of 30 leave 10 for
        // the stays. If the movements also exceed USED, both parts become 0 while USED keeps its
        // value.
        if (row.USEDONRUN < 0) {
            row.USEDONSTAY = row.USED - values_.MotionFuel;
            row.USEDONRUN = values_.MotionFuel;
            if (row.USEDONSTAY < 0)
                row.USEDONSTAY = row.USEDONRUN = 0;
        }
        // NORM is a percentage, hence the 0.01: a norm of 25 over 200 km gives 50.
        row.USED_BY_NORM = row.RUN * row.NORM * 0.01;
        row.USED2 = counter_.Counted();
        row.RASH_ON100 = row.RUN > ShortestRateRunKm && row.USEDONRUN > 0 ? 100 * row.USEDONRUN / row.RUN : 0;
        // EngineOnTime is in days: 40 used over half a day is 40 / 12, about 3.33 per hour. Times
        // must come first, as it may raise EngineOnTime.
        values_.FuelPerEngineHour = values_.EngineOnTime > 0 ? row.USED / (24 * values_.EngineOnTime) : 0;
        values_.AverageSpeed = machine_.AverageSpeed();
    }

    qint16 FuelType() const {
        const bool counter = object_.FullProvider != 0;
        if (hasLevelSensor_)
            return counter ? 2 : 1;
        return counter ? 3 : 0;
    }

    // The movement time, the engine time standing and the time the engine was
    // off, and their shares. The engine cannot have run for less than the
    // movement took: the period form raises its engine time to the movement
    // time, the day form keeps what was measured.
    void Times(TSummaryRow &row) {
        const double period = options_.To - options_.From;
        const double movement = machine_.MovementTime();
        row.MOTORRUNTIME = movement;
        // In a period of 1 day with 0.25 of movement and 0.4 of engine time, 0.15 is engine time
        // standing and 0.6 is engine off.
        if (values_.EngineOnTime >= movement) {
            row.MOTORONTIMESTAY = values_.EngineOnTime - movement;
            row.MOTOROFFTIMESTAY = std::max(0.0, period - values_.EngineOnTime);
        } else if (options_.Rules == TSummaryRules::Day) {
            // The engine time standing keeps its zero. Engine time 0.2 against movement 0.25 in
            // one day leaves 0.8 off, so the three parts add up to 1.05.
            row.MOTOROFFTIMESTAY = std::max(0.0, period - values_.EngineOnTime);
        } else {
            row.MOTOROFFTIMESTAY = period - movement;
            values_.EngineOnTime = movement;
        }
        // The shares are taken of the parts' own sum, not of the period, so they make 100 together
        // even where the parts exceed the period.
        const double sum = row.MOTORRUNTIME + row.MOTORONTIMESTAY + row.MOTOROFFTIMESTAY;
        if (sum > 0) {
            row.MOVETIME_PROC = 100 * row.MOTORRUNTIME / sum;
            row.ONTIME_PROC = 100 * row.MOTORONTIMESTAY / sum;
            row.OFFTIME_PROC = 100 * row.MOTOROFFTIMESTAY / sum;
        }
    }

    const TSMovePoint &object_;
    TTrackPointSet &points_;
    const TSummaryPassOptions &options_;
    const bool hasLevelSensor_;
    TSummaryValues values_;
    TPreparedTrack track_;
    TAdaptiveSmoother levelSmoother_;
    TFuelEventDetector detector_;
    TEngineTime engine_;
    TStayMoveMachine machine_;
    TConsumptionCounter counter_;
    float filled_ = 0;
    float drained_ = 0;
};

} // namespace

TFuelEventSettings LevelSettings(const TSMovePoint &object) {
    TFuelEventSettings settings;
    settings.Tank = 0;
    settings.RiseLimit = float(object.DeltaFuelPlus);
    // The object stores the drop limit as a magnitude, while the detector's setting is signed: 10
    // becomes -10.
    settings.DropLimit = -float(object.DeltaFuelMinus);
    settings.Smoother = TDualSmoother();
    settings.DistanceScale = object.OdoCoeff;
    return settings;
}

float ComputeFuelBalance(std::span<const TTrackPoint> points, const TSMovePoint &object, TDateTime from,
                         TDateTime to, bool ignoreEvents) {
    // Tank 0 is the one LevelSettings watches, so balances and events describe the same level. The
    // levels are passed as already smoothed because the pass writes its smoothing into the points,
    // and a second smoothing would shift them.
    return FuelBySensor(points, object, 0, ignoreEvents ? fkTrip : fkParkingOrPeriod, from, to,
                        TLevelSmoothing::AlreadySmoothed)
        .Spent;
}

TSummaryValues RunSummaryPass(const TSMovePoint &object, TTrackPointSet &points,
                              const TSummaryPassOptions &options, const TFixesAround &fixes) {
    ClearUpperVectorState();
    return TSummaryPass(object, points, options, fixes).Run();
}
