/*
 * Reads and writes the period, with the page under the caller's section and the two times under
 * PeriodSection whatever section is passed.
 */
#include "workstation/reports/framework/ReportPeriodSettings.h"

#include "platform/inifile/IniFile.h"

const QString TReportPeriodSettings::PeriodSection = QStringLiteral("RunStayRep");

void TReportPeriodSettings::ReadPeriod(const TCustomIniFile &file, const QString &pageSection) {
    // Only a stored 1 selects PageDays; a missing key or another number, such as 7, gives
    // PagePeriod, so the index names one of the two pages.
    TimeSelect =
        file.ReadInteger(pageSection, QStringLiteral("TimeSelect"), PagePeriod) == PageDays ? PageDays : PagePeriod;
    TimeFrom = file.ReadDateTime(PeriodSection, QStringLiteral("TimeFrom"), TimeFrom);
    TimeTo = file.ReadDateTime(PeriodSection, QStringLiteral("TimeTo"), TimeTo);
}

void TReportPeriodSettings::WritePeriod(TCustomIniFile &file, const QString &pageSection) const {
    file.WriteInteger(pageSection, QStringLiteral("TimeSelect"), TimeSelect);
    file.WriteDateTime(PeriodSection, QStringLiteral("TimeFrom"), TimeFrom);
    file.WriteDateTime(PeriodSection, QStringLiteral("TimeTo"), TimeTo);
}
