#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"

#include <QtGlobal>

#include <vector>

enum TTripRowType : qint16 { ptParking = 0, ptTrip = 1 };

// One parking or trip of a track as the trips reports find it.
struct TTripInterval {
    TTripRowType Type = ptParking;
    TDateTime Begin = 0; // UTC
    TDateTime End = 0;
    double RunMetres = 0;
    float MaxSpeed = 0; // km/h; for a parking the speed of the movement that ended it
    double Lon = 0;     // the row's place; a trip's destination
    double Lat = 0;
    double DepartLon = 0; // the waybill's departure place of a trip
    double DepartLat = 0;
    // The rest of the period after a track that ended moving: listed with
    // no speed, fuel or engine time.
    bool Bare = false;
};

// A moving point at which the detail split marks about 2000 m more of run.
struct TMovementMark {
    TDateTime Time = 0; // UTC
    float Speed = 0;    // recorded, km/h
    double Lon = 0;
    double Lat = 0;
};

struct TTrackSplit {
    std::vector<TTripInterval> Intervals;
    std::vector<TMovementMark> Marks; // detail split only
    int MaxSpeed = 0; // highest recorded point speed, truncated
};

// The standard split lists parkings and trips. The detail split lists the
// parkings only, marks the movement about every 2000 m of run across trips
// and parkings, tests motion by distance alone, and keeps a parking's place
// from stopped points until another stopped point replaces it. The waybill
// split lists the trips only, each from its departure place: the last
// parking's place, else the previous trip's destination.
enum class TSplitMode { Standard, Detail, Waybill };

// The one pass over an object's points (UTC, in load order) that divides
// them into alternating parkings and trips. A parking lasts more than the
// object's MinStay, a trip's movement more than its MinRun. The points are
// changed in place: power loss (with the object's voltage check) zeroes the
// speed, and it and invalid navigation keep the previous position, so
// neither adds distance, except where the vehicle drove through a lost fix
// (TFixLossBridge): its points then lie on the way, in its movement. The
// fixes around the points are those the hour loader found.
TTrackSplit SplitTrack(TTrackPointSet &points, const TSMovePoint &object, TDateTime periodStart,
                       TDateTime periodEnd, bool useHeight, TSplitMode mode = TSplitMode::Standard,
                       const TFixesAround &fixes = {});

// One row of the standard trips and parking report.
struct TTripRow {
    qint16 PTYPE = ptParking;
    TDateTime BEGINTIME = 0; // UTC
    TDateTime ENDTIME = 0;
    double RUN = 0;         // km
    double MAXVEL = 0;      // km/h
    double SPFUEL_RUN = 0;  // litres by the month's norm
    double SPFUEL_SENS = 0; // litres by the level sensor
    double OX = 0; // a parking's place; a waybill trip's departure
    double OY = 0;
    double OX2 = 0; // a waybill trip's destination
    double OY2 = 0;
    TDateTime STAYONTIME = 0; // engine-on time, days
};
using TTripRows = std::vector<TTripRow>;

// An object's rows and the values the report shows beside them. A fresh
// value is empty: no rows, zeros, no levels.
struct TTripObjectReport {
    TTripRows Rows;
    int MaxSpeed = 0;
    double ParkingEngineOn = 0; // days, over the listed parkings
    float PeriodFuel = 0;       // litres by sensor over the whole period
    bool HasPoints = false;
    float InitVolume = 0; // tank 1 level of the first point
    float FinalVolume = 0;
};

// The standard report's rows of one object over [from, to] (UTC). Without
// an object record nothing is computed.
TTripObjectReport BuildStandardRows(TTrackPointSet &points, const TSMovePoint *object, TDateTime from,
                                    TDateTime to, bool useHeight, const TFixesAround &fixes = {});

// The waybill's trips of one object over [from, to] (UTC): a stop longer
// than minStayMinutes ends a trip, whatever the object's own stay threshold.
TTripObjectReport BuildWaybillRows(TTrackPointSet &points, const TSMovePoint *object, int minStayMinutes,
                                   TDateTime from, TDateTime to, bool useHeight,
                                   const TFixesAround &fixes = {});
