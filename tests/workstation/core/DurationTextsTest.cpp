/*
 * Pins down the exact wording of several duration formatters that take the same input, a span in
 * days, but differ in padding, in which zero units they drop and in when seconds disappear. A test
 * walks a table of spans and expected texts, so trailing spaces count. The expected unit names are
 * English, and the language is state shared by the process: the one test that switches it has to
 * switch it back.
 */
#include "workstation/core/DurationTexts.h"

#include "platform/datetime/DateTime.h"
#include "platform/i18n/Translation.h"

#include <gtest/gtest.h>

namespace {

struct DurationCase {
    // A fraction of a day: 0.0625 is 1.5 hours, and sums of OneHour, OneMinute and OneSecond build
    // the rest.
    double days;
    // Read as Latin-1, so Cyrillic texts can't go in these tables.
    const char *text;
};

} // namespace

// Seconds give way once hours are shown, and a zero unit after the days is skipped. 0.0015 days is
// 129.6 seconds and reads 02 min. 09 sec.: the fraction of a second is cut, not rounded up.
TEST(DurationTexts, DurationToText) {
    const DurationCase cases[] = {
        {1.5, "1 d. 12 h. 00 min. "},
        {0.0015, "02 min. 09 sec."},
        {0, "00 sec."},
        {OneHour, "01 h. 00 min. "},
        {OneHour - OneSecond, "59 min. 59 sec."},
        {2, "2 d. 00 sec."},
        {3 + 5 * OneMinute, "3 d. 05 min. 00 sec."},
        {0.9999999999, "1 d. 00 sec."}, // rounds to the next day, not to "24 h."
        {-1.25, "-1 d. 06 h. 00 min. "},
    };
    for (const DurationCase &c : cases)
        EXPECT_EQ(DurationToText(c.days), QString::fromLatin1(c.text)) << c.days;
}

// Zero hours and minutes are left out only until a larger one of the two is shown: 1.25 keeps "0
// min." after its 6 hours, while 1.0 goes from days straight to seconds.
TEST(DurationTexts, StateDurationTextLeavesOutLeadingZeros) {
    const DurationCase cases[] = {
        {0.0625, "1 h. 30 min. 0 sec."},
        {90 * OneSecond, "1 min. 30 sec."},
        {0, "0 sec."},
        {1.25, "1 days 6 h. 0 min. 0 sec."},
        {1.0, "1 days 0 sec."},
        {OneHour + 5 * OneSecond + 0.4 * OneSecond, "1 h. 0 min. 5 sec."}, // milliseconds dropped
    };
    for (const DurationCase &c : cases)
        EXPECT_EQ(StateDurationText(c.days), QString::fromLatin1(c.text)) << c.days;
}

TEST(DurationTexts, FormatDurationGivesWholeDaysAndAClock) {
    const DurationCase cases[] = {
        {1 + 2 * OneHour + 3 * OneMinute + 4 * OneSecond, "1 d. 02:03:04"},
        {59 * OneSecond, "00:00:59"},
        {0, "00:00:00"},
        {3 - OneSecond, "2 d. 23:59:59"},
        {-(OneHour + OneSecond), "-01:00:01"},
    };
    for (const DurationCase &c : cases)
        EXPECT_EQ(FormatDuration(c.days), QString::fromLatin1(c.text)) << c.days;
}

// Hours run on past a day instead of turning into days, and minutes stay even at zero.
TEST(DurationTexts, DurationTextCountsTotalHours) {
    const DurationCase cases[] = {
        {OneHour * 26 + 5 * OneMinute + 7 * OneSecond, "26 h. 05 min. 07 sec."},
        {42 * OneSecond, "00 min. 42 sec."},
        {0, "00 min. 00 sec."},
        {OneHour, "1 h. 00 min. 00 sec."},
    };
    for (const DurationCase &c : cases)
        EXPECT_EQ(DurationText(c.days), QString::fromLatin1(c.text)) << c.days;
}

