/*
 * Divides a report period into calendar days and sums up how long each driver was registered.
 * PairDriverRegistrations treats each row as the possible end of the one before it, so the rows
 * have to be in time order, which SortRegistrations provides. DriversText then turns the totals
 * into lines of text.
 */
#include "workstation/reports/summary/DayRows.h"

#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"

#include <algorithm>

TSummaryDays::TSummaryDays(TDateTime periodStart, TDateTime periodEnd)
    : dates_(TWorkloadPeriod::FromDates(UTCToLocal(periodStart), UTCToLocal(periodEnd))),
      periodStart_(periodStart), periodEnd_(periodEnd) {}

// The outer days are cut to the period: from 10:00 on one day to 15:00 on the next, day 0 starts
// at 10:00 and day 1 ends at 15:00, with the day bounds of dates_ in between.
TDateTime TSummaryDays::DayFrom(int day) const {
    return day == 0 ? periodStart_ : dates_.DayFrom(day);
}

TDateTime TSummaryDays::DayTo(int day) const {
    return day == Count() - 1 ? periodEnd_ : dates_.DayTo(day);
}

// The stable sort keeps rows with equal times in their given order, which decides the driver left
// open.
void SortRegistrations(TDriverRegistrations &rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const TDriverRegistration &a, const TDriverRegistration &b) {
        return a.OBJ_TIME < b.OBJ_TIME;
    });
}

// A repeat of the open driver on the same object is skipped, and code 0 closes without opening.
// With A at 8:00, A at 9:00, B at 10:00 and 0 at 12:00, A and B each get one drive of 2 hours. A
// drive still open runs to end.
TDayDrivers PairDriverRegistrations(const TDriverRegistrations &rows, TDateTime end) {
    TDayDrivers drivers;
    const TDriverRegistration *open = nullptr;
    const auto close = [&](TDateTime at) {
        TDrive &drive = drivers[quint32(open->ELEM_ID)];
        ++drive.Count;
        // An end before the registration adds no time, though the drive is still counted.
        drive.Time += std::max(at - open->OBJ_TIME, 0.0);
        open = nullptr;
    };
    for (const TDriverRegistration &row : rows) {
        if (open && row.ELEM_ID == open->ELEM_ID && row.OBJ_ID == open->OBJ_ID)
            continue;
        if (open)
            close(row.OBJ_TIME);
        if (row.ELEM_ID != 0)
            open = &row;
    }
    if (open)
        close(end);
    return drivers;
}

QString DriversText(const TDayDrivers &drivers, const TDriverInfoMap &names) {
    QString text;
    for (const auto &[code, drive] : drivers) {
        // A code without a record still gets its line, with the name left empty.
        const auto record = names.find(code);
        text += u' ' + (record == names.end() ? QString() : record->second.Name) + u' ' + HoursClockText(drive.Time) +
                QStringLiteral(";\n");
    }
    return text;
}
