/*
 * Checks three smoothers that blend each new value into a kept State, where a negative State means
 * that no value is kept yet. The plain one is given its factor on each call; the other two are
 * given a speed and change behaviour just above 4.
 */
#include "workstation/core/Smoothers.h"

#include <gtest/gtest.h>

TEST(Smoothers, PlainSmootherReturnsItsFirstValueThenMixes) {
    for (float k : {0.0f, 0.2f, 0.9f, 1.0f}) {
        TSmoother s;
        EXPECT_FLOAT_EQ(s.Next(k, 5), 5) << k;
    }
    TSmoother s;
    s.State = 10;
    // The factor weighs the new value: 0.2 * 20 + 0.8 * 10 = 12.
    EXPECT_FLOAT_EQ(s.Next(0.2f, 20), 12);
    EXPECT_FLOAT_EQ(s.State, 12);
    s.Reset();
    EXPECT_FLOAT_EQ(s.Next(0.2f, 7), 7) << "a reset forgets the state";
    s.State = -0.5f;
    EXPECT_FLOAT_EQ(s.Next(0.2f, 3), 3) << "any negative state means no value yet";
}

TEST(Smoothers, AdaptiveFactorChangesAbove4Kmh) {
    struct Case {
        float speed;
        float expected; // state 10, value 20
    } cases[] = {
        {0.0f, 0.11f * 10 + 0.89f * 20},
        {4.0f, 0.11f * 10 + 0.89f * 20},
        {4.01f, 0.8f * 10 + 0.2f * 20},
        {90.0f, 0.8f * 10 + 0.2f * 20},
    };
    // Here the factor weighs the old state instead: standing gives 0.11 * 10 + 0.89 * 20 = 18.9,
    // moving gives 12.
    for (const Case &c : cases) {
        TAdaptiveSmoother s;
        EXPECT_FLOAT_EQ(s.Next(c.speed, 10), 10) << "first value unchanged at " << c.speed;
        EXPECT_FLOAT_EQ(s.Next(c.speed, 20), c.expected) << c.speed;
    }
}

TEST(Smoothers, DualSmootherQuartersWhileMoving) {
    struct Case {
        float speed;
        float first;  // fed 8 first
        float second; // then fed 4
    } cases[] = {
        {0.0f, 8.0f, 0.2f * 8 + 0.8f * 4},
        {4.0f, 8.0f, 0.2f * 8 + 0.8f * 4},
        {4.01f, 2.0f, (0.2f * 2 + 0.8f * 4) * 0.25f},
        {60.0f, 2.0f, (0.2f * 2 + 0.8f * 4) * 0.25f},
    };
    // While moving, the quartered result is also what is kept: 8 gives 2, then (0.2 * 2 + 0.8 * 4)
    // * 0.25 = 0.9.
    for (const Case &c : cases) {
        TDualSmoother s;
        EXPECT_FLOAT_EQ(s.Next(c.speed, 8), c.first) << c.speed;
        EXPECT_FLOAT_EQ(s.Next(c.speed, 4), c.second) << c.speed;
    }
    TDualSmoother s;
    s.MovingFactor = 0.5f;
    s.Next(10, 8);
    s.Reset();
    EXPECT_FLOAT_EQ(s.State, -1);
    EXPECT_FLOAT_EQ(s.MovingFactor, 0.5f) << "a reset keeps the factors";
    // A fall fed while no value is kept (the state of a negative change is
    // negative) comes back whole while standing.
    EXPECT_FLOAT_EQ(s.Next(0, -60), -60);
    EXPECT_FLOAT_EQ(s.Next(0, -60), -60);
}
