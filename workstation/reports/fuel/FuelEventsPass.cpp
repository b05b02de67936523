/*
 * Walks an object's track points once and builds the fuel report from them: event rows, a closing
 * summary row, chart series and totals. For each point TPass prepares the motion, smooths the
 * level, steps the phases, then the engine time and expected level, and last the event detector;
 * later steps read what earlier ones wrote into the point, so the order matters. TPhases splits
 * the period into stays and movements and balances the fuel of each, while the detector reports
 * event times back to it. The points are changed in place and end up in the result.
 */
#include "workstation/reports/fuel/FuelEventsPass.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/debuglog/DebugLog.h"
#include "workstation/core/EngineTime.h"
#include "workstation/core/FuelEventDetector.h"
#include "workstation/core/FuelHelpers.h"
#include "workstation/core/FuelSystems.h"
#include "workstation/core/GeoDistance.h"
#include "workstation/core/Smoothers.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/core/VectorState.h"
#include "workstation/reports/framework/FuelBySensor.h"
#include "workstation/reports/framework/TrackPreprocessing.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr TDateTime IdleStepLimit = 0.00416666666666667;   // 6 minutes: a longer standing step burns no idle norm
constexpr double ValidEventMetres = 60;
constexpr TDateTime ValidEventDuration = 1e-7;
constexpr double ValidEventKmPerDay = 5.0;

// Norms go by the local calendar month, which near midnight can differ from the UTC one.
int LocalMonth(TDateTime utc) { return ToQDateTime(UTCToLocal(utc)).date().month(); }

// The stays and movements of the period (the motion rule with the engine
// voltage as its power threshold) and the fuel each of them spent, over the
// pass's point set as its gaps were filled.
class TPhases {
public:
    TPhases(const TSMovePoint &object, const TTrackPointSet &points, int fuelSystem, TDateTime periodStart)
        : object_(object), points_(points), fuelSystem_(fuelSystem), phaseStart_(periodStart) {}

    // Changes phase only after the new state has lasted longer than MinRun or MinStay, then dates
    // the change back to where it began. With a MinStay of 5 minutes, a last moving point at 10:00
    // and standing points from 10:01, the point at 10:06 ends the movement as of 10:00.
    void Next(const TTrackPoint &p, TDateTime previousTime, bool moving, double distance) {
        if (!moving_) {
            if (!moving) {
                // One standing point cancels an unconfirmed start; the next moving point begins a
                // new candidate and sets trip_ afresh.
                moveCandidate_.reset();
                return;
            }
            if (!moveCandidate_) {
                moveCandidate_ = p.REG_TIME;
                trip_ = distance;
            } else {
                trip_ += distance;
            }
            // The candidate point itself gives a difference of 0, so even a MinRun of 0 needs a
            // second, later moving point.
            if (p.REG_TIME - *moveCandidate_ > object_.MinRun) {
                // A stay no longer than MinStay gets no fuel balance, but the movement still
                // begins.
                if (*moveCandidate_ - phaseStart_ > object_.MinStay)
                    StaySpent += Spent(fkParkingOrPeriod, phaseStart_, *moveCandidate_);
                phaseStart_ = *moveCandidate_;
                moving_ = true;
            }
            return;
        }
        if (moving) {
            // Moving again drops the pending stop, so a short halt stays part of the same
            // movement.
            stopCandidate_.reset();
            trip_ += distance;
            latestMoving_ = p.REG_TIME;
            return;
        }
        // The stop is dated to the point before the first standing one, the last time the object
        // was still in its movement.
        if (!stopCandidate_)
            stopCandidate_ = previousTime;
        if (p.REG_TIME - *stopCandidate_ > object_.MinStay) {
            MoveSpent += Spent(fkTrip, phaseStart_, *stopCandidate_);
            RunTotal += trip_;
            trip_ = 0;
            // Run reads this flag after each step and clears it.
            MovementEnded = true;
            // Finish measures the last stay from this mark: the later of the last moving point and
            // the last event's end. EventOpened moves it again.
            markTime_ = std::max(latestMoving_, lastEventEnd_);
            phaseStart_ = *stopCandidate_;
            moveCandidate_.reset();
            stopCandidate_.reset();
            moving_ = false;
        }
    }

    void EventOpened(TDateTime time) { markTime_ = time; }
    void EventEnded(TDateTime time) { lastEventEnd_ = time; }

    // Closes the phase still open at the end, ignoring unconfirmed changes: a pending start counts
    // as stay and a pending stop as movement. The mark only decides whether the stay is long
    // enough; its balance still runs from phaseStart_. The mark is 0 until an event opens or a
    // movement ends, so an undisturbed period passes the test at any ordinary date.
    void Finish(TDateTime lastTime) {
        if (!moving_) {
            if (lastTime - markTime_ > object_.MinStay)
                StaySpent += Spent(fkParkingOrPeriod, phaseStart_, lastTime);
        } else if (trip_ > 0) {
            MoveSpent += Spent(fkTrip, phaseStart_, lastTime);
            RunTotal += trip_;
        }
    }

