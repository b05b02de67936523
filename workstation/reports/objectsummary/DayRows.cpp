/*
 * Cuts a summary's period into local days and turns driver registrations into driving time per
 * driver and its text. The pairing compares each row only with the open assignment and takes the
 * closing row's time as the end, so rows must go through SortRegistrations first or already be in
 * time order.
 */
#include "workstation/reports/objectsummary/DayRows.h"

#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"

#include <algorithm>

TSummaryDays::TSummaryDays(TDateTime periodStart, TDateTime periodEnd)
    : dates_(TWorkloadPeriod::FromDates(UTCToLocal(periodStart), UTCToLocal(periodEnd))),
      periodStart_(periodStart), periodEnd_(periodEnd) {}

TDateTime TSummaryDays::DayFrom(int day) const {
    // The first day keeps the period's exact start, as the last keeps its exact end; a one-day
    // period uses both.
    return day == 0 ? periodStart_ : dates_.DayFrom(day);
}

TDateTime TSummaryDays::DayTo(int day) const {
    return day == Count() - 1 ? periodEnd_ : dates_.DayTo(day);
}

void SortRegistrations(TDriverRegistrations &rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const TDriverRegistration &a, const TDriverRegistration &b) {
        return a.OBJ_TIME < b.OBJ_TIME;
    });
}

void ForEachDriverAssignment(const TDriverRegistrations &rows, TDateTime end,
                             const std::function<void(const TDriverRegistration &opening, TDateTime to)> &assignment) {
    const TDriverRegistration *open = nullptr;
    for (const TDriverRegistration &row : rows) {
        // The first registration stays open: driver 7 at 8:00 and 9:00, then code 0 at 12:00,
        // gives one assignment from 8:00 to 12:00.
        if (open && row.ELEM_ID == open->ELEM_ID && row.OBJ_ID == open->OBJ_ID)
            continue;
        if (open)
            assignment(*open, row.OBJ_TIME);
        // This points into rows, so the callback must not change the vector.
        open = row.ELEM_ID != 0 ? &row : nullptr;
    }
    if (open)
        assignment(*open, end);
}

TDayDrivers PairDriverRegistrations(const TDriverRegistrations &rows, TDateTime end) {
    TDayDrivers drivers;
    ForEachDriverAssignment(rows, end, [&drivers](const TDriverRegistration &opening, TDateTime to) {
        TDrive &drive = drivers[quint32(opening.ELEM_ID)];
        ++drive.Count;
        // An opening later than the end adds no time, though it is still counted as an assignment.
        drive.Time += std::max(to - opening.OBJ_TIME, 0.0);
    });
    return drivers;
}

QString DriversText(const TDayDrivers &drivers, const TDriverInfoMap &names) {
    QString text;
    for (const auto &[code, drive] : drivers) {
        const auto record = names.find(code);
        text += u' ' + (record == names.end() ? QString() : record->second.Name) + u' ' + HoursClockText(drive.Time) +
                QStringLiteral(";\n");
    }
    return text;
}
