#include "workstation/reports/tanker/TankerComputation.h"

#include "workstation/core/EngineTime.h"
#include "workstation/core/FuelEventDetector.h"
#include "workstation/core/FuelHelpers.h"
#include "workstation/core/FuelSystems.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/core/VectorState.h"
#include "workstation/map/geometry/MapGeometry.h"
#include "workstation/reports/framework/TrackPreprocessing.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace {

constexpr float ContinuationLimit = 0.1f;
constexpr float ListedRiseLitres = 50;
constexpr float CounterRestart = -2000;
constexpr TDateTime OpenIssueLength = 5 * OneMinute;
constexpr std::uint16_t CounterPoint = 2;

int LocalMonth(TDateTime utc) { return ToQDateTime(UTCToLocal(utc)).date().month(); }

class TPass {
public:
    TPass(const TSMovePoint &object, TTrackPointSet &points, const TTankerOptions &options, TTankerResult &result)
        : object_(object), points_(points), options_(options), result_(result), system_(result.FuelSystem),
          detector_(DetectorSettings()), preprocessor_(object, MotionRule(), options.HeightOption),
          engine_(result.EngineVoltage, options.From) {}

    void Run() {
        if (!points_.empty())
            result_.INITVOL = result_.BalanceLevel = points_.front().Level(system_);
        TFuelRamp ramp(points_, 0, 1);
        for (std::size_t i = 0; i < points_.size(); ++i)
            ramp.Next(i);
        counterBefore_.resize(points_.size());
        for (std::size_t i = 0; i < points_.size(); ++i) {
            TTrackPoint &p = points_[i];
            counterBefore_[i] = result_.CounterTotal;
            const TPreparedPoint prepared = preprocessor_.Next(p);
            if (i == 0) {
                expected_ = p.Level(system_);
                normMonth_ = LocalMonth(p.REG_TIME);
            }
            if (const std::optional<TFuelEvent> event = detector_.Next(points_, i))
                EventEnded(*event, i);
            if (p.O_PTYPE == CounterPoint)
                Counter(i);
            Engine(p, prepared.Distance);
        }
        Finish();
    }

private:
    TMotionRule MotionRule() const {
        TMotionRule rule = TMotionRule::ForObject(object_);
        rule.VoltageThreshold = result_.EngineVoltage;
        return rule;
    }

    TFuelEventSettings DetectorSettings() const {
        TFuelEventSettings settings;
        settings.Tank = system_;
        settings.RiseLimit = float(FuelSysChargeLimit(object_, system_));
        settings.DropLimit = -float(FuelSysDischargeLimit(object_, system_));
        settings.RiseContinuation = ContinuationLimit;
        settings.DropContinuation = -ContinuationLimit;
        if (options_.Sensitivity != 0) {
            const float factor = 0.5f - 0.01f * float(options_.Sensitivity);
            settings.Smoother = TDualSmoother{-1, factor, factor};
        }
        settings.DistanceScale = object_.OdoCoeff;
        settings.UseHeights = options_.HeightOption;
        return settings;
    }

    // A fill or loss that ended at `index`: counted, listed as the tanker
    // lists them (losses never), and shown as a bar.
    void EventEnded(const TFuelEvent &event, std::size_t index) {
        if (!event.Counts || !result_.HasLevelSensor)
            return;
        const TTrackPoint &start = points_[event.Start];
        const TTrackPoint &end = points_[index];
        TRezRow row;
        row.BeginTime = start.REG_TIME;
        row.EndTime = end.REG_TIME;
        row.FromLevel = event.StartLevel;
        row.ToLevel = event.EndLevel;
        row.Lon = event.OpeningLon;
        row.Lat = event.OpeningLat;
        if (!event.Fall) {
            // A rise that closed on a fall ends at the level before it.
            if (detector_.LastChange() < 0 && index > 0)
                row.ToLevel = points_[index - 1].Level(system_);
            TakeStandingPosition(std::span<const TTrackPoint>(points_).subspan(event.Opening, index - event.Opening + 1),
                                 row.Lon, row.Lat);
        }
        row.Kind = row.FromLevel > row.ToLevel ? TRezRow::Loss : TRezRow::Fill;
        row.Value = std::fabs(row.ToLevel - row.FromLevel);
        if (row.Kind == TRezRow::Fill) {
            result_.REFUELV += row.Value;
            // The fill happened whether its row is shown or not: the book
            // takes it, and an issue running through it goes on from it.
            result_.BalanceLevel = row.ToLevel;
            bookCounter_ = result_.CounterTotal;
            const bool listed = options_.ShowPlus && (event.Fall || row.Value > ListedRiseLitres) &&
                                !TTankerPass::ZoneTextAt(options_, row.Lon, row.Lat).isEmpty();
            if (listed)
                result_.Rows.push_back(row);
        } else {
            result_.LOSSTOTAL += LostBeyondIssued(row.Value, event.Start, index);
        }
        result_.ValSeries.push_back({engine_.Total(), end.Level(system_),
                                     TFuelEventsPass::ChartLabel(row.BeginTime, row.ToLevel - row.FromLevel)});
        normMonth_ = LocalMonth(row.BeginTime);
        expected_ = row.ToLevel;
    }

