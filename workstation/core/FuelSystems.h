#pragma once

#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"

// An object's two fuel systems, chosen by an index: 0 the first (main)
// system, any other value the second (additional) one. Reports read a
// system's settings only through these, so one computation serves either.

// Nonzero when the system's consumption comes from the points' counter.
int FuelSysFlag(const TSMovePoint &object, int system);
// The smallest rise between two analysed points that opens a fill, litres.
int FuelSysChargeLimit(const TSMovePoint &object, int system);
// The smallest fall that opens a drain, litres, positive: callers negate it.
int FuelSysDischargeLimit(const TSMovePoint &object, int system);
// The reference supply voltage; the engine runs above 0.8 times it.
int FuelSysVoltageLimit(const TSMovePoint &object, int system);
// Litres per engine hour standing, truncated toward zero.
int FuelSysIdleNorm(const TSMovePoint &object, int system);
// The point's supply voltage as the system sees it.
float FuelSysPointVoltage(const TTrackPoint &point, bool secondSystem);
