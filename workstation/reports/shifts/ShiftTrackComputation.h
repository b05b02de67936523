#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/TrackRecords.h"
#include "workstation/reports/framework/CommonReport.h"

#include <QString>

#include <optional>
#include <utility>

class TReportHourSource;

// What an object's track registered during one waybill shift.
struct TShiftTrackValues {
    double Mileage = 0;  // km
    double Work = 0;     // hours with the engine on
    double Downtime = 0; // hours of the shift without it
    double FuelUsed = 0; // litres
};

// The shift's window in UTC: a shift whose end reads earlier than its start
// crosses midnight and ends on the next day.
std::pair<TDateTime, TDateTime> ShiftWindow(TDateTime from, TDateTime to);

// A shift without a track to speak of (fewer than two points, or an object
// the map does not know): nothing registered, the whole shift downtime.
TShiftTrackValues ShiftWithoutTrack(TDateTime start, TDateTime end);

// The registered values of a shift over its points in time order (changed
// in place: power check, level smoothing, navigation hold with a loss of fix
// that the vehicle drove through bridged as every report that splits a track
// bridges it, measured to the fixes around the points): the engine-on time
// by the supply voltage, a step counting when it ends with the engine on,
// mileage from the average-speed motion machine (MIN_RUN and MIN_STAY
// strict), and the fuel used as the level's fall with fills added back and
// drains taken off; level changes count only once a valid fix has been seen.
TShiftTrackValues ComputeShiftTrack(const TSMovePoint &object, TTrackPointSet &points, TDateTime start,
                                    TDateTime end, bool useHeight, const TFixesAround &fixes = {});

// One shift as the report asks for it.
struct TShiftTrackRequest {
    quint64 ObjectId = 0;
    TDateTime Start = 0; // UTC, the window of ShiftWindow
    TDateTime End = 0;
    bool NoCache = false;
    QString CacheRoot;   // <user folder>/RoutesCash6
    bool UseHeight = false;
};

// LoadShiftTrack: the shift's hours through the reports' hour loop, then
// the computation. A stop while the hours load leaves the shift unanalysed.
class TShiftTrackLoader {
public:
    explicit TShiftTrackLoader(TReportHourSource &source);

    TReportHourHooks Hooks;

    // object: the record the caller found in the map's objects, or null,
    // which registers nothing and asks the server nothing. None when stopped.
    std::optional<TShiftTrackValues> LoadShiftTrack(const TSMovePoint *object, const TShiftTrackRequest &request);

private:
    TReportHourSource &source_;
};
