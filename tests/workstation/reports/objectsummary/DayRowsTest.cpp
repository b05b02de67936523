// The days of a summary by days, the pairing of driver registrations into
// driving periods and the day's drivers text.

#include "tests/workstation/core/ScopedLocalZone.h"

#include "workstation/core/TimeConversion.h"
#include "workstation/reports/objectsummary/DayRows.h"

#include <gtest/gtest.h>

namespace {

// Date-times count in days, so dividing a duration by this gives hours.
const TDateTime Hour = 1.0 / 24;
const TDateTime March5 = EncodeDate(2024, 3, 5);

// The day is an offset from 5 March, not a day of the month: At(1, 0) is midnight at the start of
// the 6th.
TDateTime At(int day, int hour, int minute = 0) { return March5 + day + EncodeTime(hour, minute, 0); }

// Both end dates count. An end at 23:59:59.999 stays within its date, while one exactly at
// midnight, March5 + 7, already adds the 12th: 5 to 12 March is 8 days.
TEST(SummaryDays, CountsTheLocalDatesOfThePeriod) {
    const TScopedLocalZone zone(QTimeZone(QByteArrayLiteral("Europe/Moscow")));
    const TDateTime lastMs = EncodeTime(23, 59, 59) + 0.999 / 86400;
    const struct {
        TDateTime from, to;
        int days;
    } cases[] = {
        {March5, March5 + lastMs, 1},
        {March5, March5 + 6 + lastMs, 7},
        {March5, March5 + 7, 8},
    };
    for (const auto &c : cases) {
        const TSummaryDays days(LocalToUTC(c.from), LocalToUTC(c.to));
        EXPECT_EQ(days.Count(), c.days) << c.days;
        EXPECT_EQ(days.FirstDayNumber(), int(March5));
        // The outer bounds are the period's own ends, handed back unchanged.
        EXPECT_DOUBLE_EQ(days.DayFrom(0), LocalToUTC(c.from));
        EXPECT_DOUBLE_EQ(days.DayTo(days.Count() - 1), LocalToUTC(c.to));
    }
}

TEST(SummaryDays, TheFirstDayStartsAtThePeriodStartAndTheLastEndsAtItsEnd) {
    const TScopedLocalZone zone(QTimeZone(QByteArrayLiteral("Europe/Moscow")));
    // The period is 26 hours long but touches two local dates, so it splits at the local midnight
    // between them into parts of 14 and 12 hours.
    const TSummaryDays days(LocalToUTC(At(0, 10)), LocalToUTC(At(1, 12)));
    ASSERT_EQ(days.Count(), 2);
    EXPECT_NEAR(UTCToLocal(days.DayFrom(0)), At(0, 10), 1e-9);
    EXPECT_NEAR(UTCToLocal(days.DayTo(0)), At(1, 0), 1e-9);
    EXPECT_NEAR(UTCToLocal(days.DayFrom(1)), At(1, 0), 1e-9);
    EXPECT_NEAR(UTCToLocal(days.DayTo(1)), At(1, 12), 1e-9);
    EXPECT_EQ(days.DayNumber(1), int(March5) + 1);
}

TEST(SummaryDays, TheSpringForwardDayLasts23HoursUnderConsecutiveDates) {
    const TScopedLocalZone zone(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    const TDateTime march30 = EncodeDate(2024, 3, 30);
    const TSummaryDays days(LocalToUTC(march30), LocalToUTC(march30 + 2 + EncodeTime(23, 59, 59)));
    ASSERT_EQ(days.Count(), 3);
    EXPECT_NEAR(days.DayTo(0) - days.DayFrom(0), 24 * Hour, 1e-9);
    EXPECT_NEAR(days.DayTo(1) - days.DayFrom(1), 23 * Hour, 1e-9) << "31 March, clocks forward";
    EXPECT_DOUBLE_EQ(days.DayTo(0), days.DayFrom(1));
    // The numbers follow the calendar, 30 and 31 March and 1 April, although the middle day is an
    // hour short; counting elapsed 24-hour steps would drift from the dates.
    for (int day = 0; day < 3; ++day)
        EXPECT_EQ(days.DayNumber(day), int(march30) + day);
}

// Driver 0 stands for an end of driving: it closes the open assignment and opens none.
TDriverRegistration Registration(TDateTime time, int driver, quint64 object = 9) {
    TDriverRegistration row;
    row.OBJ_TIME = time;
    row.OBJ_ID = object;
    row.SOURCE_ID = 8;
    row.ELEM_ID = driver;
    return row;
}

// A registration closes the open assignment and, unless its driver is 0, opens the next. In the
// first case A drives 8 to 9 and 9 to 12, 4 hours in sum, B 12 to 13 and C 13 to 18. The object
// doesn't matter: a registration on object 10 closes the assignment opened on object 9. What is
// still open at the end runs up to the given end time. The rows here are already in time order.
TEST(DriverPairing, SumsEachDriversAssignments) {
    const int A = 7, B = 12, C = 30;
    const TDateTime dayEnd = At(1, 0);
    const struct {
        const char *name;
        TDriverRegistrations rows;
        TDateTime end;
        std::map<quint32, double> hours;
    } cases[] = {
        {"a closing registration opens its driver's",
         {Registration(At(0, 8), A), Registration(At(0, 9), A), Registration(At(0, 12), B),
          Registration(At(0, 13), C), Registration(At(0, 18), 0)},
         dayEnd,
         {{A, 4}, {B, 1}, {C, 5}}},
        {"still open counts to the day's end", {Registration(At(0, 8), A), Registration(At(0, 9), A), Registration(At(0, 10), A)}, dayEnd, {{A, 16}}},
        {"still open today counts to now", {Registration(At(0, 8), A), Registration(At(0, 10), A)}, At(0, 11, 30), {{A, 3.5}}},
        {"an end with none open is skipped", {Registration(At(0, 7), 0), Registration(At(0, 8), A), Registration(At(0, 10), 0)}, dayEnd, {{A, 2}}},
        {"another object closes", {Registration(At(0, 8), A, 9), Registration(At(0, 9), A, 10), Registration(At(0, 11), 0, 10)}, dayEnd, {{A, 3}}},
        {"no registrations", {}, dayEnd, {}},
    };
    for (const auto &c : cases) {
        const TDayDrivers drivers = PairDriverRegistrations(c.rows, c.end);
        std::map<quint32, double> hours;
        // Rounded to thousandths of an hour so that the maps can be compared exactly; the
        // comparison also fails if a driver is missing or an extra one, such as code 0, appears.
        for (const auto &[code, drive] : drivers)
            hours[code] = std::round(drive.Time / Hour * 1000) / 1000;
        EXPECT_EQ(hours, c.hours) << c.name;
    }
}

TEST(DriverPairing, RegistrationsAreVisitedInTimeOrderWhateverTheirArrival) {
    TDriverRegistrations rows{Registration(At(0, 18), 0), Registration(At(0, 12), 12), Registration(At(0, 8), 7),
                              Registration(At(0, 12), 30)};
    // Pairing works through neighbouring rows, so the sort has to come first. It must be stable:
    // with the two noon rows swapped, driver 12 would get the six hours that belong to driver 30.
    SortRegistrations(rows);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].ELEM_ID, 7);
    EXPECT_EQ(rows[1].ELEM_ID, 12) << "equal times keep their order";
    EXPECT_EQ(rows[2].ELEM_ID, 30);
    EXPECT_EQ(rows[3].ELEM_ID, 0);
    const TDayDrivers drivers = PairDriverRegistrations(rows, At(1, 0));
    EXPECT_NEAR(drivers.at(7).Time, 4 * Hour, 1e-9);
    // Driver 12 is replaced at the same moment, yet keeps an entry of zero length; at() would
    // throw if it were left out.
    EXPECT_NEAR(drivers.at(12).Time, 0, 1e-9);
    EXPECT_NEAR(drivers.at(30).Time, 6 * Hour, 1e-9);
}

// The drivers are entered as 12, 7, 99 but come out by code. Code 99 has no entry in the names, so
// its name is empty and two spaces stand before its time; the driver isn't dropped. Each entry,
// the last included, ends with a semicolon and a line feed.
TEST(DriversText, NamesEachDriverInCodeOrderWithLineFeedsOnly) {
    const TDriverInfoMap names{{12, TDriverInfo{12, QStringLiteral("Petrov"), {}, {}, {}, {}, {}, {}}},
                               {7, TDriverInfo{7, QStringLiteral("Ivanov"), {}, {}, {}, {}, {}, {}}}};
    TDayDrivers drivers;
    drivers[12] = {EncodeTime(0, 20, 5), 1};
    drivers[7] = {EncodeTime(1, 30, 0), 2};
    drivers[99] = {EncodeTime(2, 0, 0), 1};
    EXPECT_EQ(DriversText(drivers, names), QStringLiteral(" Ivanov 01:30:00;\n Petrov 00:20:05;\n  02:00:00;\n"));
    EXPECT_EQ(DriversText({}, names), QString());
}

} // namespace
