/*
 * Computes the single row of the variant summaries for one object. LoadObjectSummary fetches the
 * period's points, RunVariantPass sends them one by one through preparation, smoothing, the fuel
 * counter, the level detector, the motion rule and the engine timer, and SetVariantOdometer then
 * adds the odometer fields, which need the finished run. The pass changes the points in place, and
 * later steps read what earlier ones wrote, so the order within a point matters. The totals become
 * a row only after the last point.
 */
#include "workstation/reports/periodsummaries/VariantObjectSummary.h"

#include "workstation/core/EngineTime.h"
#include "workstation/core/FuelEventDetector.h"
#include "workstation/core/FuelHelpers.h"
#include "workstation/core/FuelSystems.h"
#include "workstation/core/Smoothers.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/core/VectorState.h"
#include "workstation/reports/framework/MotionPhases.h"
#include "workstation/reports/framework/TrackPreprocessing.h"
#include "workstation/reports/objectsummary/SummaryPass.h"

#include <cfenv>
#include <cmath>

namespace {

// Movements confirmed by the motion rule. The levels are smoothed once over
// the whole track, as the fleet summary, the trips and the fuel reports smooth
// them, so that all give an object the same fuel used.
class TVariantMotion {
public:
    TVariantMotion(const TSMovePoint &object, TDateTime periodStart) : phases_(object, periodStart) {}

    void Next(const TTrackPoint &p, TDateTime previousTime, bool moving, double distance) {
        const std::optional<TClosedPhase> closed = phases_.Next(p.REG_TIME, previousTime, moving, distance);
        // A phase is reported only once it has closed; closed standing phases add nothing to the
        // totals.
        if (closed && closed->Movement)
            AddMovement(closed->Start, closed->End, closed->Run);
    }

    // The data have ended: a movement in progress counts when it covered
    // some distance.
    void Finish() {
        if (phases_.Moving() && phases_.Run() > 0)
            AddMovement(phases_.PhaseStart(), phases_.PhaseEnd(), phases_.Run());
    }

    double Run() const { return run_; } // metres
    double MotorRun() const { return motorRun_; } // days

private:
    // The distance counts in any case, the time only when the end lies after the start, so a phase
    // of no length cannot reduce the total.
    void AddMovement(TDateTime start, TDateTime end, double run) {
        run_ += run;
        if (end > start)
            motorRun_ += end - start;
    }

    TMotionPhases phases_;
    double run_ = 0;
    // Times add up in double, as in the other summaries: a year's steps
    // drift by hours in single precision.
    double motorRun_ = 0;
};

// Good for one run only: the smoother, the detector and the totals carry state from point to point
// and are not reset.
class TVariantPass {
public:
    TVariantPass(const TSMovePoint &object, TTrackPointSet &points, const TVariantPassOptions &options,
                 const TFixesAround &fixes)
        : object_(object), points_(points), options_(options),
          track_(points, fixes,
                 TPointPreprocessor(object, options.HeightOption, false, TFirstPointMotion::Standing)),
          detector_(LevelSettings(object)), engine_(0.8f * float(object.Voltage), options.From),
          motion_(object, options.From) {}

    TVariantRow Run() {
        for (std::size_t i = 0; i < points_.size(); ++i)
            Point(i);
        // Without this a movement still open at the last point would be missing from the run and
        // the motor time.
        motion_.Finish();
        return Row();
    }

private:
    // The power check zeroes the speed before the smoother and the level
    // machine read it; the navigation hold and the distance read no level.
    void Point(std::size_t i) {
        TTrackPoint &p = points_[i];
        const TPreparedPoint prepared = track_.Next(i);
        // Objects without this option keep the levels as they are after preparation. The smoothed
        // level is written back to the point, because the detector and the FROMLEV and TOLEV
        // fields read it from there.
        if (ObjectOptionBit9(object_))
            p.FUEL = levelSmoother_.Next(p.O_VEL, p.FUEL);
        counter_.Next(p.O_RASH);
        Level(i);
        // The first point has no predecessor, so its step is measured from the period start.
        motion_.Next(p, i > 0 ? prepared.PreviousTime : options_.From, prepared.Moving, prepared.Distance);
        // The engine is timed whatever the voltage check option says.
        engine_.Step(p.REG_TIME, FuelSysPointVoltage(p, false));
    }

    void Level(std::size_t i) {
        const std::optional<TFuelEvent> event = detector_.Next(points_, i);
        if (!event || !event->Counts)
            return;
        // The direction of the level tells a drain from a fill: a counted event from 60 to 45 adds
        // 15 to the drains, one from 45 to 60 adds 15 to the fills.
        if (event->StartLevel > event->EndLevel)
            drained_ += event->StartLevel - event->EndLevel;
        else
            filled_ += event->EndLevel - event->StartLevel;
    }

