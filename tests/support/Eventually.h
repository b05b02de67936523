#pragma once

// Waits for a condition while the event loop runs, failing the GoogleTest
// test when it never holds. Qt's QTRY_* macros report through QTest's own
// log, which a GoogleTest program never reads: their failures passed silently.

#include <QTest>
#include <gtest/gtest.h>

#define ASSERT_EVENTUALLY_WITHIN(condition, ms) \
    ASSERT_TRUE(QTest::qWaitFor([&]() -> bool { return bool(condition); }, ms)) << "never held: " #condition

// The bound only ends a wait that failed: on a busy machine a thread's or the
// database's answer can take seconds, and a passing wait ends as it holds.
constexpr int EventuallyMs = 20000;

#define ASSERT_EVENTUALLY(condition) ASSERT_EVENTUALLY_WITHIN(condition, EventuallyMs)

#define ASSERT_EVENTUALLY_EQ(actual, expected)                                   \
    do {                                                                        \
        (void)QTest::qWaitFor([&]() -> bool { return (actual) == (expected); }, EventuallyMs); \
        ASSERT_EQ(actual, expected);                                            \
    } while (false)
