#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"

#include <array>
#include <vector>

// Counts per minute of the local day (index hour × 60 + minute) and per local hour.
using TMinuteCounts = std::array<int, 1440>;
using THourCounts = std::array<int, 24>;

// How an object spent one local day: times in days, distance in km.
struct TLoadingDayRow {
    TDateTime OUTDATE = 0; // the local day's midnight
    double MOVETIME = 0;
    double STAYONTIME = 0;  // parked with the engine on
    double STAYOFFTIME = 0; // parked with the engine off
    double MOVER2 = 0;
};

// A minute of the local day in which the object was seen moving.
struct TLoadingMinuteRow {
    int OHOUR = 0;      // the minute of the day, 0 to 1439
    double PERCENT = 0; // passages through it per 100 day rows
};

// How a day's counted length divides: the moving time, then the engine time
// beyond it as parked with the engine on, the rest parked with the engine
// off; the three add up to the length. Moving time that the engine time does
// not cover (short stops with the engine off inside a trip) stays moving.
struct TDayParts {
    TDateTime Moving = 0;
    TDateTime StayOn = 0;
    TDateTime StayOff = 0;
};
TDayParts SplitDay(TDateTime moving, TDateTime engineOn, TDateTime length);

// The totals are the sums of the day rows.
struct TLoadingResult {
    std::vector<TLoadingDayRow> Days;
    std::vector<TLoadingMinuteRow> Minutes;
    double TotalMoving = 0;
    double TotalStayOn = 0;
    double TotalStayOff = 0;
};

// The loading of one object over [from, to] (UTC) from its points (UTC, in
// load order, within the period; changed in place by the shared point
// preprocessing): one row per local day of the period, each local day
// converted at its own midnights, so a clock-change day lasts 23 or 25
// hours. A day's times are cut at its midnights and add up to its length;
// nowLocal is the local clock: today counts only up to it and a day to come
// not at all. Without an object record the result is empty. The fixes
// around the points are those the hour loader found.
TLoadingResult ComputeLoading(TTrackPointSet &points, const TSMovePoint *object, TDateTime from, TDateTime to,
                              TDateTime nowLocal, bool useHeight, const TFixesAround &fixes = {});

// How an object spent one local day of the workload report: times in days,
// the run in metres, the times' shares of their sum in per cent (all 0 when
// the sum is 0), and the minutes and hours in which it was counted moving.
struct TObjectDayRow {
    double RowMoving = 0;
    double RowStayOn = 0;
    double RowStayOff = 0;
    double RowRun = 0;
    double RowMovingPct = 0;
    double RowStayOnPct = 0;
    double RowStayOffPct = 0;
    TMinuteCounts MinuteCounts{};
    THourCounts HourCounts{};
};

// The same pass over one object's day [dayFrom, dayTo] (UTC, the local
// midnights that bound it; points at both ends taken as loaded, though one
// at dayTo marks no minute of this day) giving one row. Its times add up to
// the part of the day up to nowLocal, so a day wholly in the future has
// three zero times. Without an object record the row is all zeros.
TObjectDayRow ComputeObjectDay(TTrackPointSet &points, const TSMovePoint *object, TDateTime dayFrom,
                               TDateTime dayTo, TDateTime nowLocal, bool useHeight,
                               const TFixesAround &fixes = {});
