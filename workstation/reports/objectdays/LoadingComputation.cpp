#include "workstation/reports/objectdays/LoadingComputation.h"

#include "workstation/core/EngineTime.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/core/VectorState.h"
#include "workstation/reports/framework/TrackPreprocessing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float MovingMinuteSpeed = 3.0f;          // smoothed km/h for a minute to count as moving

qint64 DayNumber(TDateTime local) {
    return qint64(std::floor(local));
}

// The stay/moving machine and the engine steps that every loading pass runs
// over each point, with the moving time, engine time and distance gathered
// for the current day. Moving and engine time are cut at the day's start,
// so that no day is credited with time of another.
class TLoadingMachine {
public:
    TLoadingMachine(const TSMovePoint &object, TDateTime engineFrom)
        : minStay_(object.MinStay), minRun_(object.MinRun), engine_(0.8f * float(object.Voltage), engineFrom),
          dayStart_(engineFrom) {}

    // Returns the step's distance when it counts towards a run in progress.
    double Step(const TTrackPoint &p, const TPreparedPoint &prepared) {
        const double step = Machine(p.REG_TIME, prepared);
        EngineStep(p.REG_TIME, p.O_POW);
        return step;
    }

    // The data have ended: a run in progress counts up to its last moving point.
    void CloseRun() {
        if (stay_ || run_ <= 0)
            return;
        metres_ += run_;
        Credit(lastMoving_);
    }

    // The day ends at `midnight` (UTC), seen at the new day's first point;
    // returns the metres the new day begins with. The run in progress stays
    // open: its distance so far belongs to the day that ends, except the new
    // day's first step, and so does its time up to midnight, or up to the
    // stop that point may begin. Standing, the day has its runs already: a
    // movement not yet confirmed as a run adds nothing. Of the engine step
    // into the new day only the part before midnight stays.
    double EndDay(double step, TDateTime midnight) {
        carriedEngine_ = std::clamp(engineStepFrom_ + engineStep_ - midnight, 0.0, engineStep_);
        engineOn_ -= carriedEngine_;
        if (stay_)
            return 0;
        metres_ += run_ - step;
        Credit(stopCandidate_ != 0 ? std::min(stopCandidate_, midnight) : midnight);
        return step;
    }
    // A new day begins at `dayStart` (UTC); `next` tells it follows the day
    // that ended, which hands it the rest of the engine step.
    void StartDay(double metres, TDateTime dayStart, bool next) {
        metres_ = metres;
        run_ = 0;
        moving_ = 0;
        engineOn_ = next ? carriedEngine_ : 0;
        carriedEngine_ = 0;
        dayStart_ = dayStart;
    }

    TDateTime Moving() const { return moving_; }
    TDateTime EngineOn() const { return engineOn_; }
    double Metres() const { return metres_; }

private:
    // The run's time up to `end` that falls in the current day.
    void Credit(TDateTime end) { moving_ += std::max(end - std::max(runStart_, dayStart_), 0.0); }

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
            Credit(stopCandidate_);
            runStart_ = stopCandidate_;
            stopCandidate_ = 0;
        }
        return step;
    }

    void EngineStep(TDateTime t, float power) {
        engineStepFrom_ = engine_.StepFrom();
        engineStep_ = 0;
        if (engine_.Step(t, power)) {
            engineOn_ += engine_.LastStep();
            engineStep_ = std::max(engine_.LastStep(), 0.0);
        }
    }

    const double minStay_;
    const double minRun_;
    TEngineTime engine_;
    TDateTime dayStart_;
    bool stay_ = true;
    TDateTime runCandidate_ = 0;
    TDateTime runStart_ = 0;
    TDateTime lastMoving_ = 0;
    TDateTime stopCandidate_ = 0;
    double run_ = 0;    // metres of the run in progress
    double metres_ = 0; // metres credited to the current day
    TDateTime moving_ = 0;
    TDateTime engineOn_ = 0;
    TDateTime engineStepFrom_ = 0; // the last engine step counted: its start and length
    TDateTime engineStep_ = 0;
    TDateTime carriedEngine_ = 0; // its part after midnight, on its way to the new day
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

// The part of a local day that has passed by `nowUtc`: the whole day, a
// part of today, nothing of a day to come.
TDateTime ElapsedPart(TDateTime dayFrom, TDateTime dayTo, TDateTime nowUtc) {
    return std::clamp(nowUtc, dayFrom, dayTo) - dayFrom;
}

// The loading report's pass over an object's period: one row per local day.
class TLoadingPass {
public:
    TLoadingPass(const TSMovePoint &object, TDateTime from, TDateTime nowLocal)
        : machine_(object, from), nowUtc_(LocalToUTC(nowLocal)), firstDay_(DayNumber(UTCToLocal(from))) {}

