#include "workstation/reports/trips/LoadingComputation.h"

#include "workstation/core/TimeConversion.h"
#include "workstation/reports/trips/TrackPreprocessing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr TDateTime EngineStepCap = 4 * OneMinute; // a longer silence adds no more engine time
constexpr float MovingMinuteSpeed = 3.0f;          // smoothed km/h for a minute to count as moving

qint64 DayNumber(TDateTime local) {
    return qint64(std::floor(local));
}

// The length of a local day: 23 or 25 hours on a clock-change day.
TDateTime DayLength(qint64 day) {
    return LocalToUTC(TDateTime(day + 1)) - LocalToUTC(TDateTime(day));
}

// The single pass over an object's points: the stay/moving machine, the
// engine steps and the day and minute bookkeeping.
class TLoadingPass {
public:
    TLoadingPass(const TSMovePoint &object, TDateTime from, TDateTime nowLocal)
        : minStay_(object.MinStay), minRun_(object.MinRun), powerThreshold_(0.8f * float(object.Voltage)),
          nowLocal_(nowLocal), engineFrom_(from), firstDay_(DayNumber(UTCToLocal(from))) {}

    void Step(const TTrackPoint &p, const TPreparedPoint &prepared) {
        const TDateTime t = p.REG_TIME;
        const TDateTime local = UTCToLocal(t);
        const double step = Machine(t, prepared);
        EngineStep(t, p.O_POW);
        const qint64 day = DayNumber(local);
        if (day_ == 0) {
            EmptyRows(firstDay_, day);
            day_ = day;
            return;
        }
        const QTime clock = TimeOf(local);
        const int minute = clock.hour() * 60 + clock.minute();
        if (minute != lastMinute_) {
            lastMinute_ = minute;
            if (prepared.Smoothed > MovingMinuteSpeed)
                ++minuteCounts_[size_t(minute)];
        }
        if (day != day_) {
            dayMetres_ += run_ - step;
            DayRow(day_, DayLength(day_));
            dayMetres_ = step;
            run_ = 0;
            moving_ = engineOn_ = 0;
            EmptyRows(day_ + 1, day);
            day_ = day;
        }
    }

    TLoadingResult Finish(TDateTime to) {
        if (!stay_ && run_ > 0) {
            dayMetres_ += run_;
            if (lastMoving_ > runStart_)
                moving_ += lastMoving_ - runStart_;
        }
        const qint64 lastDay = DayNumber(UTCToLocal(to));
        if (day_ != 0) {
            const bool today = day_ == DayNumber(nowLocal_);
            DayRow(day_, today ? LocalToUTC(nowLocal_) - LocalToUTC(TDateTime(day_)) : DayLength(day_));
            EmptyRows(day_ + 1, lastDay + 1);
        } else {
            EmptyRows(firstDay_, lastDay + 1);
        }
        for (int i = 0; i < int(minuteCounts_.size()); ++i) {
            if (minuteCounts_[size_t(i)] == 0)
                continue;
            const double percent =
                result_.Days.empty() ? 0.0 : minuteCounts_[size_t(i)] * 100.0 / double(result_.Days.size());
            result_.Minutes.push_back({i, percent});
        }
        return std::move(result_);
    }

private:
    // Returns the step's distance when it counts towards a run in progress.
    double Machine(TDateTime t, const TPreparedPoint &prepared) {
        const double d = prepared.Distance;
        double step = 0;
        if (stay_) {
            if (!prepared.Moving) {
                runCandidate_ = 0;
                return step;
            }
            if (runCandidate_ == 0) {
                runCandidate_ = lastMoving_ = t;
                run_ = d;
            } else {
                step = d;
                run_ += d;
            }
            if (t - runCandidate_ > minRun_) {
                runStart_ = lastMoving_ = runCandidate_;
                stay_ = false;
            }
            return step;
        }
        if (prepared.Moving) {
            lastMoving_ = t;
            stopCandidate_ = 0;
            run_ += d;
            return d;
        }
        if (stopCandidate_ == 0)
            stopCandidate_ = prepared.PreviousTime;
        if (t - stopCandidate_ > minStay_) {
            stay_ = true;
            dayMetres_ += run_;
            run_ = 0;
            runCandidate_ = 0;
            if (stopCandidate_ > runStart_)
                moving_ += stopCandidate_ - runStart_;
            runStart_ = stopCandidate_;
            stopCandidate_ = 0;
        }
        return step;
    }

    void EngineStep(TDateTime t, float power) {
        const TDateTime elapsed = std::min(t - engineFrom_, EngineStepCap);
        if (engineRunning_ || power > powerThreshold_) {
            engineOn_ += elapsed;
            engineRunning_ = power > powerThreshold_;
        }
        engineFrom_ = t;
    }

    void DayRow(qint64 day, TDateTime length) {
        TLoadingDayRow &row = result_.Days.emplace_back();
        row.OUTDATE = TDateTime(day);
        row.MOVETIME = moving_;
        row.STAYONTIME = std::max(engineOn_ - moving_, 0.0);
        row.MOVER2 = dayMetres_ * 0.001;
        row.STAYOFFTIME = std::max(length - engineOn_, 0.0);
        result_.TotalMoving += row.MOVETIME;
        result_.TotalStayOn += row.STAYONTIME;
    }

    void EmptyRows(qint64 fromDay, qint64 toDay) {
        for (qint64 day = fromDay; day < toDay; ++day)
            result_.Days.push_back({TDateTime(day), 0, 0, DayLength(day), 0});
        if (fromDay < toDay) {
            moving_ = engineOn_ = 0;
            run_ = dayMetres_ = 0;
        }
    }

    const double minStay_;
    const double minRun_;
    const float powerThreshold_;
    const TDateTime nowLocal_;
    TDateTime engineFrom_;
    const qint64 firstDay_;
    bool stay_ = true;
    bool engineRunning_ = false;
    TDateTime runCandidate_ = 0;
    TDateTime runStart_ = 0;
    TDateTime lastMoving_ = 0;
    TDateTime stopCandidate_ = 0;
    double run_ = 0;       // metres of the run in progress
    double dayMetres_ = 0; // metres credited to the current day
    TDateTime moving_ = 0;
    TDateTime engineOn_ = 0;
    int lastMinute_ = -1;
    qint64 day_ = 0;
    std::array<int, 1440> minuteCounts_{};
    TLoadingResult result_;
};

} // namespace

TLoadingResult ComputeLoading(TTrackPointSet &points, const TSMovePoint *object, TDateTime from, TDateTime to,
                              TDateTime nowLocal, bool useHeight) {
    if (!object)
        return {};
    TPointPreprocessor preprocessor(*object, useHeight);
    TLoadingPass pass(*object, from, nowLocal);
    for (TTrackPoint &p : points)
        pass.Step(p, preprocessor.Next(p));
    TLoadingResult result = pass.Finish(to);
    const TDateTime elapsedEnd = std::min(to, LocalToUTC(nowLocal));
    result.TotalStayOff = std::max(elapsedEnd - from - result.TotalMoving - result.TotalStayOn, 0.0);
    return result;
}
