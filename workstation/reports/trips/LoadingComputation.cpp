#include "workstation/reports/trips/LoadingComputation.h"

#include "workstation/core/EngineTime.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/TrackPreprocessing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float MovingMinuteSpeed = 3.0f;          // smoothed km/h for a minute to count as moving

qint64 DayNumber(TDateTime local) {
    return qint64(std::floor(local));
}

// The length of a local day: 23 or 25 hours on a clock-change day.
TDateTime DayLength(qint64 day) {
    return LocalToUTC(TDateTime(day + 1)) - LocalToUTC(TDateTime(day));
}

// The stay/moving machine and the engine steps that every loading pass runs
// over each point, with the moving time, engine time and distance gathered
// for the current day.
class TLoadingMachine {
public:
    TLoadingMachine(const TSMovePoint &object, TDateTime engineFrom)
        : minStay_(object.MinStay), minRun_(object.MinRun), engine_(0.8f * float(object.Voltage), engineFrom) {}

    // Returns the step's distance when it counts towards a run in progress.
    double Step(const TTrackPoint &p, const TPreparedPoint &prepared) {
        const double step = Machine(p.REG_TIME, prepared);
        engine_.Step(p.REG_TIME, p.O_POW);
        return step;
    }

    // The data have ended: a run in progress counts up to its last moving point.
    void CloseRun() {
        if (stay_ || run_ <= 0)
            return;
        metres_ += run_;
        if (lastMoving_ > runStart_)
            moving_ += lastMoving_ - runStart_;
    }

    // A new day begins; the run in progress stays open but its distance so
    // far belongs to the day that ends, except the new day's first step.
    void SplitDay(double step) { metres_ += run_ - step; }
    void StartDay(double metres) {
        metres_ = metres;
        run_ = 0;
        moving_ = 0;
        engine_.ResetTotal();
    }

    TDateTime Moving() const { return moving_; }
    TDateTime EngineOn() const { return engine_.Total(); }
    double Metres() const { return metres_; }

private:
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
            metres_ += run_;
            run_ = 0;
            runCandidate_ = 0;
            if (stopCandidate_ > runStart_)
                moving_ += stopCandidate_ - runStart_;
            runStart_ = stopCandidate_;
            stopCandidate_ = 0;
        }
        return step;
    }

    const double minStay_;
    const double minRun_;
    TEngineTime engine_;
    bool stay_ = true;
    TDateTime runCandidate_ = 0;
    TDateTime runStart_ = 0;
    TDateTime lastMoving_ = 0;
    TDateTime stopCandidate_ = 0;
    double run_ = 0;    // metres of the run in progress
    double metres_ = 0; // metres credited to the current day
    TDateTime moving_ = 0;
};

// Decides the minute of the day that a point counts for: only the first
// point that falls in a new minute, and only when it moves.
class TMinuteTest {
public:
    // The minute of the day (0 to 1439) that the point counts for, or -1.
    int Count(TDateTime local, float smoothed) {
        const QTime clock = TimeOf(local);
        const int minute = clock.hour() * 60 + clock.minute();
        if (minute == last_)
            return -1;
        last_ = minute;
        return smoothed > MovingMinuteSpeed ? minute : -1;
    }

private:
    int last_ = -1;
};

// The parking times of a day from its moving and engine times; `length` is
// the part of the day that counts.
void SetDayTimes(TDateTime moving, TDateTime engineOn, TDateTime length, double &stayOn, double &stayOff) {
    stayOn = std::max(engineOn - moving, 0.0);
    stayOff = std::max(length - engineOn, 0.0);
}

// The loading report's pass over an object's period: one row per local day.
class TLoadingPass {
public:
    TLoadingPass(const TSMovePoint &object, TDateTime from, TDateTime nowLocal)
        : machine_(object, from), nowLocal_(nowLocal), firstDay_(DayNumber(UTCToLocal(from))) {}

    void Step(const TTrackPoint &p, const TPreparedPoint &prepared) {
        const TDateTime local = UTCToLocal(p.REG_TIME);
        const double step = machine_.Step(p, prepared);
        const qint64 day = DayNumber(local);
        if (day_ == 0) {
            EmptyRows(firstDay_, day);
            day_ = day;
            return;
        }
        const int minute = minutes_.Count(local, prepared.Smoothed);
        if (minute >= 0)
            ++minuteCounts_[size_t(minute)];
        if (day != day_) {
            machine_.SplitDay(step);
            DayRow(day_, DayLength(day_));
            machine_.StartDay(step);
            EmptyRows(day_ + 1, day);
            day_ = day;
        }
    }

    TLoadingResult Finish(TDateTime to) {
        machine_.CloseRun();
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
    void DayRow(qint64 day, TDateTime length) {
        TLoadingDayRow &row = result_.Days.emplace_back();
        row.OUTDATE = TDateTime(day);
        row.MOVETIME = machine_.Moving();
        row.MOVER2 = machine_.Metres() * 0.001;
        SetDayTimes(machine_.Moving(), machine_.EngineOn(), length, row.STAYONTIME, row.STAYOFFTIME);
        result_.TotalMoving += row.MOVETIME;
        result_.TotalStayOn += row.STAYONTIME;
    }

    void EmptyRows(qint64 fromDay, qint64 toDay) {
        for (qint64 day = fromDay; day < toDay; ++day)
            result_.Days.push_back({TDateTime(day), 0, 0, DayLength(day), 0});
        if (fromDay < toDay)
            machine_.StartDay(0);
    }

    TLoadingMachine machine_;
    TMinuteTest minutes_;
    const TDateTime nowLocal_;
    const qint64 firstDay_;
    qint64 day_ = 0;
    TMinuteCounts minuteCounts_{};
    TLoadingResult result_;
};

double Share(double part, double whole) {
    return whole > 0 ? part * 100 / whole : 0;
}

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

TObjectDayRow ComputeObjectDay(TTrackPointSet &points, const TSMovePoint *object, TDateTime dayFrom,
                               TDateTime dayTo, TDateTime nowLocal, bool useHeight) {
    TObjectDayRow row;
    if (!object)
        return row;
    TPointPreprocessor preprocessor(*object, useHeight);
    TLoadingMachine machine(*object, dayFrom);
    TMinuteTest minutes;
    for (TTrackPoint &p : points) {
        const TPreparedPoint prepared = preprocessor.Next(p);
        machine.Step(p, prepared);
        if (p.REG_TIME >= dayTo)
            continue; // the next day's first instant: its minute is not this day's
        const int minute = minutes.Count(UTCToLocal(p.REG_TIME), prepared.Smoothed);
        if (minute >= 0) {
            ++row.MinuteCounts[size_t(minute)];
            ++row.HourCounts[size_t(minute / 60)];
        }
    }
    machine.CloseRun();
    row.RowMoving = machine.Moving();
    row.RowRun = machine.Metres();
    const TDateTime elapsed = std::clamp(LocalToUTC(nowLocal), dayFrom, dayTo) - dayFrom;
    SetDayTimes(machine.Moving(), machine.EngineOn(), elapsed, row.RowStayOn, row.RowStayOff);
    const double whole = row.RowMoving + row.RowStayOn + row.RowStayOff;
    row.RowMovingPct = Share(row.RowMoving, whole);
    row.RowStayOnPct = Share(row.RowStayOn, whole);
    row.RowStayOffPct = Share(row.RowStayOff, whole);
    return row;
}