    bool Moving() const { return moving_; }

    float StaySpent = 0;
    float MoveSpent = 0;
    double RunTotal = 0;   // metres
    bool MovementEnded = false;

private:
    // The levels were prepared by the pass (smoothed where the object asks):
    // the interval's balance reads them as they are.
    float Spent(TFuelIntervalKind kind, TDateTime from, TDateTime to) const {
        return FuelBySensor(points_, object_, fuelSystem_, kind, from, to, TLevelSmoothing::AlreadySmoothed).Spent;
    }

    const TSMovePoint &object_;
    const TTrackPointSet &points_;
    int fuelSystem_;
    bool moving_ = false;
    TDateTime phaseStart_;
    std::optional<TDateTime> moveCandidate_;
    std::optional<TDateTime> stopCandidate_;
    double trip_ = 0;
    TDateTime latestMoving_ = 0;
    TDateTime lastEventEnd_ = 0;
    TDateTime markTime_ = 0;
};

// Carries the running state of one pass; totals, detector and phases are set up only in the
// constructor, so an instance serves a single Run.
class TPass {
public:
    TPass(const TSMovePoint &object, TTrackPointSet &points, const TFuelEventsOptions &options,
          const TFixesAround &fixes, TFuelEventsResult &result)
        : object_(object), points_(points), options_(options), result_(result),
          system_(options.FuelSystem != 0 ? 1 : 0), riseLimit_(float(FuelSysChargeLimit(object, system_))),
          dropLimit_(-float(FuelSysDischargeLimit(object, system_))), detector_(DetectorSettings()),
          track_(points, fixes,
                 TPointPreprocessor(object, MotionRule(), options.HeightOption, TFirstPointMotion::Standing),
                 TGapFilling::Copies),
          phases_(object, points, system_, options.From), engine_(result.EngineVoltage, options.From) {}

    void Run() {
        DebugLog(QStringLiteral("###UseFilter=%1").arg(int(track_.Rule().CheckVoltage)));
        DebugLog(QStringLiteral("###UseAverFilter=%1").arg(int(ObjectOptionBit9(object_))));
        DebugLog(QStringLiteral("###CHARGELIMIT=") + FormatFloat(QStringLiteral("0"), riseLimit_, '.'));
        DebugLog(QStringLiteral("###DISCHARGELIMIT=") + FormatFloat(QStringLiteral("0"), dropLimit_, '.'));
        TAdaptiveSmoother levelSmoother;
        std::optional<float> previousCounter;
        for (std::size_t i = 0; i < points_.size(); ++i) {
            TTrackPoint &p = points_[i];
            // The power check zeroes the speed before the level smoother reads it;
            // the holds and the distance read no level.
            const TPreparedPoint prepared = track_.Next(i);
            // The smoothed level is written back into the point, so the chart, the detector and
            // the phases' balance share it; this is why FuelBySensor is told the levels are
            // already smoothed.
            if (ObjectOptionBit9(object_))
                Level(p) = levelSmoother.Next(p.O_VEL, Level(p));
            Count(p, previousCounter);
            // The first point has no predecessor, so the period's start takes its place.
            phases_.Next(p, i > 0 ? points_[i - 1].REG_TIME : options_.From, prepared.Moving, prepared.Distance);
            if (phases_.MovementEnded) {
                phases_.MovementEnded = false;
                LogRun(QStringLiteral(" ###Пробег="));
            }
            Engine(p, prepared.Distance, i == 0);
            // The flag records the confirmed phase, not the point's own motion. IsEventValid reads
            // it, so it is set before the detector can report an event ending here.
            p.Flags = quint16(phases_.Moving() ? p.Flags & ~tpStanding : p.Flags | tpStanding);
            Level(i);
        }
        if (!points_.empty())
            phases_.Finish(points_.back().REG_TIME);
        result_.StaySpent = phases_.StaySpent;
        result_.MoveSpent = phases_.MoveSpent;
        // Comes after Finish, which adds the last movement's metres to RunTotal.
        Summary();
        LogRun(QStringLiteral(" ###Пробег!!!="));
    }

private:
    TMotionRule MotionRule() const {
        TMotionRule rule = TMotionRule::ForObject(object_);
        // Motion and engine time are judged by the same threshold, since engine_ is built with
        // this value too.
        rule.VoltageThreshold = result_.EngineVoltage;
        return rule;
    }

