/*
 * Checks that one system index picks between the paired fields of an object and of a track point,
 * and that the idle norm turns into an int for odd floats too. TwoSystems gives the two halves
 * different values, so reading the wrong half fails the comparison.
 */
#include "workstation/core/FuelSystems.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TSMovePoint TwoSystems() {
    TSMovePoint object;
    object.FullProvider = 0;
    object.FullProvider2 = 1;
    object.DeltaFuelPlus = 40;
    object.DeltaFuelPlus2 = 140;
    object.DeltaFuelMinus = 50;
    object.DeltaFuelMinus2 = 150;
    object.Voltage = 24;
    object.Voltage2 = 12;
    object.WorkKoeff = 3.99f;
    object.WorkKoeff2 = -0.5f;
    return object;
}

} // namespace

// Index 0 reads the first system, any other index the second.
TEST(FuelSystems, TheIndexChoosesTheSystemForEveryAccessor) {
    const TSMovePoint object = TwoSystems();
    TTrackPoint point;
    point.O_POW = 13.6f;
    point.O_POW2 = 0;
    const struct {
        int system;
        int flag, charge, discharge, voltage, idle;
        float pointVoltage;
    } cases[] = {
        {0, 0, 40, 50, 24, 3, 13.6f},   // 3.99 truncated toward zero
        {1, 1, 140, 150, 12, 0, 0},     // -0.5 too
        {7, 1, 140, 150, 12, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.system);
        EXPECT_EQ(FuelSysFlag(object, c.system), c.flag);
        EXPECT_EQ(FuelSysChargeLimit(object, c.system), c.charge);
        EXPECT_EQ(FuelSysDischargeLimit(object, c.system), c.discharge) << "positive: callers negate it";
        EXPECT_EQ(FuelSysVoltageLimit(object, c.system), c.voltage);
        EXPECT_EQ(FuelSysIdleNorm(object, c.system), c.idle);
        EXPECT_EQ(FuelSysPointVoltage(point, c.system != 0), c.pointVoltage);
    }
}

TEST(FuelSystems, AnIdleNormNoIntegerHoldsReadsAsNone) {
    TSMovePoint object;
    // In C++ a cast to int is undefined for NaN and for values whose whole part does not fit, so
    // such norms have to be sorted out before the cast.
    for (const float norm : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e20f,
                             -1e20f, 0.0f}) {
        object.WorkKoeff = norm;
        EXPECT_EQ(FuelSysIdleNorm(object, 0), 0) << norm;
    }
    // A negative norm that fits is kept: -2.9 gives -2, where rounding down would give -3.
    object.WorkKoeff = -2.9f;
    EXPECT_EQ(FuelSysIdleNorm(object, 0), -2);
}
