#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/reports/objectdays/LoadingComputation.h"

#include <QChar>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The number of whole local days from one date to another, both counted;
// at least 1.
int DayCount(TDateTime localFrom, TDateTime localTo);

// The workload report's period: whole local days. Each day is bounded by
// its own local midnight and the next, each converted at its own date, so a
// clock-change day lasts 23 or 25 hours.
struct TWorkloadPeriod {
    TDateTime FirstDay = 0; // local midnight of the first day
    int DayCount = 1;

    // The dates of the dialog's local start and end; the times are dropped.
    static TWorkloadPeriod FromDates(TDateTime localFrom, TDateTime localTo);

    TDateTime PeriodFrom() const;                               // UTC of the first day's local midnight
    TDateTime PeriodTo() const;                                 // UTC of the last day's local midnight
    TDateTime DayDate(int day) const { return FirstDay + day; } // local midnight
    TDateTime DayFrom(int day) const;                           // UTC
    TDateTime DayTo(int day) const;                             // UTC, the next day's start
};

// A group's rows come day by day, and within a day object by object.
struct TWorkloadRecord {
    int Day = 0;
    int Object = 0;
};
TWorkloadRecord WorkloadRecordAt(int record, int objectCount);
// A group without a chosen object has no rows.
int WorkloadRecordCount(int objectCount, int dayCount);

// A group's totals over its rows: times in days, the run in metres, and per
// minute of the day the number of its object-days counted moving then.
struct TWorkloadTotals {
    double TotalMoving = 0;
    double TotalStayOn = 0;
    double TotalStayOff = 0;
    double TotalRun = 0;
    std::array<double, 1440> GroupMinuteSums{};

    void Add(const TObjectDayRow &row);
};

// A bar of the group's minute chart: the share in per cent of the group's
// object-days moving in the minute that begins at Hour (a fraction).
struct TMinuteBar {
    double Hour = 0;
    double Percent = 0;
};
std::vector<TMinuteBar> GroupMinuteBars(const TWorkloadTotals &totals, int recordCount);

// The template's texts that the row in print and its group's totals give;
// none for another name.
std::optional<QString> WorkloadValueText(const QString &name, const TObjectDayRow &row,
                                         const TWorkloadTotals &totals, QChar decimalSeparator);

// The period's ends as the report's head shows them: the start's local
// date and time, and the end's local date with the day's last second.
QString WorkloadPeriodBeginText(TDateTime periodFrom);
QString WorkloadPeriodEndText(TDateTime periodTo);
