#pragma once

#include "workstation/reports/trips/TripParkingSplit.h"
#include "workstation/reports/trips/TripPrintSums.h"

enum TDetailRowType : qint16 { dtParking = 0, dtMovement = 1 };

// One row of the detail trips and parking report: a parking, or a point of
// the movement about every 2000 m of run.
struct TDetailRow {
    qint16 TYP = dtParking;
    TDateTime BEGINTIME = 0; // UTC
    TDateTime FROM = 0;
    TDateTime TO = 0;
    float VELOCITY = 0; // km/h; 0 for parkings
    double X = 0;
    double Y = 0;
};
using TDetailRows = std::vector<TDetailRow>;

// What the standard split gives an object in total, without its rows.
struct TDetailTotals {
    TTripPrintSums Sums;        // run, moving and parking time; no fuel
    double ParkingEngineOn = 0; // days, over the parkings it lists
};

// The detail rows of one object over [from, to] (UTC), in BEGINTIME order,
// with the object's totals. Without an object record nothing is computed.
struct TDetailObjectReport {
    TDetailRows Rows;
    int MaxSpeed = 0;
    TDetailTotals Totals;
};
TDetailObjectReport BuildDetailRows(TTrackPointSet &points, const TSMovePoint *object, TDateTime from,
                                    TDateTime to, bool useHeight, const TFixesAround &fixes = {});

// The standard split over the same points, summed as its rows would print.
TDetailTotals ComputeDetailTotals(TTrackPointSet &points, const TSMovePoint &object, TDateTime from,
                                  TDateTime to, bool useHeight, const TFixesAround &fixes = {});
