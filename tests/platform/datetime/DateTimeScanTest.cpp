/*
 * Reads date texts back under the pattern that describes them. The first test pairs the scanner
 * with FormatDateTime so that each checks the other; the others cover texts that must be refused
 * and the choice of century for two-digit years.
 */
#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/DateTimeScan.h"

#include <gtest/gtest.h>

namespace {

// What FormatDateTime writes, read back in the same pattern.
TEST(DateTimeScan, ReadsBackWhatEachPatternWrote) {
    // Day, month, hour, minute and second are all different single digits, so swapped fields or a
    // lost leading zero would show.
    const TDateTime value = EncodeDateTime(QDate(2024, 3, 5), QTime(7, 4, 9));
    for (const char *pattern : {"dd.mm.yy hh:nn", "dd.mm.yyyy hh:nn:ss", "d.m.yyyy h:nn:ss", "dd.mm.yy hh:mm:ss",
                                "yyyy-mm-dd\"T\"hh:nn"}) {
        SCOPED_TRACE(pattern);
        const QString text = FormatDateTime(QLatin1String(pattern), value);
        TDateTime read = 0;
        ASSERT_TRUE(TryStrToDateTimeAs(QLatin1String(pattern), text, &read)) << text.toStdString();
        // Some of the patterns write no seconds, so the comparison stops at the minute.
        EXPECT_EQ(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), read), QStringLiteral("05.03.2024 07:04"));
    }
}

TEST(DateTimeScan, RefusesTextsThatDoNotFollowThePattern) {
    const std::pair<const char *, const char *> cases[] = {
        {"dd.mm.yy hh:nn", "31.02.24 10:00"},    // no such day
        {"dd.mm.yy hh:nn", "05.03.24 25:00"},    // no such hour
        {"dd.mm.yy hh:nn", "05.03.24"},          // cut short
        {"dd.mm.yy hh:nn", "05.03.24 10:00 x"},  // more than the pattern
        {"dd.mm.yy hh:nn", "Parking: 0:15:00"},  // another text altogether
        {"dd.mm.yy hh:nn", ""},
        {"dd mmm yyyy", "05 Mar 2024"},          // month names are not read
    };
    for (const auto &[pattern, text] : cases) {
        // A value no case would produce by chance: a refused text must leave the caller's variable
        // as it was.
        TDateTime read = 42;
        EXPECT_FALSE(TryStrToDateTimeAs(QLatin1String(pattern), QString::fromUtf8(text), &read)) << text;
        EXPECT_EQ(read, 42);
    }
}

TEST(DateTimeScan, ATwoDigitYearLiesWithinFiftyYearsOfToday) {
    const int year = QDate::currentDate().year();
    TDateTime read = 0;
    ASSERT_TRUE(TryStrToDateTimeAs(QStringLiteral("dd.mm.yy"), QStringLiteral("01.01.%1").arg(year % 100, 2, 10, QLatin1Char('0')), &read));
    EXPECT_EQ(DateOf(read).year(), year);
    // Sixty years ahead is outside the window, so the digits must mean the century before: in 2026
    // the text ends in 86 and is read as 1986, which is 2026 - 40.
    ASSERT_TRUE(TryStrToDateTimeAs(QStringLiteral("dd.mm.yy"), QStringLiteral("01.01.%1").arg((year + 60) % 100, 2, 10, QLatin1Char('0')), &read));
    EXPECT_EQ(DateOf(read).year(), year - 40);
}

} // namespace
