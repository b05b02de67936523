#pragma once

// The reports that split a track by rules of their own, each through its
// computation over one object's points of a period: the shift report, its
// shifts running from local midnight to midnight, the geofence visits by
// object, over a geofence that holds the whole track, the waybill, whose
// trips end at stops of a quarter of an hour, and the detail trips report.
// Their figures compare only with their own on another track.

#include "tests/workstation/reports/trips/SplittingReports.h"

#include "workstation/reports/geofencevisits/GeofenceVisits.h"
#include "workstation/reports/shifts/ShiftTrackComputation.h"
#include "workstation/reports/trips/TripDetailRows.h"

namespace splitting {

inline TFigures Shifts(const TTrackPointSet &track, const TSMovePoint &object, const TPeriod &period) {
    const TSummaryDays days(period.From, period.To);
    TFigures figures{0.0, std::nullopt, 0.0, std::nullopt, std::nullopt, std::nullopt};
    for (int day = 0; day < days.Count(); ++day) {
        TLoaded shift = Loaded(track, days.DayFrom(day), days.DayTo(day));
        const TShiftTrackValues values =
            ComputeShiftTrack(object, shift.Points, days.DayFrom(day), days.DayTo(day), false, shift.Fixes);
        *figures.RunKm += values.Mileage;
        *figures.EngineDays += values.Work / 24;
    }
    return figures;
}

inline TFigures GeofenceVisits(const TTrackPointSet &track, const TSMovePoint &object, const TPeriod &period) {
    TZone around;
    around.Type = TZone::Circle;
    around.Points = {{synthetic::Lat, 37.6, 0}};
    around.Radius = 100000;
    TSuperCP geofence(around);
    TGeofenceVisits visits;
    visits.PeriodStart = period.From;
    visits.PeriodEnd = period.To;
    TLoaded loaded = Loaded(track, period.From, period.To);
    visits.AddZoneVisits(loaded.Points, object, geofence, loaded.Fixes);
    return {std::nullopt, visits.ObjectTotals.MoveTime, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}

inline TFigures Waybill(const TTrackPointSet &track, const TSMovePoint &object, const TPeriod &period) {
    TLoaded loaded = Loaded(track, period.From, period.To);
    TFigures figures{0.0, 0.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    for (const TTripRow &row :
         BuildWaybillRows(loaded.Points, &object, 15, period.From, period.To, false, loaded.Fixes).Rows) {
        *figures.RunKm += row.RUN;
        *figures.MovingDays += row.ENDTIME - row.BEGINTIME;
    }
    return figures;
}

inline TFigures Detail(const TTrackPointSet &track, const TSMovePoint &object, const TPeriod &period) {
    TLoaded loaded = Loaded(track, period.From, period.To);
    const TTripPrintSums sums =
        BuildDetailRows(loaded.Points, &object, period.From, period.To, false, loaded.Fixes).Totals.Sums;
    return {sums.Run, sums.MovingTime, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}

inline const std::vector<TReport> &OwnMotionReports() {
    static const std::vector<TReport> reports{
        {"shifts", Shifts},
        {"geofence visits", GeofenceVisits},
        {"waybill", Waybill},
        {"detail trips", Detail},
    };
    return reports;
}

} // namespace splitting
