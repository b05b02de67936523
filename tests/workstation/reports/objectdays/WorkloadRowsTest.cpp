// The workload report's object-day rows, records, group totals and texts
// over synthetic tracks.

#include "workstation/reports/objectdays/WorkloadRows.h"

#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/reports/framework/SyntheticTrack.h"
#include "workstation/core/TimeConversion.h"

#include <gtest/gtest.h>

namespace {

using namespace synthetic;

// The synthetic tracks start at 09:00 local on 5 March 2024 (UTC+3).
class WorkloadRows : public ::testing::Test {
protected:
    // Midnight of the day in local time; it has to pass through LocalToUTC before it can be
    // compared with the points' REG_TIME.
    static TDateTime Day(int march) { return EncodeDate(2024, 3, march); }
    // Seconds after the synthetic start of a local time of a March day.
    static double Local(int march, int hour, int minute = 0) {
        // Times before 09:00 on the 5th come out negative: Local(5, 0, 30) is 0 - 32400 + 1800 =
        // -30600 seconds.
        return (march - 5) * 86400.0 + (hour - 9) * 3600.0 + minute * 60.0;
    }
    // Trims the caller's track in place to one local day and computes its row, so a track can't be
    // reused for another day afterwards. The default now, 1 April, puts a March day wholly in the
    // past; the tests of today and of a future day pass their own.
    static TObjectDayRow Row(TTrack &track, int march, TDateTime nowLocal = EncodeDate(2024, 4, 1)) {
        const TSMovePoint object = Object();
        // the points of the day as the hour loop keeps them: both ends included
        const TDateTime from = LocalToUTC(Day(march)), to = LocalToUTC(Day(march + 1));
        std::erase_if(track.Points,
                      [from, to](const TTrackPoint &p) { return p.REG_TIME < from || p.REG_TIME > to; });
        // The bounds are in UTC, while now is given in local time.
        return ComputeObjectDay(track.Points, &object, from, to, nowLocal, false);
    }
    // Counts the hours with a non-zero count, not the sum of the counts, so many points within one
    // hour still give 1.
    static int MarkedHours(const TObjectDayRow &row) {
        int marked = 0;
        for (int count : row.HourCounts)
            marked += count != 0;
        return marked;
    }

private:
    // A fixed offset has no clock changes, so the days here last 24 hours unless a test sets
    // another zone.
    TScopedLocalZone zone_{QTimeZone(3 * 3600)};
};

// Durations are fractions of a day, so a past day without points is 1 of engine-off time, shown as
// 24:00:00 and not wrapped to 00:00:00.
TEST_F(WorkloadRows, ADayWithoutPointsIsAllEngineOff) {
    TTrack none;
    const TObjectDayRow row = Row(none, 5);
    EXPECT_EQ(row.RowMoving, 0);
    EXPECT_EQ(row.RowStayOn, 0);
    EXPECT_NEAR(row.RowStayOff, 1, 1e-9);
    EXPECT_EQ(row.RowRun, 0);
    EXPECT_EQ(row.RowMovingPct, 0);
    EXPECT_EQ(row.RowStayOnPct, 0);
    EXPECT_NEAR(row.RowStayOffPct, 100, 1e-9);
    EXPECT_EQ(MarkedHours(row), 0);
    const TWorkloadTotals totals;
    const struct {
        const char *name;
        const char *text;
    } texts[] = {{"MOVETIME", "00:00:00"}, {"CSTAYONTIME", "00:00:00"}, {"CSTAYOFFTIME", "24:00:00"},
                 {"MOV_TIME_%", "0,0"},    {"PARK_ON_TIME_%", "0,0"},   {"PARK_TIME_%", "100,0"},
                 {"MOVERUN", "0,0"}};
    for (const auto &t : texts)
        EXPECT_EQ(WorkloadValueText(QLatin1String(t.name), row, totals, u','), QLatin1String(t.text))
            << t.name;
    // A field outside the computed values yields a result that tests false, which differs from
    // returning a text.
    EXPECT_FALSE(WorkloadValueText(QStringLiteral("NAME"), row, totals, u','));
}

TEST_F(WorkloadRows, MovesJustAfterMidnightAndLateMarkTheFirstAndLastHour) {
    TTrack track;
    track.StartAt(Local(5, 0, 30)).Move(120).Stand(300);
    track.StartAt(Local(5, 23, 10)).Move(120).Stand(300);
    const TObjectDayRow row = Row(track, 5);
    EXPECT_NE(row.HourCounts[0], 0);  // H1
    EXPECT_NE(row.HourCounts[23], 0); // H24
    EXPECT_EQ(MarkedHours(row), 2);
    EXPECT_NE(row.MinuteCounts[30], 0);
    EXPECT_NE(row.MinuteCounts[23 * 60 + 10], 0);
    EXPECT_GT(row.RowMoving, 0);
    // The run is in metres: 2 x 1200 = 2400, with 400 left as a margin for how the points sample
    // each move.
    EXPECT_GT(row.RowRun, 2000); // two runs of 1.2 km
    EXPECT_NEAR(row.RowMovingPct + row.RowStayOnPct + row.RowStayOffPct, 100, 1e-9);
}

TEST_F(WorkloadRows, ARunIntoTheNextDayMarksNoMinuteOfItsStart) {
    TTrack track; // moving from 23:50 through the next midnight, a point exactly at it
    track.StartAt(Local(5, 23, 50)).Move(1200);
    const TDateTime midnight = LocalToUTC(Day(6));
    // Times built by adding seconds may miss midnight by a rounding error, and a point a hair
    // after it would be dropped by the inclusive bound in Row. Setting the exact value keeps the
    // boundary point in the day, which is the case under test.
    for (TTrackPoint &p : track.Points)
        if (std::abs(p.REG_TIME - midnight) < OneSecond / 2)
            p.REG_TIME = midnight;
    const TObjectDayRow row = Row(track, 5);
    EXPECT_NE(row.HourCounts[23], 0);
    // The point at the next midnight has the clock time 00:00; taken by its clock time alone it
    // would mark the first hour and minute of the day that is ending.
    EXPECT_EQ(row.HourCounts[0], 0);
    EXPECT_EQ(row.MinuteCounts[0], 0);
    EXPECT_EQ(MarkedHours(row), 1);
    // The move covers 23:50 to 24:00 of this day, ten minutes; the rest of its 1200 seconds
    // belongs to the 6th.
    EXPECT_GT(row.RowMoving, 9 * OneMinute);
}

TEST_F(WorkloadRows, TodayCountsEngineOffUpToNowAndAFutureDayNothing) {
    TTrack track; // the engine on from midnight for an hour, standing
    track.StartAt(Local(5, 0)).Stand(3610);
    // Now is 10:00, so ten hours have passed: one with the engine on and nine off. The percentage
    // is taken of those ten hours, 1 / 10 = 10, and not of 24.
    const TObjectDayRow today = Row(track, 5, Day(5) + 10 * OneHour);
    EXPECT_NEAR(today.RowStayOn, OneHour, 1e-9);
    EXPECT_NEAR(today.RowStayOff, 9 * OneHour, 1e-9);
    EXPECT_NEAR(today.RowStayOnPct, 10, 1e-6);

    TTrack none;
    // The 6th starts after now, so no part of it has passed; the percentages must stay 0 rather
    // than be divided by a zero length.
    const TObjectDayRow future = Row(none, 6, Day(5) + 10 * OneHour);
    EXPECT_EQ(future.RowMoving + future.RowStayOn + future.RowStayOff, 0);
    EXPECT_EQ(future.RowMovingPct + future.RowStayOnPct + future.RowStayOffPct, 0);
}

// Without an object record even the engine-off time stays 0, unlike a day without points, which is
// all engine-off. The call is made directly because Row passes a record.
TEST_F(WorkloadRows, NoObjectRecordGivesZeros) {
    TTrack track;
    track.Move(600);
    const TObjectDayRow row =
        ComputeObjectDay(track.Points, nullptr, LocalToUTC(Day(5)), LocalToUTC(Day(6)), Day(20), false);
    EXPECT_EQ(row.RowStayOff + row.RowStayOffPct + row.RowRun, 0);
    EXPECT_EQ(MarkedHours(row), 0);
}

TEST_F(WorkloadRows, AClockChangeDayLastsItsOwnLength) {
    // Replaces the fixture's fixed offset; Berlin's clocks go forward on 31 March 2024, the second
    // day of the period.
    SetLocalTimeZone(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    const TWorkloadPeriod period =
        TWorkloadPeriod::FromDates(EncodeDate(2024, 3, 30) + 0.5, EncodeDate(2024, 3, 31));
    ASSERT_EQ(period.DayCount, 2);
    EXPECT_NEAR(period.DayTo(1) - period.DayFrom(1), 23 * OneHour, 1e-9);
    // Compared exactly: neighbouring days share one boundary, with no gap or overlap between them.
    EXPECT_EQ(period.DayTo(0), period.DayFrom(1));
    TTrackPointSet none;
    const TSMovePoint object = Object();
    const TObjectDayRow row =
        ComputeObjectDay(none, &object, period.DayFrom(1), period.DayTo(1), EncodeDate(2024, 5, 1), false);
    EXPECT_NEAR(row.RowStayOff, 23 * OneHour, 1e-9);
    // The share is taken of the day's real 23 hours; against 24 it would be about 95.8.
    EXPECT_NEAR(row.RowStayOffPct, 100, 1e-9);
    EXPECT_EQ(WorkloadValueText(QStringLiteral("CSTAYOFFTIME"), row, {}, u'.'), QStringLiteral("23:00:00"));
}

// The time of day is dropped from both ends and the dates are counted inclusively: 5 March 16:48
// to 7 March 02:24 touches the 5th, 6th and 7th, so 3 days.
TEST_F(WorkloadRows, PeriodIsWholeLocalDays) {
    const struct {
        TDateTime from, to;
        int days;
    } cases[] = {
        {Day(5), Day(5) + 0.99999, 1},
        {Day(5) + 0.7, Day(7) + 0.1, 3},
        {Day(7), Day(5), 1}, // an end before the start still gives one day
    };
    for (const auto &c : cases)
        EXPECT_EQ(TWorkloadPeriod::FromDates(c.from, c.to).DayCount, c.days) << c.from << ' ' << c.to;
    const TWorkloadPeriod period = TWorkloadPeriod::FromDates(Day(5) + 0.7, Day(7) + 0.1);
    EXPECT_EQ(period.PeriodFrom(), Day(5) - 3 * OneHour);
    // PeriodTo is the start of the last day, not its end; WorkloadPeriodEndText turns that same
    // value into 23:59:59 of the day.
    EXPECT_EQ(period.PeriodTo(), Day(7) - 3 * OneHour);
    EXPECT_EQ(period.DayDate(2), Day(7));
    EXPECT_EQ(WorkloadPeriodBeginText(period.PeriodFrom()), QStringLiteral("05.03.24 00:00:00"));
    EXPECT_EQ(WorkloadPeriodEndText(period.PeriodTo()), QStringLiteral("07.03.24 23:59:59"));
}

// The object index runs fastest: with 3 objects, record 4 is day 4 / 3 = 1 and object 4 % 3 = 1.
TEST_F(WorkloadRows, RecordsRunDayByDayThenObjectByObject) {
    ASSERT_EQ(WorkloadRecordCount(3, 2), 6);
    const int expected[6][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};
    for (int r = 0; r < 6; ++r) {
        const TWorkloadRecord at = WorkloadRecordAt(r, 3);
        EXPECT_EQ(at.Day, expected[r][0]) << r;
        EXPECT_EQ(at.Object, expected[r][1]) << r;
    }
    EXPECT_EQ(WorkloadRecordCount(0, 5), 0); // a group without a chosen object
}

TEST_F(WorkloadRows, MinuteChartIsTheShareOfObjectDaysMoving) {
    // two objects over three days; the first moves through 08:15 every day
    TWorkloadTotals totals;
    double moving = 0;
    const int objects = 2, days = 3;
    for (int r = 0; r < WorkloadRecordCount(objects, days); ++r) {
        const TWorkloadRecord at = WorkloadRecordAt(r, objects);
        // The second object keeps an empty track: it adds nothing to the minute sums but still
        // counts among the object-days.
        TTrack track;
        if (at.Object == 0)
            track.StartAt(Local(5 + at.Day, 8, 13)).Move(240).Stand(300);
        const TObjectDayRow row = Row(track, 5 + at.Day);
        moving += row.RowMoving;
        totals.Add(row);
    }
    EXPECT_NEAR(totals.TotalMoving, moving, 1e-12);
    EXPECT_NEAR(totals.TotalStayOff, 6 - totals.TotalMoving - totals.TotalStayOn, 1e-9);
    // The moves last from 08:13 to 08:17, so minute 495 is marked once on each of the three days.
    EXPECT_EQ(totals.GroupMinuteSums[8 * 60 + 15], 3);
    // The divisor is 2 x 3 = 6 object-days, which makes 08:15 3 / 6 = 50 percent. No bar can
    // exceed that, as one of the two objects never moves.
    const std::vector<TMinuteBar> bars = GroupMinuteBars(totals, WorkloadRecordCount(objects, days));
    ASSERT_FALSE(bars.empty());
    bool found = false;
    for (const TMinuteBar &bar : bars) {
        EXPECT_LE(bar.Percent, 50 + 1e-9) << bar.Hour;
        // Bars are placed by fractional hour, so 08:15 is 8 + 15 / 60 = 8.25.
        if (std::abs(bar.Hour - 8.25) < 1e-9) {
            found = true;
            EXPECT_NEAR(bar.Percent, 50, 1e-9);
        }
    }
    EXPECT_TRUE(found);
    // A count of zero records gives no bars instead of a division by zero.
    EXPECT_TRUE(GroupMinuteBars(totals, 0).empty());
}

TEST_F(WorkloadRows, FooterTexts) {
    TWorkloadTotals totals;
    totals.TotalMoving = 1 + 6 * OneHour + 20 * OneMinute;
    totals.TotalStayOn = 1 + 2 * OneHour + 5 * OneMinute;
    // 2.5 days are 60 h; less 30 h 20 min and 26 h 05 min this leaves 3 h 35 min. Being under a
    // day, its text has no day part.
    totals.TotalStayOff = 2.5 - totals.TotalMoving - totals.TotalStayOn;
    // Metres, shown in kilometres to one decimal: 123.456 becomes 123,5.
    totals.TotalRun = 123456;
    const TObjectDayRow row;
    EXPECT_EQ(WorkloadValueText(QStringLiteral("TOTAL_MOVE_TIME"), row, totals, u','),
              QStringLiteral("1 d. 06 h. 20 min. "));
    EXPECT_EQ(WorkloadValueText(QStringLiteral("TOTSTAYONTIME"), row, totals, u','),
              QStringLiteral("1 d. 02 h. 05 min. "));
    EXPECT_EQ(WorkloadValueText(QStringLiteral("TOTSTOFFTIME"), row, totals, u','),
              QStringLiteral("03 h. 35 min. "));
    EXPECT_EQ(WorkloadValueText(QStringLiteral("TOTAL_RUN"), row, totals, u','), QStringLiteral("123,5"));
}

} // namespace
