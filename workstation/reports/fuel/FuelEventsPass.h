#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

// One row of the fuel report's rows dataset: an accepted fill or drain, or
// the object's summary (FTYPE 5).
struct TFuelEventRow {
    static constexpr int Loss = 0, Refuelling = 1, Summary = 5;

    int FType = Summary;
    TDateTime BeginTime = 0;   // UTC
    TDateTime EndTime = 0;
    float FromLev = 0, ToLev = 0, OValue = 0;   // litres
    float OX = 0, OY = 0;                       // where the event was seen
    double MotorTime = 0;                       // days
    double Run = 0;                             // km
    int EngineOn = 0;
};

// One point of a chart series.
struct TFuelChartPoint {
    double X = 0;   // local date-time, or engine time in days
    double Y = 0;   // litres
    QString Label;
};

// What the fuel report keeps of one object.
struct TFuelEventsResult {
    std::vector<TFuelEventRow> Rows;   // the events, then the summary row
    bool HasLevelSensor = false;
    bool HasFlowMeter = false;
    float EngineVoltage = 0;
    bool FilterMovingEvents = false;
    int SkippedEvents = 0;
    int LossCount = 0;
    double MotorTime = 0;              // days
    double CounterTotal = 0;           // litres
    float StaySpent = 0, MoveSpent = 0;
    std::vector<TFuelChartPoint> LevelSeries;     // the level, point by point
    std::vector<TFuelChartPoint> ExpectedSeries;  // the level the norm expects while driving
    std::vector<TFuelChartPoint> EventBars;       // one bar per accepted event
    TTrackPointSet Points;
    bool Stopped = false;              // the report was stopped while the hours loaded
};

// How one object's points are read.
struct TFuelEventsOptions {
    TDateTime From = 0;           // the period, UTC
    TDateTime To = 0;
    int FuelSystem = 0;           // 0 first, 1 second
    bool EngineTimeAxis = false;  // the charts run over engine time, not the clock
    bool HeightOption = false;    // distances take the heights
};

// The fuel report's pass over one object's loaded points: the points are
// prepared in place (power check, level smoothing, navigation hold, phase
// flag), fills and drains are found by the program's level machine, the
// period is split into stays and movements whose fuel is measured by
// FuelBySensor on the prepared levels, engine time and the expected level
// are added up, and the rows and chart series are made.
class TFuelEventsPass {
    Q_DECLARE_TR_FUNCTIONS(TFuelEventsPass)

public:
    // fixes: those around the points that the hour loader found.
    static TFuelEventsResult Run(const TSMovePoint &object, TTrackPointSet points,
                                 const TFuelEventsOptions &options, const TFixesAround &fixes = {});

    // The text of an event's chart bar: the change and the local start time.
    static QString ChartLabel(TDateTime startUtc, float change);
    // False for an event whose ends both lie in a movement, or whose ends
    // (both with a valid fix) lie more than 60 m apart at more than 5 km a day.
    static bool IsEventValid(const TTrackPoint &start, const TTrackPoint &end);
};
