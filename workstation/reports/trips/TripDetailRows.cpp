#include "workstation/reports/trips/TripDetailRows.h"

#include <algorithm>

TDetailObjectReport BuildDetailRows(TTrackPointSet &points, const TSMovePoint *object, TDateTime from,
                                    TDateTime to, bool useHeight, const TFixesAround &fixes) {
    TDetailObjectReport report;
    if (!object)
        return report;
    const TTrackSplit split = SplitTrack(points, *object, from, to, useHeight, TSplitMode::Detail, fixes);
    report.MaxSpeed = split.MaxSpeed;
    for (const TTripInterval &parking : split.Intervals)
        report.Rows.push_back({dtParking, parking.Begin, parking.Begin, parking.End, 0, parking.Lon, parking.Lat});
    for (const TMovementMark &mark : split.Marks)
        report.Rows.push_back({dtMovement, mark.Time, mark.Time, mark.Time, mark.Speed, mark.Lon, mark.Lat});
    // A parking is known only once the movement after it is confirmed, yet
    // it lists before that movement's marks. It starts at the arriving
    // trip's last point, so a mark at the same second is that trip's.
    std::stable_sort(report.Rows.begin(), report.Rows.end(), [](const TDetailRow &a, const TDetailRow &b) {
        return a.BEGINTIME < b.BEGINTIME || (a.BEGINTIME == b.BEGINTIME && a.TYP == dtMovement && b.TYP == dtParking);
    });
    report.Totals = ComputeDetailTotals(points, *object, from, to, useHeight, fixes);
    return report;
}

TDetailTotals ComputeDetailTotals(TTrackPointSet &points, const TSMovePoint &object, TDateTime from,
                                  TDateTime to, bool useHeight, const TFixesAround &fixes) {
    const TTripObjectReport standard = BuildStandardRows(points, &object, from, to, useHeight, fixes);
    TTripPrintSums all;
    for (const TTripRow &row : standard.Rows)
        all.Add(row);
    TDetailTotals totals;
    totals.Sums.Run = all.Run;
    totals.Sums.MovingTime = all.MovingTime;
    totals.Sums.ParkingTime = all.ParkingTime;
    totals.ParkingEngineOn = standard.ParkingEngineOn;
    return totals;
}
