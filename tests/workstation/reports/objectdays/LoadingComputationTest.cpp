#include "workstation/reports/objectdays/LoadingComputation.h"

#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/reports/framework/SyntheticTrack.h"
#include "workstation/core/TimeConversion.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace synthetic;

// The synthetic tracks start at 09:00 local on 5 March 2024 (UTC+3); the
// report covers 5 to 7 March local.
class LoadingComputation : public ::testing::Test {
protected:
    static TDateTime Day(int march) { return EncodeDate(2024, 3, march); }
    static TDateTime From() { return LocalToUTC(Day(5)); }
    static TDateTime To() { return LocalToUTC(Day(8)) - 1.0 / MSecsPerDay; }
    static TDateTime PastNow() { return Day(20); } // local

    static TLoadingResult Compute(TTrack &track, TDateTime nowLocal = PastNow(),
                                  const TSMovePoint &object = Object()) {
        return ComputeLoading(track.Points, &object, From(), To(), nowLocal, false);
    }

    static void ExpectEmptyRow(const TLoadingDayRow &row, int march) {
        SCOPED_TRACE(march);
        EXPECT_EQ(row.OUTDATE, Day(march));
        EXPECT_EQ(row.MOVETIME, 0);
        EXPECT_EQ(row.STAYONTIME, 0);
        EXPECT_NEAR(row.STAYOFFTIME, 1, 1e-9);
        EXPECT_EQ(row.MOVER2, 0);
    }

private:
    TScopedLocalZone zone_{QTimeZone(3 * 3600)};
};

constexpr double Second = OneSecond;

