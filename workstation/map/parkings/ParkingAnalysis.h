#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"

#include <QString>

#include <vector>

// One parking found in a track (a row of the import's result list): UTC
// times and the position where the object stood.
struct TParkingRow {
    TDateTime BeginTime = 0;
    TDateTime EndTime = 0;
    double OX = 0; // longitude
    double OY = 0; // latitude
};
using TParkingRows = std::vector<TParkingRow>;

// Finds where an object stood still longer than its MinStay, by the motion
// rule, over its points in time order. A point without a valid fix or with
// its supply below the threshold (when the object checks it) stands at the
// last known position. The points are read, never changed.
class TParkingAnalysis {
public:
    // periodStart: where the first standing phase begins (UTC); useHeight:
    // whether height differences count in the distances.
    TParkingAnalysis(const TSMovePoint &object, TDateTime periodStart, bool useHeight);

    TParkingRows Run(const TTrackPointSet &points) const;

private:
    TSMovePoint object_;
    TDateTime periodStart_;
    bool useHeight_;
};

// A parking that becomes a zone.
struct TPointInfo {
    float Lon = 0;
    float Lat = 0;
    TDateTime BeginTime = 0; // UTC
};

// The parkings longer than a minute, in order, leaving out each one that lies
// closer than mergeRadius metres to one kept before it.
std::vector<TPointInfo> MergeParkings(const TParkingRows &rows, int mergeRadius);

// How the zones made from parkings are named.
enum class TParkingNaming { SerialNumber = 0, Time = 1 };

// A zone's name: its local begin time (without the time at midnight), or the
// serial number `next`, which then moves on by one.
QString ParkingZoneName(TParkingNaming naming, TDateTime beginUtc, int &next);
