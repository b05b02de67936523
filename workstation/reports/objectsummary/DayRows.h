#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/DescriptionRecords.h"
#include "workstation/reports/objectdays/WorkloadRows.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <map>
#include <vector>

// The days of a summary by days: the local dates from the period start's to
// the period end's. A day runs from its local midnight (the period start on
// the first) to the next local midnight (the period end on the last), each
// bound converted at its own date, so a clock-change day lasts 23 or 25 h.
class TSummaryDays {
public:
    TSummaryDays() = default;
    TSummaryDays(TDateTime periodStart, TDateTime periodEnd); // UTC

    int FirstDayNumber() const { return int(dates_.FirstDay); }
    int Count() const { return dates_.DayCount; }
    // The whole-day number of the local date that labels the day.
    int DayNumber(int day) const { return FirstDayNumber() + day; }
    TDateTime DayFrom(int day) const; // UTC
    TDateTime DayTo(int day) const;   // UTC

private:
    TWorkloadPeriod dates_;
    TDateTime periodStart_ = 0;
    TDateTime periodEnd_ = 0;
};

// One driver registration of the server's events (source 8): ELEM_ID is the
// driver's code, 0 for the end of an assignment.
struct TDriverRegistration {
    TDateTime OBJ_TIME = 0; // UTC
    TDateTime REG_TIME = 0;
    quint64 OBJ_ID = 0;
    int EVENT_ID = 0;
    int SOURCE_ID = 0;
    int ELEM_ID = 0;
    double X = 0;
    double Y = 0;
};
using TDriverRegistrations = std::vector<TDriverRegistration>;

// One driver's share of a day.
struct TDrive {
    double Time = 0; // days driven
    int Count = 0;   // assignments
};
using TDayDrivers = std::map<quint32, TDrive>;

// In object time; equal times keep the order they came in.
void SortRegistrations(TDriverRegistrations &rows);

// The assignments of one object's registrations in time order: a
// registration of another driver, of no driver or on another object closes
// the open assignment, and one naming a driver opens that driver's; a
// repeated registration changes nothing. An assignment still open after the
// last row ends at `end`. Each is handed over with the registration that
// opened it and its end.
void ForEachDriverAssignment(const TDriverRegistrations &rows, TDateTime end,
                             const std::function<void(const TDriverRegistration &opening, TDateTime to)> &assignment);

// The day's driving periods per driver from its registrations in time
// order. A registration of another driver, of no driver or on another
// object closes the open assignment, and one naming a driver opens that
// driver's; a repeated registration changes nothing. An assignment still
// open after the last row counts up to `end` (the day's end, or now when
// that is earlier).
TDayDrivers PairDriverRegistrations(const TDriverRegistrations &rows, TDateTime end);

// " name hh:nn:ss;\n" per driver in ascending code; a code the map has no
// record of gets an empty name.
QString DriversText(const TDayDrivers &drivers, const TDriverInfoMap &names);
