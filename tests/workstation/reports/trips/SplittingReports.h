#pragma once

// Every report that splits a track into stays and movements, each through
// its own computation over one object's points of a period, and the figures
// of the object that several of them give: the run, the moving time, the
// engine time and the fuel of the stays and of the movements. A report that
// does not give a figure leaves it empty.

#include "workstation/core/TimeConversion.h"
#include "workstation/reports/fuel/FuelEventsPass.h"
#include "workstation/reports/objectdays/LoadingComputation.h"
#include "workstation/reports/objectdays/WorkloadRows.h"
#include "workstation/reports/objectsummary/DayRows.h"
#include "workstation/reports/objectsummary/SummaryPass.h"
#include "workstation/reports/periodsummaries/VariantObjectSummary.h"
#include "workstation/reports/periodsummaries/YearPeriod.h"
#include "workstation/reports/trips/TripParkingSplit.h"

#include <functional>
#include <optional>
#include <vector>

namespace splitting {

struct TFigures {
    double RunKm = 0;
    std::optional<double> MovingDays;
    std::optional<double> EngineDays;
    std::optional<double> StayFuel;
    std::optional<double> MoveFuel;

    TFigures &operator+=(const TFigures &part) {
        RunKm += part.RunKm;
        const auto add = [](std::optional<double> &sum, const std::optional<double> &value) {
            if (value)
                sum = sum.value_or(0) + *value;
        };
        add(MovingDays, part.MovingDays);
        add(EngineDays, part.EngineDays);
        add(StayFuel, part.StayFuel);
        add(MoveFuel, part.MoveFuel);
        return *this;
    }
};

// One object's period, [From, To] in UTC, as the report is asked for it at
// the local time NowLocal.
struct TPeriod {
    TDateTime From = 0;
    TDateTime To = 0;
    TDateTime NowLocal = 0;
};

// The period's points within [from, to], both ends kept, as the hour loop
// loads a part of the period.
inline TTrackPointSet PointsBetween(const TTrackPointSet &points, TDateTime from, TDateTime to) {
    TTrackPointSet part;
    for (const TTrackPoint &p : points)
        if (p.REG_TIME >= from && p.REG_TIME <= to)
            part.push_back(p);
    return part;
}

inline TFigures Summary(TTrackPointSet points, const TSMovePoint &object, TDateTime from, TDateTime to,
                        TSummaryRules rules) {
    const TSummaryValues values = RunSummaryPass(object, points, {from, to, false, rules});
    return {values.ResultSet.RUN, values.ResultSet.MOTORRUNTIME, values.EngineOnTime, values.StayFuel,
            values.MotionFuel};
}

struct TReport {
    const char *Name;
    std::function<TFigures(const TTrackPointSet &points, const TSMovePoint &object, const TPeriod &period)> Compute;
};

inline TFigures Trips(TTrackPointSet points, const TSMovePoint &object, const TPeriod &period) {
    TFigures figures{0, 0.0, std::nullopt, 0.0, 0.0};
    for (const TTripRow &row : BuildStandardRows(points, &object, period.From, period.To, false).Rows) {
        if (row.PTYPE == ptTrip) {
            figures.RunKm += row.RUN;
            *figures.MovingDays += row.ENDTIME - row.BEGINTIME;
            *figures.MoveFuel += row.SPFUEL_SENS;
        } else {
            *figures.StayFuel += row.SPFUEL_SENS;
        }
    }
    return figures;
}

inline TFigures Loading(TTrackPointSet points, const TSMovePoint &object, const TPeriod &period) {
    const TLoadingResult result = ComputeLoading(points, &object, period.From, period.To, period.NowLocal, false);
    TFigures figures{0, result.TotalMoving, result.TotalMoving + result.TotalStayOn, std::nullopt, std::nullopt};
    for (const TLoadingDayRow &day : result.Days)
        figures.RunKm += day.MOVER2;
    return figures;
}

inline TFigures Workload(const TTrackPointSet &points, const TSMovePoint &object, const TPeriod &period) {
    const TWorkloadPeriod days = TWorkloadPeriod::FromDates(UTCToLocal(period.From), UTCToLocal(period.To));
    TFigures figures;
    for (int day = 0; day < days.DayCount; ++day) {
        TTrackPointSet part = PointsBetween(points, days.DayFrom(day), days.DayTo(day));
        const TObjectDayRow row =
            ComputeObjectDay(part, &object, days.DayFrom(day), days.DayTo(day), period.NowLocal, false);
        figures += {row.RowRun * 0.001, row.RowMoving, row.RowMoving + row.RowStayOn, std::nullopt, std::nullopt};
    }
    return figures;
}

inline TFigures ByDays(const TTrackPointSet &points, const TSMovePoint &object, const TPeriod &period) {
    const TSummaryDays days(period.From, period.To);
    TFigures figures;
    for (int day = 0; day < days.Count(); ++day)
        figures += Summary(PointsBetween(points, days.DayFrom(day), days.DayTo(day)), object, days.DayFrom(day),
                           days.DayTo(day), TSummaryRules::Day);
    return figures;
}

// The yearly summary's months of the period's year, from the period start on.
inline TFigures Yearly(const TTrackPointSet &points, const TSMovePoint &object, const TPeriod &period) {
    TFigures figures;
    for (const YearPeriod::TReportMonth &month : YearPeriod::MonthsFrom(period.From))
        if (month.Bounds.From <= period.To)
            figures += Summary(PointsBetween(points, month.Bounds.From, month.Bounds.To), object, month.Bounds.From,
                               month.Bounds.To, TSummaryRules::Period);
    return figures;
}

inline TFigures Variant(TTrackPointSet points, const TSMovePoint &object, const TPeriod &period) {
    TVariantPassOptions options;
    options.From = period.From;
    options.To = period.To;
    const TVariantRow row = RunVariantPass(object, points, options);
    return {row.RUN, row.MOTORRUNTIME, row.ONTIME_PROC / 24.0, std::nullopt, std::nullopt};
}

inline TFigures Fuel(TTrackPointSet points, const TSMovePoint &object, const TPeriod &period) {
    TFuelEventsOptions options;
    options.From = period.From;
    options.To = period.To;
    const TFuelEventsResult result = TFuelEventsPass::Run(object, std::move(points), options);
    return {result.Rows.back().Run, std::nullopt, result.MotorTime, result.StaySpent, result.MoveSpent};
}

inline const std::vector<TReport> &Reports() {
    static const std::vector<TReport> reports{
        {"trips", Trips},
        {"loading", Loading},
        {"workload", Workload},
        {"fleet summary",
         [](const TTrackPointSet &points, const TSMovePoint &object, const TPeriod &period) {
             return Summary(points, object, period.From, period.To, TSummaryRules::Period);
         }},
        {"summary by days", ByDays},
        {"yearly summary", Yearly},
        {"variant summary", Variant},
        {"fuel", Fuel},
    };
    return reports;
}

} // namespace splitting