    TFuelEventSettings DetectorSettings() const {
        TFuelEventSettings settings;
        settings.Tank = system_;
        settings.RiseLimit = riseLimit_;
        settings.DropLimit = dropLimit_;
        // The report smooths every level change whatever the path analysis's
        // switch says, so its figures do not depend on who opened it.
        settings.Smoother = TDualSmoother();
        settings.DistanceScale = object_.OdoCoeff;
        settings.UseHeights = options_.HeightOption;
        return settings;
    }

    float &Level(TTrackPoint &p) const { return p.Level(system_); }
    // Over engine time the position is the engine time counted so far, whatever utc is passed.
    double ChartX(TDateTime utc) const { return options_.EngineTimeAxis ? result_.MotorTime : UTCToLocal(utc); }

    // The counter always reads O_RASH; a counter that went back restarted.
    void Count(const TTrackPoint &p, std::optional<float> &previous) {
        // Readings of 100, 130, 5 and 12 add 0, 30, 5 and 7, a total of 42.
        float increase = previous ? p.O_RASH - *previous : 0.0f;
        if (increase < 0)
            increase = p.O_RASH;
        result_.CounterTotal += increase;
        previous = p.O_RASH;
    }

    void Engine(const TTrackPoint &p, double distance, bool first) {
        const bool counted = engine_.Step(p.REG_TIME, FuelSysPointVoltage(p, system_ != 0));
        if (first) {
            // The first point's step, from the period start, is no engine time,
            // and the expected level starts at the first level.
            engine_.ResetTotal();
            expected_ = p.Level(system_);
            normMonth_ = LocalMonth(p.REG_TIME);
        }
        result_.MotorTime = engine_.Total();
        if (counted && !first) {
            const TDateTime step = engine_.LastStep();
            if (distance > 0) {
                // The distance is in metres and the norm applies per kilometre: a norm of 0.3 over
                // 500 m takes off 0.15.
                expected_ -= float(NormForMonth(object_, normMonth_, system_ != 0) * distance * 0.001);
                result_.ExpectedSeries.push_back({ChartX(p.REG_TIME), expected_, {}});
            } else if (step < IdleStepLimit) {
                // The step is in days and the norm applies per hour: a norm of 2 over 3 minutes
                // (0.05 h) takes off 0.1. No chart point is added, so the drop shows at the next
                // moving point.
                expected_ -= float(FuelSysIdleNorm(object_, system_) * step * 24);
            }
        }
        // Engine time stands still at uncounted points, which would pile up at one place on that
        // axis; over the clock every point is drawn.
        if (counted && options_.EngineTimeAxis)
            result_.LevelSeries.push_back({result_.MotorTime, p.Level(system_), {}});
        if (!options_.EngineTimeAxis)
            result_.LevelSeries.push_back({UTCToLocal(p.REG_TIME), p.Level(system_), {}});
    }

    void Level(std::size_t index) {
        // The state before the step is kept to notice the detector leaving 0, the moment at which
        // the phases' mark is moved.
        const int before = detector_.State();
        const std::optional<TFuelEvent> event = detector_.Next(points_, index);
        if (before == 0 && detector_.State() != 0)
            phases_.EventOpened(points_[index].REG_TIME);
        if (event)
            EventEnded(*event);
    }

    void EventEnded(const TFuelEvent &event) {
        const TTrackPoint &start = points_[event.Start];
        const TTrackPoint &end = points_[event.End];
        // The phases learn of every ended event, including those dropped below.
        phases_.EventEnded(end.REG_TIME);
        if (!event.Counts)
            return;
        // Events rejected here are tallied in SkippedEvents, while those that do not count are
        // dropped without a trace in the result.
        if (result_.FilterMovingEvents && !TFuelEventsPass::IsEventValid(start, end)) {
            ++result_.SkippedEvents;
            return;
        }
        if (!result_.HasLevelSensor)
            return;
        TFuelEventRow row;
        const bool loss = event.StartLevel > event.EndLevel;
        row.FType = loss ? TFuelEventRow::Loss : TFuelEventRow::Refuelling;
        row.BeginTime = start.REG_TIME;
        row.EndTime = end.REG_TIME;
        row.FromLev = event.StartLevel;
        row.ToLev = event.EndLevel;
        // The row holds the size of the change without its sign, FType telling the direction; the
        // bar's label keeps the sign.
        row.OValue = std::fabs(event.EndLevel - event.StartLevel);
        row.OX = event.OpeningLon;
        row.OY = event.OpeningLat;
        row.EngineOn = EngineOnHalfway(event);
        result_.Rows.push_back(row);
        if (loss)
            ++result_.LossCount;
        result_.EventBars.push_back({ChartX(end.REG_TIME), event.EndLevel,
                                     TFuelEventsPass::ChartLabel(start.REG_TIME, event.EndLevel - event.StartLevel)});
        // The expected level starts again from the level the event left. The norm's month is set
        // only here and at the first point, so it does not follow the calendar between events.
        normMonth_ = LocalMonth(start.REG_TIME);
        expected_ = event.EndLevel;
    }

