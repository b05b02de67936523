#pragma once

// Every report that splits a track into stays and movements, each through
// its own computation over one object's points of a period, and the figures
// of the object that several of them give: the run, the moving time, the
// engine time, the fuel of the stays and of the movements and the fuel used
// over the period. A report that does not give a figure leaves it empty.

#include "workstation/core/FixWindow.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/TrackPreprocessing.h"
#include "workstation/reports/fuel/FuelEventsPass.h"
#include "workstation/reports/objectdays/LoadingComputation.h"
#include "workstation/reports/objectdays/WorkloadRows.h"
#include "workstation/reports/objectsummary/DayRows.h"
#include "workstation/reports/objectsummary/SummaryPass.h"
#include "workstation/reports/periodsummaries/VariantObjectSummary.h"
#include "workstation/reports/periodsummaries/YearPeriod.h"
#include "workstation/reports/trips/TripParkingSplit.h"

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace splitting {

struct TFigures {
    std::optional<double> RunKm;
    std::optional<double> MovingDays;
    std::optional<double> EngineDays;
    std::optional<double> StayFuel;
    std::optional<double> MoveFuel;
    std::optional<double> UsedFuel;

    TFigures &operator+=(const TFigures &part) {
        const auto add = [](std::optional<double> &sum, const std::optional<double> &value) {
            if (value)
                sum = sum.value_or(0) + *value;
        };
        add(RunKm, part.RunKm);
        add(MovingDays, part.MovingDays);
        add(EngineDays, part.EngineDays);
        add(StayFuel, part.StayFuel);
        add(MoveFuel, part.MoveFuel);
        add(UsedFuel, part.UsedFuel);
        return *this;
    }
};

// One object's period, [From, To] in UTC, as the report is asked for it at
// the local time NowLocal. The points a report is given are the object's
// track, which may begin before the period and end after it.
struct TPeriod {
    TDateTime From = 0;
    TDateTime To = 0;
    TDateTime NowLocal = 0;
};

// The track's points within [from, to], both ends kept, and the fixes next
// to them within the hour loop's reach, the window of each side where a
// loss of fix needs it, as the hour loop loads a period.
struct TLoaded {
    TTrackPointSet Points;
    TFixesAround Fixes;
};
inline TLoaded Loaded(const TTrackPointSet &track, TDateTime from, TDateTime to) {
    const TDateTime reach = TReportHourLoader::FixReachHours * OneHour;
    TLoaded loaded;
    for (const TTrackPoint &p : track)
        if (p.REG_TIME >= from && p.REG_TIME <= to)
            loaded.Points.push_back(p);
    if (loaded.Points.empty())
        return loaded;
    const TTrackPoint &first = loaded.Points.front();
    const TTrackPoint &last = loaded.Points.back();
    // Nearest first, as the window takes them.
    // The points without a fix before the nearest fix go to `lost`.
    const auto gather = [&](auto begin, auto end, auto near, TTrackPointSet &lost) {
        TTrackPointSet found;
        TFixWindow window(TFixWindow::TUse::Gathering);
        for (auto p = begin; p != end; ++p) {
            if (!near(*p))
                continue;
            const TFixWindow::TVerdict verdict = window.Next(*p);
            if (verdict == TFixWindow::TVerdict::Full)
                break;
            if (verdict == TFixWindow::TVerdict::Keep)
                found.push_back(*p);
            else if (found.empty())
                lost.push_back(*p);
        }
        return found;
    };
    if (WindowOpensBefore(loaded.Points))
        loaded.Fixes.Earlier = gather(
            track.rbegin(), track.rend(),
            [&](const TTrackPoint &p) {
                return p.REG_TIME < first.REG_TIME && first.REG_TIME - p.REG_TIME <= reach;
            },
            loaded.Fixes.LostBefore);
    if (WindowOpensAfter(loaded.Points))
        loaded.Fixes.Later = gather(
            track.begin(), track.end(),
            [&](const TTrackPoint &p) {
                return p.REG_TIME > last.REG_TIME && p.REG_TIME - last.REG_TIME <= reach;
            },
            loaded.Fixes.LostAfter);
    for (TTrackPointSet *side : {&loaded.Fixes.Earlier, &loaded.Fixes.Later})
        if (!side->empty()) {
            (side == &loaded.Fixes.Earlier ? loaded.Fixes.Before : loaded.Fixes.After) = side->front();
            side->erase(side->begin());
        }
    return loaded;
}

// The track as a period places its losses of fix, each lost point a fix
// where the placement put it, reading the speed it moved there: the way with
// fixes that the placement guessed.
inline TTrackPointSet PlacedAsFixes(const TTrackPointSet &spoiled, const TSMovePoint &object, TDateTime from,
                                    TDateTime to) {
    TLoaded loaded = Loaded(spoiled, from, to);
    TTrackPointSet prepared = loaded.Points;
    TPreparedTrack track(prepared, loaded.Fixes, TPointPreprocessor(object, false));
    TTrackPointSet placed = spoiled;
    std::size_t at = 0;
    for (std::size_t i = 0; i < prepared.size(); ++i) {
        const float kmh = track.Next(i).LostFixSpeed;
        while (placed[at].REG_TIME < prepared[i].REG_TIME)
            ++at;
        TTrackPoint &p = placed[at];
        if (p.Flags & tpNavValid)
            continue;
        p.O_X = prepared[i].O_X;
        p.O_Y = prepared[i].O_Y;
        p.O_VEL = kmh;
        p.Flags |= tpNavValid;
    }
    return placed;
}

inline TFigures Summary(const TTrackPointSet &track, const TSMovePoint &object, TDateTime from, TDateTime to,
                        TSummaryRules rules) {
    TLoaded loaded = Loaded(track, from, to);
    const TSummaryValues values =
        RunSummaryPass(object, loaded.Points, {from, to, false, rules}, loaded.Fixes);
    return {values.ResultSet.RUN, values.ResultSet.MOTORRUNTIME, values.EngineOnTime, values.StayFuel,
            values.MotionFuel,    values.ResultSet.USED};
}

struct TReport {
    const char *Name;
    std::function<TFigures(const TTrackPointSet &points, const TSMovePoint &object, const TPeriod &period)>
        Compute;
};

inline TTripRows TripRows(const TTrackPointSet &track, const TSMovePoint &object, const TPeriod &period) {
    TLoaded loaded = Loaded(track, period.From, period.To);
    return BuildStandardRows(loaded.Points, &object, period.From, period.To, false, loaded.Fixes).Rows;
}

inline TFigures Trips(const TTrackPointSet &track, const TSMovePoint &object, const TPeriod &period) {
    TFigures figures{0.0, 0.0, std::nullopt, 0.0, 0.0, std::nullopt};
    for (const TTripRow &row : TripRows(track, object, period)) {
        if (row.PTYPE == ptTrip) {
            *figures.RunKm += row.RUN;
            *figures.MovingDays += row.ENDTIME - row.BEGINTIME;
            *figures.MoveFuel += row.SPFUEL_SENS;
        } else {
            *figures.StayFuel += row.SPFUEL_SENS;
        }
    }
    return figures;
}

inline TFigures Loading(const TTrackPointSet &track, const TSMovePoint &object, const TPeriod &period) {
    TLoaded loaded = Loaded(track, period.From, period.To);
    const TLoadingResult result =
        ComputeLoading(loaded.Points, &object, period.From, period.To, period.NowLocal, false, loaded.Fixes);
    TFigures figures{0.0,          result.TotalMoving, result.TotalMoving + result.TotalStayOn,
                     std::nullopt, std::nullopt,       std::nullopt};
    for (const TLoadingDayRow &day : result.Days)
        *figures.RunKm += day.MOVER2;
    return figures;
}

inline TFigures Workload(const TTrackPointSet &points, const TSMovePoint &object, const TPeriod &period) {
    const TWorkloadPeriod days = TWorkloadPeriod::FromDates(UTCToLocal(period.From), UTCToLocal(period.To));
    TFigures figures;
    for (int day = 0; day < days.DayCount; ++day) {
        TLoaded part = Loaded(points, days.DayFrom(day), days.DayTo(day));
        const TObjectDayRow row = ComputeObjectDay(part.Points, &object, days.DayFrom(day), days.DayTo(day),
                                                   period.NowLocal, false, part.Fixes);
        figures += {row.RowRun * 0.001, row.RowMoving, row.RowMoving + row.RowStayOn,
                    std::nullopt,       std::nullopt,  std::nullopt};
    }
    return figures;
}

inline TFigures ByDays(const TTrackPointSet &points, const TSMovePoint &object, const TPeriod &period) {
    const TSummaryDays days(period.From, period.To);
    TFigures figures;
    for (int day = 0; day < days.Count(); ++day)
        figures += Summary(points, object, days.DayFrom(day), days.DayTo(day), TSummaryRules::Day);
    return figures;
}

// The yearly summary's months of the period's year, from the period start on.
inline TFigures Yearly(const TTrackPointSet &points, const TSMovePoint &object, const TPeriod &period) {
    TFigures figures;
    for (const YearPeriod::TReportMonth &month : YearPeriod::MonthsFrom(period.From))
        if (month.Bounds.From <= period.To)
            figures += Summary(points, object, month.Bounds.From, month.Bounds.To, TSummaryRules::Period);
    return figures;
}

inline TFigures Variant(const TTrackPointSet &track, const TSMovePoint &object, const TPeriod &period) {
    TVariantPassOptions options;
    options.From = period.From;
    options.To = period.To;
    TLoaded loaded = Loaded(track, period.From, period.To);
    const TVariantRow row = RunVariantPass(object, loaded.Points, options, loaded.Fixes);
    return {row.RUN, row.MOTORRUNTIME, row.ONTIME_PROC / 24.0, std::nullopt, std::nullopt, row.USED};
}

inline TFuelEventsResult FuelEvents(const TTrackPointSet &track, const TSMovePoint &object,
                                    const TPeriod &period) {
    TFuelEventsOptions options;
    options.From = period.From;
    options.To = period.To;
    TLoaded loaded = Loaded(track, period.From, period.To);
    return TFuelEventsPass::Run(object, std::move(loaded.Points), options, loaded.Fixes);
}

inline TFigures Fuel(const TTrackPointSet &track, const TSMovePoint &object, const TPeriod &period) {
    const TFuelEventsResult result = FuelEvents(track, object, period);
    return {result.Rows.back().Run, std::nullopt,     result.MotorTime,
            result.StaySpent,       result.MoveSpent, std::nullopt};
}

inline const std::vector<TReport> &Reports() {
    static const std::vector<TReport> reports{
        {"trips", Trips},
        {"loading", Loading},
        {"workload", Workload},
        {"fleet summary",
         [](const TTrackPointSet &track, const TSMovePoint &object, const TPeriod &period) {
             return Summary(track, object, period.From, period.To, TSummaryRules::Period);
         }},
        {"summary by days", ByDays},
        {"yearly summary", Yearly},
        {"variant summary", Variant},
        {"fuel", Fuel},
    };
    return reports;
}

} // namespace splitting
