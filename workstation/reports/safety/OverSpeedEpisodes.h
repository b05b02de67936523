#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/TrackRecords.h"
#include "workstation/reports/framework/ZoneFilter.h"

#include <optional>
#include <vector>

// One over-speed episode of an object: from its first point above the
// limit to the point at or below it that ended it.
struct TOverSpeedRow {
    TDateTime STARTTIME = 0; // UTC
    TDateTime ENDTIME = 0;   // UTC, the point that ended it
    double MAX_VEL = 0;      // km/h
    double DELTA = 0;        // km/h above the limit
    double X = 0;            // where the top speed was first reached
    double Y = 0;
};
using TOverSpeedRows = std::vector<TOverSpeedRow>;

// Scans points (UTC, in load order) for episodes strictly above the limit.
// The shared point preprocessing changes them in place: a point without
// power counts as standing, and it and a point without fix keep the last
// position. An episode still open at the last point gives no row; a closed
// one is kept when its top point passes the geofence filter.
TOverSpeedRows ScanOverSpeed(TTrackPointSet &points, const TSMovePoint &object, float maxVel,
                             const TZoneFilterList &zones);

// One object's episodes over its hours of the period, the hours from the
// cache or the server through the loader (its clock, status, pump and stop
// test in Hooks).
class TOverSpeedEpisodes {
public:
    TOverSpeedEpisodes(TReportHourSource &source, float maxVel, TZoneFilterList zones);

    TReportHourHooks Hooks;

    // None when the report was stopped while the hours loaded.
    std::optional<TOverSpeedRows> Compute(const TSMovePoint &object, const TReportHourRequest &request);

private:
    TReportHourSource &source_;
    const float maxVel_;
    const TZoneFilterList zones_;
};
