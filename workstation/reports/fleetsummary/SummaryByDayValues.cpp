/*
 * Derives the vocabulary of a one-day row from the fleet summary's by editing its list in turn:
 * names are taken out, some answers replaced, new names put in. Each step takes the list by value
 * and hands it on, so the fleet summary's own is untouched. The answers are functions run later
 * against the sources, so nothing is computed while the list is built.
 */
#include "workstation/reports/fleetsummary/SummaryValues.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"

namespace {

using S = const TSummarySources &;

// The local clock time of a movement's start or end; empty without movement.
TSummaryVariables::TAnswer MoveClock(TDateTime TSummaryValues::*time) {
    // Zero stands for no movement and is tested before the conversion, since UTCToLocal could
    // shift it to a non-zero time. Missing values read as zero too.
    return [time](S s) {
        const TDateTime utc = s.Values ? s.Values->*time : 0;
        return TReportValue::Text(utc == 0 ? QString()
                                           : FormatDateTime(QStringLiteral("hh:nn:ss"), UTCToLocal(utc)));
    };
}

} // namespace

// The fleet summary's vocabulary less what a day cannot show (the odometer,
// the totals over stays), with the day's own names.
TSummaryVariables::TVocabulary TSummaryVariables::SummaryByDays() {
    TVocabulary days = Without(FleetSummary(), {QStringLiteral("L_ODO_BEGIN"), QStringLiteral("L_ODO_END"),
                                                QStringLiteral("ODO_BEGIN"), QStringLiteral("ODO_END"),
                                                QStringLiteral("SPENT_F"), QStringLiteral("L_NORM_SPENT2"),
                                                QStringLiteral("NORM_SPENT_F"), QStringLiteral("EXPTOT_ON_100"),
                                                QStringLiteral("PARK_TIME_TOT"), QStringLiteral("PARK_TIME_TOT%"),
                                                QStringLiteral("SPENT_NORM_F")});
    // Replaced in place: the entry keeps its position, which the insertion before L_MAXVEL below
    // relies on.
    days = Answering(std::move(days), QStringLiteral("L_MAXVEL"), Label(QT_TR_NOOP("Maximal")));
    days = Answering(std::move(days), QStringLiteral("BEGINMOVE"), MoveClock(&TSummaryValues::FirstMoveTime));
    days = Answering(std::move(days), QStringLiteral("ENDMOVE"), MoveClock(&TSummaryValues::LastMoveTime));
    days = Inserting(std::move(days), QStringLiteral("L_MAXVEL"),
                     {{QStringLiteral("L_VEL"), Label(QT_TR_NOOP("Speed"))},
                      {QStringLiteral("L_AVERVEL"), Label(QT_TR_NOOP("Average"))},
                      {QStringLiteral("AVERVEL"), [](S s) {
                           return TReportValue::Text(Number(s, "0", s.Values ? s.Values->AverageSpeed : 0));
                       }}});
    days = Inserting(std::move(days), QStringLiteral("L_EXP_ON_MH"),
                     {{QStringLiteral("WORKTIME0F"), [](S s) {
                           // The duration goes in as stored, in days, whereas WORKTIME0 multiplies
                           // it by 24.
                           return TReportValue::Text(HoursClockText(s.Values ? s.Values->EngineOnTime : 0));
                       }}});
    // No entry matches the name given, so these three go to the end. The day number is formatted
    // as it is, without a conversion from UTC.
    return Inserting(
        std::move(days), QString(),
        {{QStringLiteral("L_DAY"), Label(QT_TR_NOOP("Date"))},
         {QStringLiteral("DAY"),
          [](S s) { return TReportValue::Text(FormatDateTime(ShortDateFormat(), TDateTime(s.DayNumber))); }},
         {QStringLiteral("DRIVERS"), [](S s) { return TReportValue::Text(s.DriversText); }}});
}
