/*
 * Checks, by printing and reading through the C library, when numbers carry a point and when a
 * locale's comma. The first test relies on what the test main has set up, while the second sets a
 * comma locale itself and overrides it for one thread within a scope.
 */
#include "platform/datetime/FloatFormat.h"
#include "platform/i18n/CNumbers.h"
#include "tests/support/RequiredLocale.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

std::string Printed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

double Read(const char *text) { return std::strtod(text, nullptr); }

} // namespace

// Run under LC_ALL=ru_RU.UTF-8: the test main keeps the C numbers as the programs' mains do.
TEST(CNumbersTest, ProgramsPrintPointsWhileTheDispatchersTextsKeepTheDesktopsComma) {
    EXPECT_EQ(Printed(0.5), "0.5");
    EXPECT_EQ(Read("0.25"), 0.25);
    EXPECT_EQ(SystemDecimalSeparator(), u',');
}

TEST(CNumbersTest, AThreadPrintsPointsUnderACommaLocaleAndOnlyWhileItAsksFor) {
    const TScopedCLocale comma("ru_RU.UTF-8");
    // Without a comma in force here, the points below would prove nothing.
    ASSERT_EQ(Printed(0.5), "0,5");
    {
        const TThreadCNumbers points;
        EXPECT_EQ(Printed(0.5), "0.5");
        EXPECT_EQ(Read("0.25"), 0.25);
        std::string other;
        std::thread([&] { other = Printed(0.5); }).join();
        EXPECT_EQ(other, "0,5") << "another thread keeps the process's locale";
        {
            // Leaving the inner scope must bring back the outer one's points, not the process's
            // comma.
            const TThreadCNumbers nested;
            EXPECT_EQ(Printed(1.5), "1.5");
        }
        EXPECT_EQ(Printed(1.5), "1.5");
    }
    EXPECT_EQ(Printed(0.5), "0,5");
}