TEST_F(LoadingComputation, WithoutPointsEveryDayIsEmptyAndOnlyThePastIsOff) {
    struct Case {
        TDateTime nowLocal;
        double stayOff[3]; // days, 5 to 7 March
    } const cases[] = {
        {Day(6) + 0.5, {1, 0.5, 0}}, // the period's middle: its elapsed part
        {Day(1), {0, 0, 0}},         // a period wholly in the future
        {PastNow(), {1, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nowLocal);
        TTrack track;
        const TLoadingResult result = Compute(track, c.nowLocal);
        ASSERT_EQ(result.Days.size(), 3u);
        double stayOff = 0;
        for (int i = 0; i < 3; ++i) {
            const TLoadingDayRow &row = result.Days[size_t(i)];
            EXPECT_EQ(row.OUTDATE, Day(5 + i));
            EXPECT_EQ(row.MOVETIME + row.STAYONTIME + row.MOVER2, 0);
            EXPECT_NEAR(row.STAYOFFTIME, c.stayOff[i], 1e-9) << i;
            stayOff += c.stayOff[i];
        }
        EXPECT_TRUE(result.Minutes.empty());
        EXPECT_EQ(result.TotalMoving, 0);
        EXPECT_EQ(result.TotalStayOn, 0);
        EXPECT_NEAR(result.TotalStayOff, stayOff, 1e-9);
    }
}

TEST_F(LoadingComputation, NoObjectRecordGivesNothing) {
    TTrack track;
    track.Stand(600);
    const TLoadingResult result = ComputeLoading(track.Points, nullptr, From(), To(), PastNow(), false);
    EXPECT_TRUE(result.Days.empty());
    EXPECT_EQ(result.TotalStayOff, 0);
}

TEST_F(LoadingComputation, TodayCountsOnlyItsElapsedPart) {
    TTrack track; // 09:00 local, engine on for 10 minutes
    track.Stand(600);
    const TDateTime now = Day(5) + 0.5;
    const TLoadingResult result = Compute(track, now);
    ASSERT_EQ(result.Days.size(), 3u);
    const TLoadingDayRow &today = result.Days[0];
    const double engineOn = 4 * OneMinute + 590 * Second; // the first step from the period start is capped
    EXPECT_NEAR(today.STAYONTIME, engineOn, 1e-6);
    EXPECT_NEAR(today.STAYOFFTIME, 0.5 - engineOn, 1e-6);
    for (size_t day : {1u, 2u}) // still to come
        EXPECT_EQ(result.Days[day].STAYOFFTIME, 0);
    EXPECT_NEAR(result.TotalStayOn, engineOn, 1e-6);
    EXPECT_NEAR(result.TotalStayOff, 0.5 - engineOn, 1e-6);
}

TEST_F(LoadingComputation, EngineStepsAreCappedAtFourMinutes) {
    TTrack track;
    for (int i = 0; i < 4; ++i)
        track.StartAt(600.0 * i).Stand(Step);
    const TLoadingResult result = Compute(track);
    ASSERT_EQ(result.Days.size(), 3u);
    EXPECT_NEAR(result.Days[0].STAYONTIME, 16 * OneMinute, 1e-6);
    EXPECT_NEAR(result.Days[0].STAYOFFTIME, 1 - 16 * OneMinute, 1e-6);
    EXPECT_EQ(result.Days[0].MOVETIME, 0);
}

TEST_F(LoadingComputation, EngineOffWhileTheSupplyReadsTheTrackersOwnCell) {
    TTrack track;
    track.Stand(1200);
    for (size_t i = 60; i < track.Points.size(); ++i)
        track.Points[i].O_POW = 4; // ignition off after ten minutes
    const TLoadingResult result = Compute(track);
    // the first off point still adds its step: the engine was on before it
    EXPECT_NEAR(result.Days[0].STAYONTIME, 4 * OneMinute + 600 * Second, 1e-6);
}

TEST_F(LoadingComputation, ARunAcrossMidnightIsSplitAtMidnight) {
    const double midnight = 15 * 3600; // 00:00 local on 6 March, seconds after the track's start
    TTrack track;
    track.StartAt(midnight - 600).Stand(300).Move(1200).Stand(600);
    const double metres = track.MovingMetres;
    const TLoadingResult result = Compute(track);
    ASSERT_EQ(result.Days.size(), 3u);
    const TLoadingDayRow &before = result.Days[0];
    const TLoadingDayRow &after = result.Days[1];
    EXPECT_NEAR(before.MOVETIME, 300 * Second, 11 * Second);
    EXPECT_NEAR(after.MOVETIME, 900 * Second, 11 * Second);
    EXPECT_NEAR(result.TotalMoving, before.MOVETIME + after.MOVETIME, 1e-9);
    for (const TLoadingDayRow &day : result.Days)
        EXPECT_NEAR(day.MOVETIME + day.STAYONTIME + day.STAYOFFTIME, 1, 1e-9);
    // the steps up to midnight stay with the first day; the first step of the new day goes to it
    EXPECT_NEAR(before.MOVER2, metres / 1000 * 30 / 120, 0.005);
    EXPECT_NEAR(before.MOVER2 + after.MOVER2, metres / 1000, 0.001);
    ExpectEmptyRow(result.Days[2], 7);
}

// Engine time and moving time belong to the day they were spent in, and a
// day's three times fill it: no day is longer than its 24 hours, whatever
// the steps across its midnights or the short stops with the engine off.
TEST_F(LoadingComputation, EveryDayAddsUpToItsLength) {
    const double midnight = 15 * 3600;
    struct Case {
        const char *what;
        std::function<void(TTrack &)> build;
        double engineBefore, engineAfter; // seconds of engine time on 5 and 6 March
    } const cases[] = {
        // each first point adds the capped step from the period's start, 240 s
        {"an engine step across midnight",
         [=](TTrack &t) { t.StartAt(midnight - 120).Stand(Step).StartAt(midnight + 120).Stand(Step); }, 240 + 120,
         120},
        {"a silence across midnight, capped at four minutes after its start",
         [=](TTrack &t) { t.StartAt(midnight - 60).Stand(Step).StartAt(midnight + 600).Stand(Step); }, 240 + 60,
         180},
        {"a day of engine time ending after midnight",
         [=](TTrack &t) { t.StartAt(10).Stand(midnight + 300); }, 240 + midnight - 10, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TTrack track;
        c.build(track);
        const TLoadingResult result = Compute(track);
        ASSERT_EQ(result.Days.size(), 3u);
        EXPECT_NEAR(result.Days[0].STAYONTIME, c.engineBefore * Second, 11 * Second);
        EXPECT_NEAR(result.Days[1].STAYONTIME, c.engineAfter * Second, 11 * Second);
        for (const TLoadingDayRow &day : result.Days)
            EXPECT_NEAR(day.MOVETIME + day.STAYONTIME + day.STAYOFFTIME, 1, 1e-9);
    }

    // a trip whose engine time the tracker never saw (it ran on its own cell): it stays moving time
    TTrack trip;
    trip.StartAt(3600).Move(600).Stand(60).Move(600).Stand(600);
    for (TTrackPoint &p : trip.Points)
        p.O_POW = 4;
    const TLoadingResult result = Compute(trip);
    const TLoadingDayRow &day = result.Days[0];
    EXPECT_NEAR(day.MOVETIME, 1260 * Second, 11 * Second);
    EXPECT_EQ(day.STAYONTIME, 0);
    EXPECT_NEAR(day.MOVETIME + day.STAYONTIME + day.STAYOFFTIME, 1, 1e-9);
    EXPECT_NEAR(result.TotalStayOff, day.STAYOFFTIME + 2, 1e-9); // and the two empty days
}

TEST_F(LoadingComputation, AGapOfMoreThanADayGivesEmptyRowsAndDropsItsStep) {
    TTrack track;
    track.Move(600);
    const size_t firstAfterGap = track.Points.size();
    track.StartAt(2 * 86400).Move(600);
    for (size_t i = firstAfterGap; i < track.Points.size(); ++i)
        track.Points[i].O_X += 3.0f; // about 190 km away: the silence's step tests as moving
    const TLoadingResult result = Compute(track);
    ASSERT_EQ(result.Days.size(), 3u);
    EXPECT_GT(result.Days[0].MOVER2, 5.0);
    ExpectEmptyRow(result.Days[1], 6);
    EXPECT_GT(result.Days[2].MOVER2, 5.0);
    EXPECT_NEAR(result.Days[0].MOVER2 + result.Days[2].MOVER2, track.MovingMetres / 1000, 0.2);
}

TEST_F(LoadingComputation, AMinuteCountsOncePerPassage) {
    TTrack track; // the same minutes on two days
    track.Stand(60).Move(300).Stand(300);
    track.StartAt(86400).Stand(60).Move(300).Stand(300);
    const TLoadingResult result = Compute(track);
    const int nine = 9 * 60;
    ASSERT_FALSE(result.Minutes.empty());
    for (const TLoadingMinuteRow &row : result.Minutes) {
        SCOPED_TRACE(row.OHOUR);
        EXPECT_GE(row.OHOUR, nine + 1);
        EXPECT_LE(row.OHOUR, nine + 7);
        EXPECT_LE(row.PERCENT, 2 * 100.0 / 3 + 1e-9);
    }
    int twice = 0;
    for (const TLoadingMinuteRow &row : result.Minutes)
        twice += std::abs(row.PERCENT - 2 * 100.0 / 3) < 1e-9 ? 1 : 0;
    EXPECT_GE(twice, 4); // 09:02 to 09:05 moving on both days
}

TEST_F(LoadingComputation, AMonthGivesOneRowPerLocalDay) {
    // points at the month's first and last instants of local time
    TTrackPointSet points(2);
    points[0].REG_TIME = LocalToUTC(EncodeDate(2024, 3, 1));
    points[1].REG_TIME = LocalToUTC(EncodeDate(2024, 3, 31) + 1 - 10 * Second);
    for (TTrackPoint &p : points) {
        p.O_X = 37.6f;
        p.O_Y = 55.75f;
        p.Flags = tpNavValid;
    }
    const TSMovePoint object = Object();
    const TDateTime from = LocalToUTC(EncodeDate(2024, 3, 1));
    const TDateTime to = LocalToUTC(EncodeDate(2024, 4, 1)) - 1.0 / MSecsPerDay;
    const TLoadingResult result = ComputeLoading(points, &object, from, to, EncodeDate(2024, 5, 1), false);
    ASSERT_EQ(result.Days.size(), 31u);
    EXPECT_EQ(result.Days.front().OUTDATE, EncodeDate(2024, 3, 1));
    EXPECT_EQ(result.Days.back().OUTDATE, EncodeDate(2024, 3, 31));
}

TEST_F(LoadingComputation, AClockChangeDayLastsItsOwnLength) {
    SetLocalTimeZone(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    TTrackPointSet none;
    const TSMovePoint object = Object();
    const TDateTime from = LocalToUTC(EncodeDate(2024, 3, 30));
    const TDateTime to = LocalToUTC(EncodeDate(2024, 4, 1)) - 1.0 / MSecsPerDay;
    const TLoadingResult result = ComputeLoading(none, &object, from, to, EncodeDate(2024, 5, 1), false);
    ASSERT_EQ(result.Days.size(), 2u);
    EXPECT_NEAR(result.Days[0].STAYOFFTIME, 1, 1e-9);
    EXPECT_NEAR(result.Days[1].STAYOFFTIME, 23 * OneHour, 1e-9);
    EXPECT_NEAR(result.TotalStayOff, 47 * OneHour, 1e-9);
}

} // namespace
