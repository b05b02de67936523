#pragma once

#include "platform/datetime/DateTime.h"

#include <QString>

#include <array>
#include <vector>

// The calendar year of the yearly summary and its months.
namespace YearPeriod {

// One month: from its local first day 00:00 to the next month's, each bound
// converted to UTC at its own date, so a month keeps its length in any zone.
struct TMonth {
    TDateTime From = 0; // UTC
    TDateTime To = 0;
};

std::array<TMonth, 12> Months(int year);

// One month of a report period: its place in the year (0 for January) and
// its bounds.
struct TReportMonth {
    int Index = 0;
    TMonth Bounds;
};

// The months of the year that the report period starts in, from that start
// (UTC) on: a month that ends at or before it is left out, and the month it
// falls in begins with it.
std::vector<TReportMonth> MonthsFrom(TDateTime periodStart);

// The month's name as the report prints it, "январь" for 0 … "декабрь" for 11
// (Russian message ids: in the language the report is built in).
QString MonthName(int index);

// The years the dispatcher may choose, newest first: without an earliest
// permitted date (0) ten years ending with the current one; with one, the
// current year down to the date's year, or the current year alone when the
// date lies in it or later.
std::vector<int> Choices(TDateTime earliestDate, int currentYear);

// A year list entry's year: 2017 for a text that is no number.
int YearOfText(const QString &text);

// 1 January 00:00 of the year, local time.
TDateTime YearStart(int year);

// The local start of the report period of a year: 1 January 00:00, or the
// earliest permitted day (0: none) when that lies later in the year.
TDateTime PeriodStart(int year, TDateTime earliestDate);

} // namespace YearPeriod
