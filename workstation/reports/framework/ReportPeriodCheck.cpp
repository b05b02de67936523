/*
 * Maps the outcome of the shared period check to the translated text a dialog shows, with an empty
 * string meaning no refusal. The order changes only the wording for a reversed period: from 10:00
 * to 09:00 is refused either way, with the start-and-end text under BordersFirst and the
 * time-settings text under LengthFirst.
 */
#include "workstation/reports/framework/ReportPeriodCheck.h"

#include <QCoreApplication>

QString ReportPeriodRefusal(const TPeriod &period, TPeriodCheckOrder order) {
    TPeriodCheck check = TPeriodPresets::Check(period);
    if (check == TPeriodCheck::Reversed && order == TPeriodCheckOrder::LengthFirst)
        check = TPeriodCheck::TooShort; // a reversed period is shorter than a minute too
    switch (check) {
    case TPeriodCheck::Reversed:
        return QCoreApplication::translate("ReportParams", "Check the start and end of the period!");
    case TPeriodCheck::TooShort:
        return QCoreApplication::translate("ReportParams", "Please check the time settings!");
    case TPeriodCheck::TooLong:
        return QCoreApplication::translate("ReportParams",
                                           "Sorry, but you asked too much time! Please reduce the number ") +
               u'\n' +
               QCoreApplication::translate("ReportParams",
                                           "of days requested and repeat the request with the new parameters.");
    case TPeriodCheck::Ok:
        break;
    }
    return {};
}
