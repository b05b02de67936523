#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"

#include <QString>

#include <functional>

// The limits a road safety report rates against.
struct TAccelLimits {
    int MaxVelocity = 60;         // km/h
    float MaxAcceleration = 0.1f; // g
    float MaxDeceleration = 0.1f; // g, positive
};

// How one object was driven over the period.
struct TAccelRow {
    quint64 V_OBJ_ID = 0;
    QString O_GROUP_NAME;          // the map label
    double O_MAX_ACELERATION = 0;  // g
    double O_MAX_BRAKE = 0;        // g, positive
    int O_NUM_ACCEL = 0;
    int O_NUM_DEACCEL = 0;
    double O_OUT_MAXVEL = 0;       // km/h, highest speed of the ended over-speed episodes
    TDateTime O_OVERV_TIME = 0;    // days spent in the ended episodes
    double O_RUN = 0;              // km of the trips
    double O_SCORE = 0;            // lower is better
};

// Speeds are km/h and times days, so an acceleration is km/h per day; one g
// is 9.8 m/s² and one m/s² is 3.6 × 86400 km/h per day.
constexpr double KmhPerDayPerMs2 = 311040.0;
constexpr double Gravity = 9.8;

// Rates one object's points (UTC, in load order; changed in place by the
// shared point preprocessing, so a point without power or fix keeps the
// last position). Accelerations are compared only between valid fixes at
// least about a second apart and count when strictly beyond a limit; an
// over-speed episode counts once a point at or below the limit ends it. The
// run is the distance of the trips the motion machine confirms, a trip still
// under way at the end included. The score weighs accelerations and
// brakings per 100 km and the top speed's excess; with no run it is 0.
// How far a top speed lies above the limit: what the score weighs and the
// "excess" column prints; 0 when the top does not pass the limit.
double SpeedExcess(double topSpeed, int limit);

class TAccelScoring {
public:
    TAccelScoring(const TSMovePoint &object, const TAccelLimits &limits, bool useHeight);

    // Object-level diagnostic lines; DebugLog by default.
    std::function<void(const QString &line)> Trace;

    // The row names the object by its identifier and map label.
    TAccelRow Score(TTrackPointSet &points, quint64 objectId, const QString &mapLabel) const;

    float AccelerationLimit() const { return accelLimit_; } // km/h per day
    float BrakingLimit() const { return brakeLimit_; }      // km/h per day, negative

private:
    void TraceLimits() const;

    const TSMovePoint &object_;
    const TAccelLimits limits_;
    const bool useHeight_;
    const float accelLimit_;
    const float brakeLimit_;
};