    void Step(const TTrackPoint &p, const TPreparedPoint &prepared) {
        const TDateTime local = UTCToLocal(p.REG_TIME);
        const double step = machine_.Step(p, prepared);
        const qint64 day = DayNumber(local);
        if (day_ == 0) {
            EmptyRows(firstDay_, day);
            if (firstDay_ < day)
                machine_.StartDay(0, DayStart(day), false); // the step from the period's start is dropped
            day_ = day;
            return;
        }
        const int minute = minutes_.Count(local, prepared.Smoothed);
        if (minute >= 0)
            ++minuteCounts_[size_t(minute)];
        if (day != day_) {
            const double carried = machine_.EndDay(step, DayStart(day_ + 1));
            DayRow(day_);
            EmptyRows(day_ + 1, day);
            const bool next = day == day_ + 1; // else the step across the empty days is dropped
            machine_.StartDay(next ? carried : 0, DayStart(day), next);
            day_ = day;
        }
    }

    TLoadingResult Finish(TDateTime to) {
        machine_.CloseRun();
        const qint64 lastDay = DayNumber(UTCToLocal(to));
        if (day_ != 0) {
            DayRow(day_);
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
    static TDateTime DayStart(qint64 day) { return LocalToUTC(TDateTime(day)); }

    void DayRow(qint64 day) { AddRow(day, machine_.Moving(), machine_.EngineOn(), machine_.Metres()); }

    void EmptyRows(qint64 fromDay, qint64 toDay) {
        for (qint64 day = fromDay; day < toDay; ++day)
            AddRow(day, 0, 0, 0);
    }

    void AddRow(qint64 day, TDateTime moving, TDateTime engineOn, double metres) {
        TLoadingDayRow &row = result_.Days.emplace_back();
        row.OUTDATE = TDateTime(day);
        row.MOVER2 = metres * 0.001;
        const TDayParts parts =
            SplitDay(moving, engineOn, ElapsedPart(DayStart(day), DayStart(day + 1), nowUtc_));
        row.MOVETIME = parts.Moving;
        row.STAYONTIME = parts.StayOn;
        row.STAYOFFTIME = parts.StayOff;
        result_.TotalMoving += row.MOVETIME;
        result_.TotalStayOn += row.STAYONTIME;
        result_.TotalStayOff += row.STAYOFFTIME;
    }

    TLoadingMachine machine_;
    TMinuteTest minutes_;
    const TDateTime nowUtc_;
    const qint64 firstDay_;
    qint64 day_ = 0;
    TMinuteCounts minuteCounts_{};
    TLoadingResult result_;
};

double Share(double part, double whole) {
    return whole > 0 ? part * 100 / whole : 0;
}

} // namespace

TDayParts SplitDay(TDateTime moving, TDateTime engineOn, TDateTime length) {
    length = std::max(length, 0.0);
    const TDateTime counted = std::clamp(moving, 0.0, length);
    const TDateTime stayOn = std::clamp(engineOn, counted, length) - counted;
    return {counted, stayOn, length - counted - stayOn};
}

TLoadingResult ComputeLoading(TTrackPointSet &points, const TSMovePoint *object, TDateTime from, TDateTime to,
                              TDateTime nowLocal, bool useHeight, const TFixesAround &fixes) {
    ClearUpperVectorState();
    if (!object)
        return {};
    TPreparedTrack track(points, fixes, TPointPreprocessor(*object, useHeight));
    TLoadingPass pass(*object, from, nowLocal);
    for (std::size_t i = 0; i < points.size(); ++i)
        pass.Step(points[i], track.Next(i));
    return pass.Finish(to);
}

TObjectDayRow ComputeObjectDay(TTrackPointSet &points, const TSMovePoint *object, TDateTime dayFrom,
                               TDateTime dayTo, TDateTime nowLocal, bool useHeight,
                               const TFixesAround &fixes) {
    ClearUpperVectorState();
    TObjectDayRow row;
    if (!object)
        return row;
    TPreparedTrack track(points, fixes, TPointPreprocessor(*object, useHeight));
    TLoadingMachine machine(*object, dayFrom);
    TMinuteTest minutes;
    for (std::size_t i = 0; i < points.size(); ++i) {
        TTrackPoint &p = points[i];
        const TPreparedPoint prepared = track.Next(i);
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
    const TDayParts parts =
        SplitDay(machine.Moving(), machine.EngineOn(), ElapsedPart(dayFrom, dayTo, LocalToUTC(nowLocal)));
    row.RowMoving = parts.Moving;
    row.RowStayOn = parts.StayOn;
    row.RowStayOff = parts.StayOff;
    row.RowRun = machine.Metres();
    const double whole = row.RowMoving + row.RowStayOn + row.RowStayOff;
    row.RowMovingPct = Share(row.RowMoving, whole);
    row.RowStayOnPct = Share(row.RowStayOn, whole);
    row.RowStayOffPct = Share(row.RowStayOff, whole);
    return row;
}
