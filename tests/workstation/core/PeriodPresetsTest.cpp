/*
 * Checks how the request periods are worked out: presets counted from the current time, shifts
 * laid on a chosen day, a day shown with two times, and the permitted length of a period. The
 * presets read the time through a function handed to them, so each case sets its own "now". Shift
 * times are minutes of the day, starts first and ends second, and a shift past midnight reaches
 * into a neighbouring day. Results are mostly compared as text down to the millisecond.
 */
#include "workstation/core/PeriodPresets.h"

#include <gtest/gtest.h>

namespace {

TDateTime At(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return EncodeDateTime(QDate(y, m, d), QTime(h, min, s));
}

TPeriodPresets PresetsAt(TDateTime now) {
    // The lambda holds its own copy of the time, so the presets stay usable after this function
    // returns and do not depend on the real clock.
    return TPeriodPresets([now] { return now; });
}

// Milliseconds are included because a whole day ends at 23:59:59.999, which would otherwise look
// the same as 23:59:59.
QString Text(TDateTime value) { return ToQDateTime(value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); }

// Shifts 22:00-06:00, 06:00-14:00, 14:00-22:00.
TShiftTimes ThreeShifts() { return {{1320, 360, 840}, {360, 840, 1320}}; }

} // namespace

TEST(PeriodPresets, DayPresetsAreWholeDaysOfTheLocalClock) {
    struct Case {
        const char *name;
        TDateTime now;
        std::function<TPeriod(const TPeriodPresets &)> preset;
        QString from, to;
    };
    // Today counts as one of the last days: five days up to 2 March 2024 are 27, 28 and 29
    // February and 1 and 2 March. Weeks run from Monday to Sunday, so on Sunday 10 March the week
    // is still the one begun on the 4th.
    const Case cases[] = {
        {"today", At(2024, 3, 5, 15, 30), [](auto &p) { return p.DaysAgo(0); }, "2024-03-05", "2024-03-05"},
        {"yesterday over a month end", At(2024, 3, 1, 0, 5), [](auto &p) { return p.DaysAgo(1); }, "2024-02-29",
         "2024-02-29"},
        {"day before yesterday", At(2024, 3, 5, 9), [](auto &p) { return p.DaysAgo(2); }, "2024-03-03", "2024-03-03"},
        {"this month, leap February", At(2024, 2, 10), [](auto &p) { return p.ThisMonth(); }, "2024-02-01",
         "2024-02-29"},
        {"this month, plain February", At(2023, 2, 28, 23), [](auto &p) { return p.ThisMonth(); }, "2023-02-01",
         "2023-02-28"},
        {"this month, April", At(2024, 4, 30), [](auto &p) { return p.ThisMonth(); }, "2024-04-01", "2024-04-30"},
        {"this month, December", At(2024, 12, 1), [](auto &p) { return p.ThisMonth(); }, "2024-12-01", "2024-12-31"},
        {"this week on a Monday", At(2024, 3, 4, 8), [](auto &p) { return p.ThisWeek(); }, "2024-03-04", "2024-03-10"},
        {"this week on a Sunday", At(2024, 3, 10, 23), [](auto &p) { return p.ThisWeek(); }, "2024-03-04",
         "2024-03-10"},
        {"last 5 days", At(2024, 3, 2, 12), [](auto &p) { return p.LastDays(5); }, "2024-02-27", "2024-03-02"},
        {"last 30 days", At(2024, 3, 30, 12), [](auto &p) { return p.LastDays(30); }, "2024-03-01", "2024-03-30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TPeriod period = c.preset(PresetsAt(c.now));
        EXPECT_EQ(Text(period.From), c.from + " 00:00:00.000");
        EXPECT_EQ(Text(period.To), c.to + " 23:59:59.999");
    }
}

TEST(PeriodPresets, LastPeriodEndsNow) {
    const TDateTime now = At(2024, 3, 5, 0, 30, 15);
    // The argument is a position in a list of lengths, not a length: 6 stands for one hour and 0
    // for five minutes. An hour before 00:30:15 falls on the previous day.
    const TPeriod hour = PresetsAt(now).LastPeriod(6);
    EXPECT_EQ(Text(hour.From), "2024-03-04 23:30:15.000");
    EXPECT_EQ(hour.To, now);
    EXPECT_EQ(Text(PresetsAt(now).LastPeriod(0).From), "2024-03-05 00:25:15.000");
}

TEST(PeriodPresets, ShiftsOnAChosenDay) {
    const TDateTime day = At(2024, 3, 5);
    const TShiftTimes shifts = ThreeShifts();
    // The first shift starts at minute 1320 and ends at 360. As the start is later than the end,
    // it is moved back a day and the shift belongs to the day it ends on; the start offset of 1
    // below counts that day.
    EXPECT_EQ(Text(shifts.ShiftOn(0, day).From), "2024-03-04 22:00:00.000");
    EXPECT_EQ(Text(shifts.ShiftOn(0, day).To), "2024-03-05 06:00:00.000");
    EXPECT_EQ(Text(shifts.ShiftOn(1, day).From), "2024-03-05 06:00:00.000");
    EXPECT_EQ(Text(shifts.ShiftOn(1, day).To), "2024-03-05 14:00:00.000");
    EXPECT_EQ(Text(shifts.ShiftOn(2, day).From), "2024-03-05 14:00:00.000");
    EXPECT_EQ(Text(shifts.ShiftOn(2, day).To), "2024-03-05 22:00:00.000");
    EXPECT_EQ(shifts.FirstShiftStartOffset(), 1);
    EXPECT_EQ(shifts.ThirdShiftEndOffset(), 0);

    // Three shifts 06-14, 14-22, 22-06: the third ends the next day.
    const TShiftTimes late{{360, 840, 1320}, {840, 1320, 360}};
    EXPECT_EQ(Text(late.ShiftOn(2, day).From), "2024-03-05 22:00:00.000");
    EXPECT_EQ(Text(late.ShiftOn(2, day).To), "2024-03-06 06:00:00.000");
    // The third shift goes the other way: its start stays on the chosen day and its end moves one
    // day forward.
    EXPECT_EQ(late.ThirdShiftEndOffset(), 1);

    // Two shifts, the second past midnight and no third: the second ends the next day.
    const TShiftTimes two{{480, 1200, 0}, {1200, 480, 0}};
    // A shift whose start and end are both 0 does not exist. That makes the second shift the last
    // one, so it may end on the next day.
    EXPECT_FALSE(two.Exists(2));
    EXPECT_EQ(two.SecondShiftEndOffset(), 1);
    EXPECT_EQ(Text(two.ShiftOn(1, day).To), "2024-03-06 08:00:00.000");
    EXPECT_EQ(late.SecondShiftEndOffset(), 0);
}

// A day with its two times, as the day page shows it: the end on the day
// shown, or on the next when it does not come after the start; a shift's
// times are that shift on the day, past midnight on the side its rule says.
TEST(PeriodPresets, ADayWithItsTimesStandsForWhatItShows) {
    const TDateTime day = At(2026, 12, 17);
    const TShiftTimes late{{360, 840, 1320}, {840, 1320, 360}};
    const TShiftTimes early = ThreeShifts();
    const TShiftTimes secondPastMidnight{{480, 1200, 0}, {1200, 120, 360}};
    // Some rows bind this reference to a temporary. Brace initialisation of an aggregate keeps
    // such a temporary alive as long as the table; a constructor taking the reference would not.
    const struct {
        const TShiftTimes &shifts;
        QTime start, end;
        // Index of the chosen shift, or -1 for none. It matters when two shifts have the same
        // times: for 22:00 to 06:00 as both first and third, 2 gives the night after the day
        // shown, while -1 falls to the first shift and gives the night before.
        int preferred;
        const char *from, *to;
    } cases[] = {
        {late, {0, 0}, {23, 59, 59}, -1, "2026-12-17 00:00:00.000", "2026-12-17 23:59:59.000"},
        {late, {8, 0}, {18, 30}, -1, "2026-12-17 08:00:00.000", "2026-12-17 18:30:00.000"},
        {late, {20, 0, 1}, {8, 0}, -1, "2026-12-17 20:00:01.000", "2026-12-18 08:00:00.000"},
        {late, {0, 0}, {0, 0}, -1, "2026-12-17 00:00:00.000", "2026-12-18 00:00:00.000"},
        {late, {22, 0}, {6, 0}, -1, "2026-12-17 22:00:00.000", "2026-12-18 06:00:00.000"},
        {late, {6, 0}, {14, 0}, -1, "2026-12-17 06:00:00.000", "2026-12-17 14:00:00.000"},
        {early, {22, 0}, {6, 0}, -1, "2026-12-16 22:00:00.000", "2026-12-17 06:00:00.000"},
        // A third shift exists: the second, past midnight, ends before it starts.
        {secondPastMidnight, {20, 0}, {2, 0}, -1, "2026-12-17 20:00:00.000", "2026-12-17 02:00:00.000"},
        // Two shifts with the same times: the one chosen.
        {TShiftTimes{{1320, 600, 1320}, {360, 840, 360}}, {22, 0}, {6, 0}, 2, "2026-12-17 22:00:00.000",
         "2026-12-18 06:00:00.000"},
        {TShiftTimes{{1320, 600, 1320}, {360, 840, 360}}, {22, 0}, {6, 0}, -1, "2026-12-16 22:00:00.000",
         "2026-12-17 06:00:00.000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start.toString().toStdString() + "-" + c.end.toString().toStdString());
        // Both times are put on the epoch date, so the day in the result can come only from the
        // first argument and the shift rules.
        const TPeriod shown = c.shifts.DayShown(day, EncodeDateTime(DateTimeEpoch(), c.start),
                                                EncodeDateTime(DateTimeEpoch(), c.end), c.preferred);
        EXPECT_EQ(Text(shown.From), c.from);
        EXPECT_EQ(Text(shown.To), c.to);
    }
}

TEST(PeriodPresets, ChecksTheLengthOfAPeriod) {
    const TDateTime d = At(2024, 1, 1);
    struct Case {
        const char *name;
        TDateTime from, to;
        TPeriodCheck result;
    };
    // One minute is the shortest period accepted. The longest runs to the end of the 93rd day
    // after the start: from 1 January 2024 that is the last millisecond of 3 April, and midnight
    // of 4 April is already too long. Equal ends count as too short, not as reversed.
    const Case cases[] = {
        {"59 seconds", d + EncodeTime(10, 0, 0), d + EncodeTime(10, 0, 59), TPeriodCheck::TooShort},
        {"equal", d, d, TPeriodCheck::TooShort},
        {"one minute", d + EncodeTime(10, 0, 0), d + EncodeTime(10, 1, 0), TPeriodCheck::Ok},
        {"two minutes", d + EncodeTime(10, 0, 0), d + EncodeTime(10, 2, 0), TPeriodCheck::Ok},
        {"reversed", d + EncodeTime(10, 0, 0), d + EncodeTime(9, 0, 0), TPeriodCheck::Reversed},
        {"93 days 23:59", d, d + 93 + EncodeTime(23, 59, 0), TPeriodCheck::Ok},
        {"93 days 23:59:59.999", d, EndOfDay(d + 93), TPeriodCheck::Ok},
        {"94 days", d, d + 94, TPeriodCheck::TooLong},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TPeriodPresets::Check({c.from, c.to}), c.result);
    }
}