    // A fall while the pump ran is the issue's own, which the counter counts
    // already: only what the counter does not explain is lost, and only
    // past the drain limit.
    float LostBeyondIssued(float fall, std::size_t start, std::size_t end) const {
        double issued = result_.CounterTotal - counterBefore_[std::min(start + 1, end)];
        if (points_[end].O_PTYPE == CounterPoint)
            issued += CounterStep(points_[end]);
        if (issued <= 0)
            return fall;
        const float rest = fall - float(issued);
        return rest > float(FuelSysDischargeLimit(object_, system_)) ? rest : 0;
    }

    // The counter's step at a counter point; a restart counts the new value.
    float CounterStep(const TTrackPoint &p) const {
        const float step = previousCounter_ ? p.O_RASH_2 - *previousCounter_ : 0;
        return step < CounterRestart ? p.O_RASH_2 : step;
    }

    bool IssueStartAllowed(float step) const {
        const float speed = previousCounterPoint_ ? points_[*previousCounterPoint_].O_VEL : 0;
        return step > options_.MinIssueVolume &&
               (options_.IssueSpeedLimit <= 0 || float(options_.IssueSpeedLimit) > speed);
    }

    void OpenIssue(TDateTime begin) {
        issueOpen_ = true;
        issue_ = TRezRow();
        issue_.BeginTime = begin;
        issue_.FromLevel = float(result_.CounterTotal);
        issue_.StartBalance = result_.BalanceLevel;
        bookCounter_ = result_.CounterTotal;
    }

    void CloseIssue(TDateTime end, double counterSum, float lon, float lat) {
        issueOpen_ = false;
        issue_.Kind = TRezRow::Issue;
        issue_.EndTime = end;
        issue_.Lon = lon;
        issue_.Lat = lat;
        issue_.Value = float(counterSum) - issue_.FromLevel;
        // From the book as it stands: a fill during the issue set it to the
        // tank's level, which holds what was pumped before.
        issue_.ToLevel = result_.BalanceLevel - float(counterSum - bookCounter_);
        issue_.FromLevel = issue_.StartBalance;
        if (issue_.Value < 0)
            issue_.Value = 0;
        // A tank holds no less than nothing: what the counter issued past an
        // empty book came from fills the level did not show (or a counter
        // that overcounts), and the report tells how much.
        if (issue_.ToLevel < 0) {
            result_.IssuedBeyondBook -= issue_.ToLevel;
            issue_.ToLevel = 0;
        }
        result_.BalanceLevel = issue_.ToLevel;
        result_.OUTVOL += issue_.Value;
        if (options_.ShowGiv)
            result_.Rows.push_back(issue_);
    }

    // Every counter step above the minimum (the speed test passed) starts an
    // issue from the previous counter point; it ends at the next step below
    // the minimum, that step included, or at the next step that starts one.
    void Counter(std::size_t index) {
        const TTrackPoint &p = points_[index];
        const float step = CounterStep(p);
        const TDateTime previousCounterTime = previousCounterPoint_ ? points_[*previousCounterPoint_].REG_TIME : 0;
        if (!issueOpen_) {
            if (IssueStartAllowed(step))
                OpenIssue(previousCounterTime);
        } else if (step < options_.MinIssueVolume) {
            CloseIssue(index > 0 ? points_[index - 1].REG_TIME : p.REG_TIME, result_.CounterTotal + step, p.O_X, p.O_Y);
        } else if (IssueStartAllowed(step)) {
            CloseIssue(p.REG_TIME, result_.CounterTotal, p.O_X, p.O_Y);
            OpenIssue(previousCounterTime);
        }
        result_.CounterTotal += step;
        previousCounter_ = p.O_RASH_2;
        previousCounterPoint_ = index;
    }

