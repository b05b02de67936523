/*
 * Checks the conversion between QDateTime and a TDateTime number, which counts days from 30
 * December 1899 with the time of day as the fraction. Fixed pairs pin down the scale and its
 * rounding, and a walk across day zero shows that both directions agree.
 */
#include "platform/datetime/DateTime.h"

#include <gtest/gtest.h>

TEST(DateTime, KnownValues) {
    // Before day zero the fraction still counts forward from midnight: -1.25 is day -1, 29
    // December, plus a quarter of a day, so 06:00.
    struct Case {
        TDateTime value;
        QDateTime expected;
    } cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)},
        {2.75, QDateTime(QDate(1900, 1, 1), QTime(18, 0), Qt::UTC)},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC)},
        {-0.5, QDateTime(QDate(1899, 12, 30), QTime(12, 0), Qt::UTC)},
        {35065.0, QDateTime(QDate(1996, 1, 1), QTime(0, 0), Qt::UTC)},
        // Just below midnight rounds up to the next day, not to 24:00.
        {46000.999999999, QDateTime(QDate(2025, 12, 10), QTime(0, 0), Qt::UTC)},
        {-2.0 - 1e-10, QDateTime(QDate(1899, 12, 28), QTime(0, 0), Qt::UTC)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ToQDateTime(c.value), c.expected) << c.value;
    // -0.5 and 0.5 name the same moment; encoding gives the positive one.
    EXPECT_DOUBLE_EQ(FromQDateTime(ToQDateTime(-0.5)), 0.5);
    EXPECT_DOUBLE_EQ(FromQDateTime(ToQDateTime(-1.25)), -1.25);
}

TEST(DateTime, RoundTripsToTheMillisecondAcrossTheEpoch) {
    const QDateTime start(QDate(1899, 12, 27), QTime(23, 59, 59, 1), Qt::UTC);
    // The step is a little over two hours with an odd number of milliseconds, so the 67 moments
    // fall at varied times on both sides of day zero.
    for (qint64 step = 0; step < 6LL * 86400 * 1000; step += 7777777) {
        const QDateTime moment = start.addMSecs(step);
        const TDateTime encoded = FromQDateTime(moment);
        EXPECT_EQ(ToQDateTime(encoded), moment) << encoded;
        EXPECT_EQ(DateOf(encoded), moment.date());
        EXPECT_EQ(TimeOf(encoded), moment.time());
    }
}

TEST(DateTime, PartsAndShortcuts) {
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0), 0.25);
    EXPECT_DOUBLE_EQ(EncodeDate(2026, 3, 1) + EncodeTime(12, 30, 0), EncodeDateTime(QDate(2026, 3, 1), QTime(12, 30)));
    EXPECT_DOUBLE_EQ(OneMinute * 1440, 1.0);
    // A date that does not exist gives 0, the same number as 30 December 1899 itself, so the
    // result alone can't tell the two apart.
    EXPECT_EQ(EncodeDate(2026, 2, 30), 0.0);
}
