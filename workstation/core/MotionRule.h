#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"

// The one rule that decides whether a point of a track counts as moving: its
// motion speed reaches 3 km/h (0.1 km/h for objects with low-speed motion)
// and, where the voltage is checked, its supply voltage O_POW reaches the
// threshold. A value that does not compare (NaN) never moves.
struct TMotionRule {
    bool CheckVoltage = false;
    bool LowSpeed = false;
    float VoltageThreshold = 10.0f; // volts; 10 for a path without object record

    // The rule as the object's options set it: bit 7 checks the voltage against
    // 0.8 times its Voltage, bit 8 selects low-speed motion.
    static TMotionRule ForObject(const TSMovePoint &object);

    // Where the voltage is checked, whether the point's supply reaches the threshold.
    bool Powered(const TTrackPoint &point) const { return !CheckVoltage || point.O_POW >= VoltageThreshold; }
    bool IsMoving(const TTrackPoint &point, float motionSpeed) const;
    bool IsStopped(const TTrackPoint &point, float motionSpeed) const { return !IsMoving(point, motionSpeed); }
};

// The speed that the motion rule tests, formed point by point: the distance
// from the previous position over the elapsed time, the recorded speed when
// the distance is 0, and the previous recorded speed when no time has passed.
class TMotionSpeed {
public:
    // elapsed: days since the previous point; distance: metres from its position.
    float Next(TDateTime elapsed, double distance, float recordedSpeed);

private:
    float LastSpeed = 0;
};