    TVariantRow Row() const {
        TVariantRow row;
        row.LAZY_CAR = (object_.Options & ooLowSpeedMotion) ? 1 : 0;
        row.FUELVOL = object_.FuelVol;
        // With fewer than two points there is nothing to compare: only the tank volume and the low
        // speed mark are filled, FTYPE stays 0 and the norm stays empty.
        if (points_.size() < 2)
            return row;
        row.FTYPE = FuelType();
        row.FROMLEV = points_.front().FUEL;
        row.TOLEV = points_.back().FUEL;
        row.RUN = motion_.Run() * 0.001;
        row.SPENTF = drained_;
        row.CHARGED = filled_;
        // What left the tank other than by draining. Starting at 50 and ending at 30 with 40
        // filled and 10 drained gives 50 - 30 + 40 - 10 = 50. A negative result, as when the level
        // rose without a counted fill, becomes 0.
        row.USED = std::max(0.0, row.FROMLEV - row.TOLEV + row.CHARGED - row.SPENTF);
        row.MOTORRUNTIME = motion_.MotorRun();
        // These fields default to 0, so they must be reset to come out as empty.
        row.MOVETIME_PROC.reset();
        // The engine total is in days; this field alone holds hours, which the rate per engine
        // hour below divides by.
        row.ONTIME_PROC = engine_.Total() * 24.0;
        row.OFFTIME_PROC.reset();
        // 30 used over 200 km gives 15 per 100 km. A run not above the shortest one gives 0, which
        // also keeps a zero run out of the division.
        row.RASH_ON100 = row.RUN > ShortestRateRunKm && row.USED > 0 ? row.USED * 100 / row.RUN : 0;
        row.USED2 = counter_.Counted();
        // The haulage norm is that of the last point's month, even when the period spans several;
        // it is scaled by 100 to compare with the rate per 100 km.
        row.CALC_RASH = options_.Mode == TVariantMode::Technology
                            ? double(object_.WorkKoeff)
                            : 100.0 * NormForMonth(object_, LocalMonth(points_.back().REG_TIME), false);
        row.RASH_ON_MH = row.ONTIME_PROC > 0 ? row.USED / row.ONTIME_PROC : 0;
        row.RASHONRUN.reset();
        row.RASHONSTAY.reset();
        return row;
    }

    // The month is taken in local time: at UTC+3, a point at 22:00 UTC on 31 March belongs to
    // April.
    static int LocalMonth(TDateTime utc) { return ToQDateTime(UTCToLocal(utc)).date().month(); }

    qint16 FuelType() const {
        const bool level = object_.Sensors.count(1001) != 0;
        const bool counter = object_.FullProvider != 0;
        if (level)
            return counter ? 2 : 1;
        return counter ? 3 : 0;
    }

    const TSMovePoint &object_;
    TTrackPointSet &points_;
    const TVariantPassOptions &options_;
    TPreparedTrack track_;
    TAdaptiveSmoother levelSmoother_;
    TConsumptionCounter counter_;
    TFuelEventDetector detector_;
    TEngineTime engine_;
    TVariantMotion motion_;
    float filled_ = 0;
    float drained_ = 0;
};

} // namespace

TVariantRow RunVariantPass(const TSMovePoint &object, TTrackPointSet &points,
                           const TVariantPassOptions &options, const TFixesAround &fixes) {
    ClearUpperVectorState();
    return TVariantPass(object, points, options, fixes).Run();
}

void SetVariantOdometer(TVariantRow &row, quint64 objectId, TDateTime periodStart,
                        const TReportDataValues::TOdometerLookup &odometer) {
    const TDateTime localStart = UTCToLocal(periodStart);
    if (ToQDateTime(localStart).date().day() != 1)
        return;
    // A missing lookup and one without a value both give a start of 0, not an empty field.
    const qint64 start = odometer ? odometer(objectId, localStart).value_or(0) : 0;
    row.ODO_START = start;
    // Halves to even, as the result table stored the sum.
    const int rounding = std::fegetround();
    std::fesetround(FE_TONEAREST);
    row.ODO_END = qint64(std::nearbyint(double(start) + row.RUN));
    std::fesetround(rounding);
}

TVariantObjectSummary::TVariantObjectSummary(TReportHourSource &source) : source_(source) {}

void TVariantObjectSummary::LoadObjectSummary(const TSMovePoint *object, const TVariantRequest &request) {
    // Results of an earlier call are dropped first, so a stopped load cannot leave another
    // object's row or points behind.
    Row = TVariantRow{};
    HasRow = false;
    Stopped = false;
    Points.clear();
    if (!object) {
        // The zero row counts as a result, unlike a stop, which leaves HasRow false.
        HasRow = true;
        return;
    }
    TReportHourTexts texts;
    texts.Start = [](const QString &objectText) { return objectText; };
    texts.Hour = [](TDateTime, const QString &objectText) { return objectText; };
    TReportHourLoader loader(source_, texts, Hooks);
    TReportHourResult loaded = loader.Load({request.ObjectId, object->MapText, request.From, request.To,
                                            request.NoCache, request.CacheRoot, true});
    if (loaded.Stopped) {
        Stopped = true;
        return;
    }
    // The points are moved into the member before the pass, which edits them there, so callers see
    // the prepared points.
    Points = std::move(loaded.Points);
    Row = RunVariantPass(*object, Points, request, loaded.Fixes);
    SetVariantOdometer(Row, request.ObjectId, request.From, Odometer);
    HasRow = true;
}
