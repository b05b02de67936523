#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/TrackRecords.h"
#include "workstation/reports/framework/CommonReport.h"
#include "workstation/reports/framework/ZoneFilter.h"
#include "workstation/reports/fuel/FuelEventsPass.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

class TReportHourSource;

// One row of the fuel-tanker report: a fill, a loss or an issue (fuel the
// tanker dispensed, by its counter).
struct TRezRow {
    static constexpr int Loss = 0, Fill = 1, Issue = 2;

    TDateTime BeginTime = 0; // UTC
    TDateTime EndTime = 0;
    float FromLevel = 0; // litres; an issue's book levels
    float ToLevel = 0;
    float StartBalance = 0; // the book level an issue opened at
    float Lon = 0, Lat = 0;
    float Value = 0; // litres, never negative
    int Kind = Loss;
};

// What the tanker report's dialog chose.
struct TTankerOptions {
    TDateTime From = 0; // the period, UTC
    TDateTime To = 0;
    int Sensitivity = 0;      // 0..50: 0 takes the raw level steps
    float MinIssueVolume = 0; // litres: a larger counter step starts an issue
    int IssueSpeedLimit = 0;  // km/h; 0 or less: none
    bool ShowPlus = true;     // fills listed
    bool ShowGiv = true;      // issues listed
    bool ZoneFilter = false;  // fills listed only inside a fill zone
    TZoneFilterList FillZones;
    bool HeightOption = false; // distances take the heights
};

// One object's results.
struct TTankerResult {
    std::vector<TRezRow> Rows; // in finding order
    int FuelSystem = 1;
    bool HasLevelSensor = false;
    bool HasFlowMeter = false;
    float EngineVoltage = 0;
    float BalanceLevel = 0; // the tank's book level, never below 0
    // Litres the counter issued while the book level stood at 0.
    float IssuedBeyondBook = 0;
    double CounterTotal = 0;
    float INITVOL = 0, FINALVOL = 0, REFUELV = 0, LOSSTOTAL = 0, OUTVOL = 0, DELTA_REZ = 0;
    // The chart over engine time (days): a bar per counted fill or loss, the
    // expected level and the sensor's level while the engine runs.
    std::vector<TFuelChartPoint> ValSeries, FuelSeries, MH_Series;
    bool Stopped = false;

    // The summary tells of the litres issued past an empty book when they
    // come to a whole litre and the level is known.
    bool ShowsIssuedBeyondBook() const { return HasLevelSensor && IssuedBeyondBook >= 0.5f; }
};

// The tanker's pass over one object's loaded points (changed in place:
// the second tank's ramps, the power check and the navigation hold): fills
// and losses by the program's level machine, issues by the dispensing
// counter, the tank's book level, engine time and the expected level.
class TTankerPass {
    Q_DECLARE_TR_FUNCTIONS(TFuelReport2Frm)

public:
    static TTankerResult Run(const TSMovePoint &object, TTrackPointSet &points, const TTankerOptions &options);

    // " " with the filter off; else "Геозона: '…'" for the first fill zone
    // holding the place, "" for none.
    static QString ZoneTextAt(const TTankerOptions &options, float lon, float lat);
    // The second system when the object has the tank's level sensor 2001 or
    // a flow meter on it.
    static int FuelSystemOf(const TSMovePoint &object);
};

// One object's period as the tanker report asks for it.
struct TTankerRequest : TTankerOptions {
    quint64 ObjectId = 0;
    bool IgnoreCache = false;
    QString CacheRoot; // <user folder>/RoutesCash6
};

// The tanker report's computation: the object's hours through the reports'
// hour loop (the hour count, then "Preparing the report..." per hour),
// then the pass. An object the map does not know, or a stop while the hours
// load, gives an empty result.
class TTankerComputation {
public:
    TTankerComputation(TReportHourSource &source, const TSMovePointSet &objects);

    TReportHourHooks Hooks;

    TTankerResult ComputeObject(const TTankerRequest &request);

private:
    TReportHourSource &source_;
    const TSMovePointSet &objects_;
};