    // Engine time with the chart's level lines over it: the level while the
    // engine runs, and the level the norm expects, by distance driven or
    // by the idle norm standing.
    void Engine(const TTrackPoint &p, double distance) {
        if (!engine_.Step(p.REG_TIME, FuelSysPointVoltage(p, system_ != 0)))
            return;
        if (distance > 0) {
            expected_ -= float(NormForMonth(object_, normMonth_, system_ != 0) * distance * 0.001);
            result_.FuelSeries.push_back({engine_.Total(), expected_, {}});
        } else {
            expected_ -= float(FuelSysIdleNorm(object_, system_) * engine_.LastStep() * 24);
        }
        result_.MH_Series.push_back({engine_.Total(), p.Level(system_), {}});
    }

    void Finish() {
        if (issueOpen_ && !points_.empty())
            CloseIssue(issue_.BeginTime + OpenIssueLength, result_.CounterTotal, points_.back().O_X,
                       points_.back().O_Y);
        if (points_.size() < 2) {
            result_.INITVOL = result_.FINALVOL = result_.BalanceLevel = 0;
        } else {
            result_.INITVOL = points_.front().Level(system_);
            result_.FINALVOL = result_.BalanceLevel;
        }
        result_.DELTA_REZ = result_.INITVOL - result_.FINALVOL + result_.REFUELV - result_.OUTVOL;
        if (result_.CounterTotal < 0)
            result_.CounterTotal = 0;
    }

    const TSMovePoint &object_;
    TTrackPointSet &points_;
    const TTankerOptions &options_;
    TTankerResult &result_;
    int system_;
    TFuelEventDetector detector_;
    TPointPreprocessor preprocessor_;
    TEngineTime engine_;
    float expected_ = 0;
    int normMonth_ = 1;
    std::optional<float> previousCounter_;
    std::vector<double> counterBefore_; // the counter total as each point came

    std::optional<std::size_t> previousCounterPoint_;
    double bookCounter_ = 0; // the counter total the book level was last set at
    bool issueOpen_ = false;
    TRezRow issue_;
};

} // namespace

int TTankerPass::FuelSystemOf(const TSMovePoint &object) {
    return object.Sensors.count(2001u) > 0 || FuelSysFlag(object, 1) != 0 ? 1 : 0;
}

TTankerResult TTankerPass::Run(const TSMovePoint &object, TTrackPointSet &points, const TTankerOptions &options) {
    ClearUpperVectorState();
    TTankerResult result;
    result.FuelSystem = FuelSystemOf(object);
    result.HasLevelSensor = object.Sensors.count(result.FuelSystem ? 2001u : 1001u) > 0;
    result.HasFlowMeter = FuelSysFlag(object, result.FuelSystem) != 0;
    result.EngineVoltage = 0.8f * float(FuelSysVoltageLimit(object, result.FuelSystem));
    TPass(object, points, options, result).Run();
    return result;
}

QString TTankerPass::ZoneTextAt(const TTankerOptions &options, float lon, float lat) {
    if (!options.ZoneFilter)
        return QStringLiteral(" ");
    for (const TZoneFilter &zone : options.FillZones)
        if (MapGeometry::PointInZone(zone.Zone, lon, lat))
            return QCoreApplication::translate("TTankerPass", "Геозона: '") + zone.Zone.Name + u'\'';
    return QString();
}

TTankerComputation::TTankerComputation(TReportHourSource &source, const TSMovePointSet &objects)
    : source_(source), objects_(objects) {}

TTankerResult TTankerComputation::ComputeObject(const TTankerRequest &request) {
    const auto found = objects_.find(request.ObjectId);
    if (found == objects_.end())
        return {};
    const TSMovePoint &object = found->second;
    TReportHourTexts texts;
    texts.Hour = [](TDateTime, const QString &) { return TTankerPass::tr("Preparing the report..."); };
    TReportHourLoader loader(source_, texts, Hooks);
    TReportHourResult loaded = loader.Load(
        {request.ObjectId, object.MapText, request.From, request.To, request.IgnoreCache, request.CacheRoot});
    if (loaded.Stopped) {
        TTankerResult stopped;
        stopped.Stopped = true;
        return stopped;
    }
    return TTankerPass::Run(object, loaded.Points, request);
}
