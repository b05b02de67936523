// The shift report's day is the chosen local day, midnight to midnight, also
// where the clock changes that day.

#include "tests/workstation/reports/shifts/ShiftReportFixture.h"

#include "workstation/core/TimeConversion.h"

#include <gtest/gtest.h>

namespace {

using namespace ShiftTest;

class ShiftReportDay : public TShiftReportFixture {};

TEST_F(ShiftReportDay, RunsFromTheChosenLocalMidnightToTheNext) {
    SetLocalTimeZone(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    struct Case {
        TDateTime day;
        double hours;
    };
    for (const Case &c : {Case{EncodeDate(2024, 3, 5), 24}, Case{EncodeDate(2024, 3, 31), 23},
                          Case{EncodeDate(2024, 10, 27), 25}}) {
        SCOPED_TRACE(c.hours);
        Open({TruckIndex}, c.day);
        EXPECT_NEAR(Form().PeriodStart, LocalToUTC(c.day), 1e-9);
        EXPECT_NEAR(Form().PeriodEnd, LocalToUTC(c.day + 1), 1e-9);
        EXPECT_NEAR((Form().PeriodEnd - Form().PeriodStart) * 24, c.hours, 1e-6);
    }
}

} // namespace
