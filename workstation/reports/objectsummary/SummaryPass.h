#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/FuelEventDetector.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"

#include <QtGlobal>

#include <optional>
#include <span>

// The one row a fleet summary computes for an object, its fields in the
// order the report's result table has them. Times are in days, fuel in
// level units, distances in km, shares in per cent.
struct TSummaryRow {
    qint16 FTYPE = 0; // 0 no fuel data, 1 level sensor, 2 level sensor and counter, 3 counter
    double FROMLEV = 0;
    double TOLEV = 0;
    double RUN = 0;
    double SPENTF = 0;
    double CHARGED = 0;
    double USED = 0;
    double MOTORRUNTIME = 0;
    double MOTORONTIMESTAY = 0;
    double MOTOROFFTIMESTAY = 0;
    double MOVETIME_PROC = 0;
    double ONTIME_PROC = 0;
    double OFFTIME_PROC = 0;
    double RASH_ON100 = 0;
    double FUELVOL = 0;
    double USED2 = 0;
    double USEDONRUN = 0;
    double USEDONSTAY = 0;
    double USED_BY_NORM = 0;
    double NORM = 0;

    bool operator==(const TSummaryRow &) const = default;
};

// The values a summary's variables read beside the row.
struct TSummaryValues {
    TSummaryRow ResultSet;
    float MaxSpeed = 0;             // km/h, the highest recorded speed
    TDateTime FirstMoveTime = 0;    // UTC, 0 without movement
    TDateTime LastMoveTime = 0;
    double EngineOnTime = 0;        // days
    double FuelPerEngineHour = 0;
    double Unit1Time = 0;           // days with the first switch sensor on
    double Unit2Time = 0;
    float MotionFuel = 0;           // the movements' fuel balances
    float StayFuel = 0;             // the stays' fuel balances
    float AverageSpeed = 0;         // km/h while moving, with the day rules only
};

// Which form of the summary computes: the fleet summary's period, or the
// summary by days, whose day keeps its engine time as measured (the engine
// time below the movement time only zeroes the engine time standing) and
// gives the average speed while moving.
enum class TSummaryRules { Period, Day };

struct TSummaryPassOptions {
    TDateTime From = 0; // UTC; the interval's length is the period of the row's times
    TDateTime To = 0;
    bool HeightOption = false; // distances take the heights
    TSummaryRules Rules = TSummaryRules::Period;
};

// The summaries' level machine of the first tank: the object's limits,
// every change smoothed, the fall rule's distance without heights.
TFuelEventSettings LevelSettings(const TSMovePoint &object);

// The fuel a consumption counter counted: each reading's increase over the
// one before; a counter that went back restarted, so its new reading is
// what it counted. The first reading adds nothing.
class TConsumptionCounter {
public:
    void Next(float reading) {
        if (previous_) {
            const float increase = reading - *previous_;
            counted_ += increase < 0 ? reading : increase;
        }
        previous_ = reading;
    }
    double Counted() const { return counted_; }

private:
    std::optional<float> previous_;
    double counted_ = 0;
};

// The fuel an object spent over [from, to] of its points (fuel system 0):
// with events counted (a stay) the level drop with fills added back and
// drains taken off, with events ignored (a movement) the plain level drop;
// never negative. The points' levels are read as they stand.
float ComputeFuelBalance(std::span<const TTrackPoint> points, const TSMovePoint &object, TDateTime from,
                         TDateTime to, bool ignoreEvents);

// The fleet summary's pass over one object's points of an interval, in time
// order: the points are prepared in place (power check, level smoothing,
// navigation hold), the track is split into stays and movements by the
// object's motion rule and least durations, each balanced by
// ComputeFuelBalance; engine and unit time, the counter and the fills and
// drains of the level machine are added up, and the row is made. The fixes
// around the points are those the hour loader found.
TSummaryValues RunSummaryPass(const TSMovePoint &object, TTrackPointSet &points,
                              const TSummaryPassOptions &options, const TFixesAround &fixes = {});
