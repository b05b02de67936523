/*
 * Stateless selectors: each picks between a field and its twin ending in 2, and the idle norm
 * alone is also range-checked and converted to int.
 */
#include "workstation/core/FuelSystems.h"

#include <cmath>
#include <limits>

int FuelSysFlag(const TSMovePoint &object, int system) { return system ? object.FullProvider2 : object.FullProvider; }

int FuelSysChargeLimit(const TSMovePoint &object, int system) {
    return system ? object.DeltaFuelPlus2 : object.DeltaFuelPlus;
}

int FuelSysDischargeLimit(const TSMovePoint &object, int system) {
    return system ? object.DeltaFuelMinus2 : object.DeltaFuelMinus;
}

int FuelSysVoltageLimit(const TSMovePoint &object, int system) { return system ? object.Voltage2 : object.Voltage; }

int FuelSysIdleNorm(const TSMovePoint &object, int system) {
    // As a float the int maximum rounds up to 2147483648, so the >= below turns away that value
    // too, which int could not hold.
    const float norm = system ? object.WorkKoeff2 : object.WorkKoeff;
    // A norm no integer holds reads as none rather than as an undefined number.
    if (!std::isfinite(norm) || std::fabs(norm) >= float(std::numeric_limits<int>::max()))
        return 0;
    return int(std::trunc(norm));
}

float FuelSysPointVoltage(const TTrackPoint &point, bool secondSystem) {
    return secondSystem ? point.O_POW2 : point.O_POW;
}
