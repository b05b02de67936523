/*
 * Turns a calendar year into month bounds, cut in local time and stored in UTC, and supplies the
 * year choices and the start date for a yearly report. MonthsFrom builds on Months, then drops or
 * shortens months by the period start. The functions share no state.
 */
#include "workstation/reports/periodsummaries/YearPeriod.h"

#include "workstation/core/TimeConversion.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace YearPeriod {

std::array<TMonth, 12> Months(int year) {
    std::array<TMonth, 12> months;
    for (int m = 0; m < 12; ++m) {
        months[std::size_t(m)].From = LocalToUTC(EncodeDate(year, m + 1, 1));
        // December ends at 1 January of the next year, as there is no month 13 to encode.
        months[std::size_t(m)].To = LocalToUTC(m == 11 ? EncodeDate(year + 1, 1, 1) : EncodeDate(year, m + 2, 1));
    }
    return months;
}

std::vector<TReportMonth> MonthsFrom(TDateTime periodStart) {
    std::vector<TReportMonth> months;
    // The year comes from the local date: east of Greenwich, local 1 January 00:00 is still 31
    // December in UTC.
    const std::array<TMonth, 12> year = Months(DateOf(UTCToLocal(periodStart)).year());
    for (int m = 0; m < 12; ++m) {
        TMonth bounds = year[std::size_t(m)];
        if (bounds.To <= periodStart)
            continue;
        bounds.From = std::max(bounds.From, periodStart);
        months.push_back({m, bounds});
    }
    return months;
}

QString MonthName(int index) {
    static const char *const names[12] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                          "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
    return index >= 0 && index < 12 ? QCoreApplication::translate("YearPeriod", names[index]) : QString();
}

std::vector<int> Choices(TDateTime earliestDate, int currentYear) {
    std::vector<int> years;
    const int first = earliestDate == 0 ? currentYear - 9 : std::min(DateOf(earliestDate).year(), currentYear);
    for (int year = currentYear; year >= first; --year)
        years.push_back(year);
    return years;
}

int YearOfText(const QString &text) {
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    // Zero, negative years and 9999 up also give 2017; the upper bound keeps year + 1, which
    // Months encodes, within four digits.
    return ok && year > 0 && year < 9999 ? year : 2017;
}

TDateTime YearStart(int year) { return EncodeDate(year, 1, 1); }

TDateTime PeriodStart(int year, TDateTime earliestDate) {
    return std::max(YearStart(year), std::floor(earliestDate));
}

} // namespace YearPeriod