    // Whether the engine ran at the event's middle point (its start point when
    // the middle would lie before it).
    int EngineOnHalfway(const TFuelEvent &event) const {
        // Points 10 to 15 give a count of 6 and a middle of 10 + 2 = 12. A single point gives 0 -
        // 1 = -1, raised to 0, so the start is used; the arithmetic is signed because an unsigned
        // -1 would wrap to a huge index.
        const std::ptrdiff_t count = std::ptrdiff_t(event.End - event.Start) + 1;
        const std::size_t middle = event.Start + std::size_t(std::max<std::ptrdiff_t>(count / 2 - 1, 0));
        if (middle >= points_.size())
            return 0;
        return FuelSysPointVoltage(points_[middle], system_ != 0) > result_.EngineVoltage ? 1 : 0;
    }

    // Adds its row even for an empty track, so Rows ends with a summary after each Run; with fewer
    // than two points the levels, engine time and run keep their defaults.
    void Summary() {
        TFuelEventRow row;
        if (points_.size() >= 2) {
            row.FromLev = points_.front().Level(system_);
            row.ToLev = points_.back().Level(system_);
            row.MotorTime = result_.MotorTime;
            row.Run = phases_.RunTotal * 0.001;
        }
        result_.Rows.push_back(row);
    }

    void LogRun(const QString &label) const {
        const TDateTime begin = result_.Rows.empty() ? 0 : result_.Rows.back().BeginTime;
        // A zero time means no date and is printed without the shift to local time.
        DebugLog(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), begin == 0 ? 0 : UTCToLocal(begin)) + label +
                 FormatFloat(QStringLiteral("0.0"), phases_.RunTotal, '.'));
    }

    const TSMovePoint &object_;
    TTrackPointSet &points_;
    const TFuelEventsOptions &options_;
    TFuelEventsResult &result_;
    int system_;
    float riseLimit_;
    // Held with its sign turned: a discharge limit of 20 is kept, and given to the detector, as
    // -20.
    float dropLimit_;
    // Members are initialised in the order declared here: DetectorSettings reads system_ and both
    // limits, so they must stay above the detector.
    TFuelEventDetector detector_;
    TPreparedTrack track_;
    TPhases phases_;
    TEngineTime engine_;
    float expected_ = 0;
    int normMonth_ = 1;
};

} // namespace

TFuelEventsResult TFuelEventsPass::Run(const TSMovePoint &object, TTrackPointSet points,
                                       const TFuelEventsOptions &options, const TFixesAround &fixes) {
    ClearUpperVectorState();
    TFuelEventsResult result;
    const int system = options.FuelSystem != 0 ? 1 : 0;
    result.HasLevelSensor = object.Sensors.count(system ? 2001u : 1001u) > 0;
    result.HasFlowMeter = FuelSysFlag(object, system) != 0;
    // Has to be set before TPass is built, because its constructor reads it for the motion rule
    // and the engine time. A voltage limit of 25 gives a threshold of 20.
    result.EngineVoltage = 0.8f * float(FuelSysVoltageLimit(object, system));
    result.FilterMovingEvents = (object.Options & ooFilterMovingFuelEvents) != 0;
    TPass(object, points, options, fixes, result).Run();
    // Only now may the points be moved, as the pass worked on them by reference.
    result.Points = std::move(points);
    return result;
}

QString TFuelEventsPass::ChartLabel(TDateTime startUtc, float change) {
    return FormatFloat(QStringLiteral("0.0"), change, TextDecimalSeparator()) + tr(" l. ") +
           FormatDateTime(QStringLiteral("d mmm hh:nn"), UTCToLocal(startUtc));
}

bool TFuelEventsPass::IsEventValid(const TTrackPoint &start, const TTrackPoint &end) {
    // An event with both ends inside a movement is rejected; one standing end is enough to go on
    // to the distance test.
    if (!(start.Flags & tpStanding) && !(end.Flags & tpStanding))
        return false;
    // Without a valid position at both ends the distance says nothing, so the event is accepted.
    if (!(start.Flags & tpNavValid) || !(end.Flags & tpNavValid))
        return true;
    // Whole metres only: 60.9 becomes 60 and does not exceed the limit.
    const double metres = std::trunc(GeoDistance(false, start.O_X, start.O_Y, end.O_X, end.O_Y));
    const TDateTime duration = end.REG_TIME - start.REG_TIME;
    // Speed is in kilometres per day, the limit of 5 being about 0.2 km/h. Moving 100 m in an hour
    // is 2.4 and passes; 100 m in ten minutes is 14.4 and is rejected. The duration is tested
    // before the division, so ends with equal times never divide by zero.
    return !(metres > ValidEventMetres && duration > ValidEventDuration &&
             metres * 0.001 / duration > ValidEventKmPerDay);
}