// Unlike DurationToText, two whole days keep "00 min." before the seconds.
TEST(DurationTexts, DayDurationTextKeepsMinutesBelowOneMinute) {
    const DurationCase cases[] = {
        {0.1, "02 h. 24 min. "},
        {1.5, "1 d. 12 h. 00 min. "},
        {5 * OneMinute + 30 * OneSecond, "05 min. 30 sec."},
        {42 * OneSecond, "00 min. 42 sec."},
        {0, "00 min. 00 sec."},
        {2, "2 d. 00 min. 00 sec."},
        {1 + 2 * OneHour + 5 * OneMinute, "1 d. 02 h. 05 min. "},
        {45 * OneMinute + 7 * OneSecond, "45 min. 07 sec."},
    };
    for (const DurationCase &c : cases)
        EXPECT_EQ(DayDurationText(c.days), QString::fromLatin1(c.text)) << c.days;
}

// Exactly one day reads as the day's last second, yet longer spans count on past 24 hours.
TEST(DurationTexts, ClockText) {
    const DurationCase cases[] = {
        {1.0, "23:59:59"},
        {0, "00:00:00"},
        {0.5 + 5 * OneMinute + 7 * OneSecond, "12:05:07"},
        {1 - OneSecond, "23:59:59"},
        {26 * OneHour, "26:00:00"},
        {26 * OneHour + 5 * OneMinute, "26:05:00"},
        {23 * OneHour, "23:00:00"}, // a short clock-change day
    };
    for (const DurationCase &c : cases)
        EXPECT_EQ(ClockText(c.days), QString::fromLatin1(c.text)) << c.days;
}

TEST(DurationTexts, HoursClockTextReadsAWholeDayAsTwentyFourHours) {
    const DurationCase cases[] = {
        {1.0, "24:00:00"},
        {0, "00:00:00"},
        {1 - OneSecond, "23:59:59"},
        {25 * OneHour, "25:00:00"}, // a long clock-change day
        {0.5 + 5 * OneMinute + 7 * OneSecond, "12:05:07"},
    };
    for (const DurationCase &c : cases)
        EXPECT_EQ(HoursClockText(c.days), QString::fromLatin1(c.text)) << c.days;
}

// Under a minute the text is empty, so a caller can append it unconditionally.
TEST(DurationTexts, AgoText) {
    const DurationCase cases[] = {
        {0.1, " (2 h. 24 min. ago)"},
        {3 + 5 * OneMinute, " (3 d. 5 min. ago)"},
        {2, " (2 d. ago)"},
        {OneHour, " (1 h. 0 min. ago)"},
        {30 * OneSecond, ""},
        {59 * OneSecond, ""},
        {61 * OneSecond, " (1 min. ago)"},
        {0, ""},
    };
    for (const DurationCase &c : cases)
        EXPECT_EQ(AgoText(c.days), QString::fromLatin1(c.text)) << c.days;
}

TEST(DurationTexts, UnitsFollowTheInterfaceLanguage) {
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    EXPECT_EQ(DurationToText(1.5), QStringLiteral("1 д. 12 ч. 00 мин. "));
    EXPECT_EQ(DurationToText(0.0015), QStringLiteral("02 мин. 09 сек."));
    EXPECT_EQ(AgoText(0.1), QStringLiteral(" (2 ч. 24 мин. назад)"));
    EXPECT_EQ(FormatDuration(1 + 2 * OneHour + 3 * OneMinute + 4 * OneSecond), QStringLiteral("1 д. 02:03:04"));
    // Later tests in the same process expect English; the check after it shows that the units
    // follow the switch back too.
    Translation::SetLanguage(QStringLiteral("en"));
    EXPECT_EQ(AgoText(2), QStringLiteral(" (2 d. ago)"));
}

// The backslash is doubled because a single one before 0 would be a null character and end the
// expected text early. 0.999 days is 23 hours and 58.56 minutes, hence 58.
TEST(DurationTexts, FormatHoursMinutesCountsTotalHoursAndDropsSeconds) {
    const DurationCase cases[] = {
        {1.5, "36\\0"},
        {0.999, "23\\58"},
        {1 + 2 * OneHour + 5 * OneMinute + 50 * OneSecond, "26\\5"},
        {45 * OneMinute, "0\\45"},
        {0, "0\\0"},
        {59 * OneMinute + 59.9996 * OneSecond, "1\\0"}, // rounded to the millisecond first
        {0.9999999999, "24\\0"},
    };
    for (const DurationCase &c : cases)
        EXPECT_EQ(FormatHoursMinutes(c.days), QString::fromLatin1(c.text)) << c.days;
}
