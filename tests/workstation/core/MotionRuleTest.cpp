/*
 * Covers the two steps that decide whether an object moves. One derives a speed from distance and
 * time, keeping state between calls; the other compares a speed, and for some objects the voltage,
 * with the limits that the object's options select.
 */
#include "workstation/core/MotionRule.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(MotionRule, SpeedAndVoltageLimits) {
    TSMovePoint voltageChecked;
    voltageChecked.Options = ooCheckVoltage;
    TSMovePoint lowSpeed;
    lowSpeed.Options = ooLowSpeedMotion;
    const TMotionRule plainRule = TMotionRule::ForObject(TSMovePoint{});
    const TMotionRule voltageRule = TMotionRule::ForObject(voltageChecked);
    const TMotionRule lowRule = TMotionRule::ForObject(lowSpeed);
    const float nan = std::nanf("");

    struct Case {
        const char *name;
        // Held by reference, so the rules built above have to outlive the table.
        const TMotionRule &rule;
        float power;
        float speed;
        bool moving;
    } cases[] = {
        {"3.0 moves", plainRule, 0, 3.0f, true},
        {"2.99 stands", plainRule, 0, 2.99f, false},
        {"2.999 stands", plainRule, 0, 2.999f, false},
        {"0.1 does not move a normal object", plainRule, 0, 0.1f, false},
        {"0.1 moves a low-speed object", lowRule, 0, 0.1f, true},
        {"0.09 stands", lowRule, 0, 0.09f, false},
        {"no voltage check: 0 V moves", plainRule, 0, 50, true},
        {"voltage exactly 0.8 x 12", voltageRule, 9.6f, 50, true},
        {"voltage below", voltageRule, 9.59f, 50, false},
        {"voltage fine, too slow", voltageRule, 14, 2.5f, false},
        {"NaN speed", plainRule, 0, nan, false},
        {"NaN voltage", voltageRule, nan, 50, false},
    };
    // Both questions are asked of each row because exactly one must be true, even for NaN, which
    // counts as stopped.
    for (const Case &c : cases) {
        TTrackPoint p;
        p.O_POW = c.power;
        EXPECT_EQ(c.rule.IsMoving(p, c.speed), c.moving) << c.name;
        EXPECT_EQ(c.rule.IsStopped(p, c.speed), !c.moving) << c.name;
    }
    EXPECT_FLOAT_EQ(voltageRule.VoltageThreshold, 9.6f);
    EXPECT_FLOAT_EQ(TMotionRule{}.VoltageThreshold, 10.0f) << "a path without object record";
}

TEST(MotionRule, MotionSpeedFromDistanceAndTime) {
    // One object serves all the calls, so their order matters. A call without elapsed time leaves
    // the remembered speed alone: 15 is passed twice below, yet 80 still comes back.
    TMotionSpeed speed;
    EXPECT_FLOAT_EQ(speed.Next(0, 500, 40), 0) << "no time passed and no previous speed";
    // 0.1 km in 1/60 of an hour is 6 km/h.
    EXPECT_FLOAT_EQ(speed.Next(OneMinute, 100, 80), 6) << "100 m in a minute, whatever was recorded";
    EXPECT_FLOAT_EQ(speed.Next(0, 100, 15), 80) << "same time: the previous recorded speed";
    EXPECT_FLOAT_EQ(speed.Next(-OneMinute, 100, 15), 80) << "time going back counts as none";
    EXPECT_FLOAT_EQ(speed.Next(OneMinute, 0, 12), 12) << "no distance: the recorded speed";
    EXPECT_FLOAT_EQ(speed.Next(0, 0, 99), 12);
}
