/*
 * Turns the day results of the loading pass into the rows, totals, chart bars and printed texts of
 * the workload report. A period is reduced to whole local dates, and a running record number is
 * split into a day and an object. Each row added to the totals feeds both the printed sums and the
 * minute bars. Times stay in days and distances in metres until a text is made.
 */
#include "workstation/reports/objectdays/WorkloadRows.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"

#include <cmath>

// Both ends are floored first, so the time of day has no effect: 10.9 to 12.1 gives 12 - 10 + 1 =
// 3. An end before the start still gives 1.
int DayCount(TDateTime localFrom, TDateTime localTo) {
    const double days = std::floor(localTo) - std::floor(localFrom) + 1;
    return days > 0 ? int(days) : 1;
}

TWorkloadPeriod TWorkloadPeriod::FromDates(TDateTime localFrom, TDateTime localTo) {
    // The leading :: is needed because inside the struct the plain name means the field.
    return {std::floor(localFrom), ::DayCount(localFrom, localTo)};
}

TDateTime TWorkloadPeriod::PeriodFrom() const {
    return DayFrom(0);
}

TDateTime TWorkloadPeriod::PeriodTo() const {
    // This is where the last day starts; the period closes at DayTo(DayCount - 1).
    return DayFrom(DayCount - 1);
}

TDateTime TWorkloadPeriod::DayFrom(int day) const {
    return LocalToUTC(DayDate(day));
}

TDateTime TWorkloadPeriod::DayTo(int day) const {
    // Converting the next date, not adding 1 to DayFrom, makes the bound equal DayFrom(day + 1)
    // across a clock change.
    return LocalToUTC(DayDate(day + 1));
}

TWorkloadRecord WorkloadRecordAt(int record, int objectCount) {
    if (objectCount <= 0)
        return {};
    // The object changes fastest: with 3 objects, record 7 is day 2, object 1.
    return {record / objectCount, record % objectCount};
}

int WorkloadRecordCount(int objectCount, int dayCount) {
    return objectCount > 0 ? objectCount * dayCount : 0;
}

void TWorkloadTotals::Add(const TObjectDayRow &row) {
    TotalMoving += row.RowMoving;
    TotalStayOn += row.RowStayOn;
    TotalStayOff += row.RowStayOff;
    TotalRun += row.RowRun;
    for (std::size_t i = 0; i < GroupMinuteSums.size(); ++i)
        GroupMinuteSums[i] += row.MinuteCounts[i];
}

std::vector<TMinuteBar> GroupMinuteBars(const TWorkloadTotals &totals, int recordCount) {
    std::vector<TMinuteBar> bars;
    if (recordCount <= 0)
        return bars;
    // Minutes without movement get no bar. Minute 90 with a sum of 3 over 12 records gives Hour
    // 1.5 and 25 per cent; the sums are doubles, so the division keeps its fraction.
    for (std::size_t i = 0; i < totals.GroupMinuteSums.size(); ++i)
        if (totals.GroupMinuteSums[i] > 0)
            bars.push_back({double(i) / 60, totals.GroupMinuteSums[i] / recordCount * 100});
    return bars;
}

std::optional<QString> WorkloadValueText(const QString &name, const TObjectDayRow &row,
                                         const TWorkloadTotals &totals, QChar decimalSeparator) {
    const auto tenths = [decimalSeparator](double value) {
        return FormatFloat(QStringLiteral("0.0"), value, decimalSeparator);
    };
    if (name == QLatin1String("MOVETIME"))
        return HoursClockText(row.RowMoving);
    if (name == QLatin1String("CSTAYONTIME"))
        return HoursClockText(row.RowStayOn);
    if (name == QLatin1String("CSTAYOFFTIME"))
        return HoursClockText(row.RowStayOff);
    if (name == QLatin1String("MOV_TIME_%"))
        return tenths(row.RowMovingPct);
    if (name == QLatin1String("PARK_ON_TIME_%"))
        return tenths(row.RowStayOnPct);
    if (name == QLatin1String("PARK_TIME_%"))
        return tenths(row.RowStayOffPct);
    if (name == QLatin1String("MOVERUN"))
        return tenths(row.RowRun * 0.001);
    if (name == QLatin1String("TOTAL_MOVE_TIME"))
        return DayDurationText(totals.TotalMoving);
    if (name == QLatin1String("TOTSTAYONTIME"))
        return DayDurationText(totals.TotalStayOn);
    if (name == QLatin1String("TOTSTOFFTIME"))
        return DayDurationText(totals.TotalStayOff);
    if (name == QLatin1String("TOTAL_RUN"))
        return tenths(totals.TotalRun * 0.001);
    // No value, unlike an empty text, tells the caller that the name is not one of these.
    return std::nullopt;
}

QString WorkloadPeriodBeginText(TDateTime periodFrom) {
    return FormatDateTime(QStringLiteral("dd.mm.yy hh:nn:ss"), UTCToLocal(periodFrom));
}

QString WorkloadPeriodEndText(TDateTime periodTo) {
    // The quoted part is printed as it stands, since a PeriodTo value is a midnight and would show
    // 00:00:00.
    return FormatDateTime(QStringLiteral("dd.mm.yy \"23:59:59\""), UTCToLocal(periodTo));
}
