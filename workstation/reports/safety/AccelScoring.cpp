/*
 * Scores one object's driving from its track points. Score runs the points once, in order: the
 * preprocessor prepares each point, speed changes are tested against the limits, TOverSpeed
 * gathers time above the speed limit and TTripMachine the distance driven. The counts, peaks and
 * distance then make up the row and its score. Preprocessor, over-speed and trip state are created
 * afresh in each call, so nothing carries over between objects.
 */
#include "workstation/reports/safety/AccelScoring.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/debuglog/DebugLog.h"
#include "workstation/core/VectorState.h"
#include "workstation/reports/framework/TrackPreprocessing.h"

#include <algorithm>

namespace {

// Points closer than about a second give no meaningful acceleration.
constexpr float MinAccelStep = 1.1e-05f;

// A fixed point as separator keeps the trace lines the same in any language.
QString OneDecimal(double value) {
    return FormatFloat(QStringLiteral("0.0"), value, QLatin1Char('.'));
}

// Episodes above the allowed speed; one still open at the end is not counted.
class TOverSpeed {
public:
    explicit TOverSpeed(int maxVelocity) : max_(maxVelocity) {}

    // An episode runs from the first point above the limit to the first one not above it. With a
    // limit of 90, speeds of 95 at 10:00:00, 110 at 10:00:30 and 80 at 10:01:00 add one minute and
    // a top of 110. A start_ of 0 means no episode is open.
    void Next(TDateTime time, float speed) {
        if (speed > max_) {
            if (start_ == 0) {
                start_ = time;
                top_ = speed;
            } else if (speed > top_) {
                top_ = speed;
            }
        } else if (start_ != 0) {
            total_ += time - start_;
            if (top_ > highest_)
                highest_ = top_;
            start_ = 0;
            top_ = 0;
        }
    }
    float Highest() const { return highest_; }
    TDateTime Total() const { return total_; }

private:
    const int max_;
    TDateTime start_ = 0;
    float top_ = 0;
    float highest_ = 0;
    TDateTime total_ = 0;
};

// Moving until a stop longer than MinStay confirms it, stopped until a run
// longer than MinRun does; a trip's distance reaches the run at its stop.
class TTripMachine {
public:
    TTripMachine(float minStay, float minRun, std::function<void(double)> tripEnded)
        : minStay_(minStay), minRun_(minRun), tripEnded_(std::move(tripEnded)) {}

    void Next(TDateTime time, TDateTime previousTime, double step, bool moving) {
        if (!moving_) {
            if (!moving) {
                // A halt before the run is confirmed discards it: the next moving point overwrites
                // trip_, so short shifts add no distance.
                runStart_ = 0;
                return;
            }
            if (runStart_ == 0) {
                runStart_ = time;
                trip_ = step;
            } else {
                trip_ += step;
            }
            // trip_ has been adding up since the run's first step, so confirming late loses no
            // distance.
            if (time - runStart_ > minRun_)
                moving_ = true;
            return;
        }
        if (moving) {
            stopStart_ = 0;
            trip_ += step;
            return;
        }
        // The object has stood since the previous point, so the stop is timed from there. With a
        // previousTime of 0 the difference below is the full date value, and the stop is confirmed
        // at once.
        if (stopStart_ == 0)
            stopStart_ = previousTime;
        if (time - stopStart_ > minStay_) {
            moving_ = false;
            run_ += trip_;
            tripEnded_(run_);
            trip_ = 0;
            runStart_ = 0;
            stopStart_ = 0;
        }
    }
    // The run with a trip still under way at the end.
    double Run() const { return moving_ ? run_ + trip_ : run_; }

private:
    const float minStay_;
    const float minRun_;
    const std::function<void(double)> tripEnded_;
    // Starts as moving, so distance from the first points counts without a run of minRun_ first.
    bool moving_ = true;
    TDateTime runStart_ = 0;
    TDateTime stopStart_ = 0;
    double trip_ = 0; // metres
    double run_ = 0;  // metres
};

} // namespace

double SpeedExcess(double topSpeed, int limit) { return topSpeed > limit ? topSpeed - limit : 0; }

// Speeds are in km/h and times in days, so the limits, given in g, are converted once to km/h per
// day and compared directly; 1 m/s² is 3.6 × 86400 = 311040 of these. The braking limit is
// negative, as slowing down gives a negative acceleration.
TAccelScoring::TAccelScoring(const TSMovePoint &object, const TAccelLimits &limits, bool useHeight)
    : Trace(DebugLog), object_(object), limits_(limits), useHeight_(useHeight),
      accelLimit_(float(limits.MaxAcceleration * KmhPerDayPerMs2 * Gravity)),
      brakeLimit_(float(-limits.MaxDeceleration * KmhPerDayPerMs2 * Gravity)) {}

