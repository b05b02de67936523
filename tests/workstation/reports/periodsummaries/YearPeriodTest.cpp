#include "tests/workstation/core/ScopedLocalZone.h"

#include "workstation/core/TimeConversion.h"
#include "workstation/reports/periodsummaries/YearPeriod.h"

#include <gtest/gtest.h>

// Each month runs from its local first day to the next month's, each bound
// converted at its own date: in Berlin the months of winter time start at
// 23:00 UTC of the day before, those of summer time at 22:00, and December
// ends at 1 January 2025 local.
TEST(YearPeriodTest, MonthBoundsInAZoneWithClockChanges) {
    TScopedLocalZone zone(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    const auto months = YearPeriod::Months(2024);
    for (int m = 0; m < 12; ++m) {
        SCOPED_TRACE(m + 1);
        const bool summer = m >= 3 && m <= 9; // April to October begin in summer time
        const TDateTime localStart = EncodeDate(2024, m + 1, 1);
        EXPECT_NEAR(months[std::size_t(m)].From, localStart - (summer ? 2 : 1) * OneHour, 1e-9);
        EXPECT_NEAR(UTCToLocal(months[std::size_t(m)].From), localStart, 1e-9);
        if (m < 11) {
            EXPECT_EQ(months[std::size_t(m)].To, months[std::size_t(m + 1)].From);
        }
    }
    EXPECT_NEAR(UTCToLocal(months[11].To), EncodeDate(2025, 1, 1), 1e-9);
    EXPECT_NEAR(months[11].To, EncodeDate(2024, 12, 31) + 23 * OneHour, 1e-9);
    // March loses its hour, October keeps one more.
    EXPECT_NEAR(months[2].To - months[2].From, 31 - OneHour, 1e-9);
    EXPECT_NEAR(months[9].To - months[9].From, 31 + OneHour, 1e-9);
}

TEST(YearPeriodTest, NamesAndYearTexts) {
    EXPECT_EQ(YearPeriod::MonthName(0), QStringLiteral("январь"));
    EXPECT_EQ(YearPeriod::MonthName(11), QStringLiteral("декабрь"));
    EXPECT_EQ(YearPeriod::YearOfText("2021"), 2021);
    EXPECT_EQ(YearPeriod::YearOfText("twenty"), 2017);
    EXPECT_EQ(YearPeriod::YearOfText(""), 2017);
}

// The report's months begin with its period: those that end before it are
// left out and the one it falls in starts with it; from 1 January all twelve.
TEST(YearPeriodTest, MonthsFromThePeriodStart) {
    TScopedLocalZone zone(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    const struct {
        TDateTime localStart;
        int firstIndex;
        std::size_t count;
    } cases[] = {
        {EncodeDate(2026, 1, 1), 0, 12},
        {EncodeDate(2026, 12, 6), 11, 1},
        {EncodeDate(2026, 3, 1), 2, 10},
        {EncodeDate(2026, 3, 31), 2, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(DateOf(c.localStart).toString().toStdString());
        const TDateTime start = LocalToUTC(c.localStart);
        const auto months = YearPeriod::MonthsFrom(start);
        ASSERT_EQ(months.size(), c.count);
        EXPECT_EQ(months.front().Index, c.firstIndex);
        EXPECT_EQ(months.front().Bounds.From, start);
        EXPECT_EQ(months.front().Bounds.To, YearPeriod::Months(2026)[std::size_t(c.firstIndex)].To);
        EXPECT_EQ(months.back().Index, 11);
        EXPECT_NEAR(UTCToLocal(months.back().Bounds.To), EncodeDate(2027, 1, 1), 1e-9);
    }
}