void TAccelScoring::TraceLimits() const {
    // A separate preprocessor, used only to read its rule, so tracing leaves the one that Score
    // runs untouched.
    const TPointPreprocessor probe(object_, useHeight_);
    Trace(QStringLiteral("ACCEL_LIMIT: ") + OneDecimal(accelLimit_));
    Trace(QStringLiteral("DEACCEL_LIMIT: ") + OneDecimal(brakeLimit_));
    Trace(QStringLiteral("UseFilter: ") + (probe.Rule().CheckVoltage ? QStringLiteral("1") : QStringLiteral("0")));
    Trace(QStringLiteral("VOLTAGELIM: ") + OneDecimal(probe.Rule().VoltageThreshold));
    Trace(QStringLiteral("MaxVel: ") + OneDecimal(limits_.MaxVelocity));
    Trace(QStringLiteral("STOPDURATION: ") + DateTimeToStr(object_.MinStay));
    Trace(QStringLiteral("RUNDURATION: ") + DateTimeToStr(object_.MinRun));
}

TAccelRow TAccelScoring::Score(TTrackPointSet &points, quint64 objectId, const QString &mapLabel) const {
    ClearUpperVectorState();
    if (Trace)
        TraceLimits();
    const auto trace = [this](const QString &line) {
        if (Trace)
            Trace(line);
    };
    TPointPreprocessor preprocessor(object_, useHeight_);
    TOverSpeed overSpeed(limits_.MaxVelocity);
    TTripMachine trips(object_.MinStay, object_.MinRun,
                       [&trace](double run) { trace(QStringLiteral("Dist= ") + OneDecimal(run)); });
    int accelerations = 0;
    int brakings = 0;
    float strongestAccel = 0;
    float strongestBrake = 0;
    float previousSpeed = 0;
    for (TTrackPoint &p : points) {
        // The preprocessing zeroes the speed of a point without power and
        // keeps the last position for it and for a point without fix; the
        // tests below read the speed after that and never the position.
        const TPreparedPoint prepared = preprocessor.Next(p);
        // Only points with a valid fix are tested for acceleration and over-speed; the trip
        // machine and previousSpeed below take the others too.
        if (p.Flags & tpNavValid) {
            if (prepared.PreviousTime != 0) {
                const float dt = float(p.REG_TIME - prepared.PreviousTime);
                // In days, the threshold is about 0.95 s: points one second apart (1.157e-05)
                // pass, while equal or backward times are skipped, which also avoids dividing by
                // zero.
                if (dt > MinAccelStep) {
                    // From 50 to 68 km/h in 2 s gives 18 / (2 / 86400) = 777600 km/h per day,
                    // which is 2.5 m/s².
                    const float a = (p.O_VEL - previousSpeed) / dt;
                    if (a > accelLimit_) {
                        // Each point beyond the limit counts, so one long hard acceleration can
                        // add several. The peaks come from such points alone and stay 0 when there
                        // are none.
                        ++accelerations;
                        strongestAccel = std::max(strongestAccel, a);
                    } else if (a < brakeLimit_) {
                        ++brakings;
                        strongestBrake = std::min(strongestBrake, a);
                    }
                }
            }
            overSpeed.Next(p.REG_TIME, p.O_VEL);
        }
        trips.Next(p.REG_TIME, prepared.PreviousTime, prepared.Distance, prepared.Moving);
        previousSpeed = p.O_VEL;
    }

    TAccelRow row;
    row.V_OBJ_ID = objectId;
    row.O_GROUP_NAME = mapLabel;
    // Undoes the constructor's conversion, back to g; the braking peak also changes sign and is
    // reported as positive.
    row.O_MAX_ACELERATION = strongestAccel / KmhPerDayPerMs2 / Gravity;
    row.O_MAX_BRAKE = -strongestBrake / KmhPerDayPerMs2 / Gravity;
    row.O_NUM_ACCEL = accelerations;
    row.O_NUM_DEACCEL = brakings;
    row.O_OUT_MAXVEL = overSpeed.Highest();
    row.O_OVERV_TIME = overSpeed.Total();
    const double runMetres = trips.Run();
    // Without distance the events per kilometre cannot be formed, so run and score keep the row's
    // initial values.
    if (runMetres > 0) {
        row.O_RUN = runMetres * 0.001;
        const double excess = SpeedExcess(overSpeed.Highest(), limits_.MaxVelocity);
        // A speed limit of 0 can come from a hand-edited settings file: no excess term then.
        const double excessTerm = limits_.MaxVelocity > 0 ? excess / limits_.MaxVelocity * 5 : 0;
        // Events per kilometre times 100, plus the excess as a share of the limit times 5. With 3
        // accelerations and 2 brakings in 50 km and a top of 108 against 90: (0.6 + 0.4) × 10 + 1
        // = 11.
        row.O_SCORE = (accelerations / row.O_RUN * 10 + brakings / row.O_RUN * 10) * 10 + excessTerm;
    }
    trace(QStringLiteral("Dist!!= ") + OneDecimal(row.O_RUN));
    return row;
}
