#include "workstation/reports/periodsummaries/YearlySummaryValues.h"

#include "workstation/core/TimeConversion.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

using S = const TSummarySources &;

// The title, a Russian message id, which the catalogue check's extractor
// would garble, so it reaches the translation by name; it reads in the
// language the report is built in.
const char *const YearlyTitleId = "Годовой отчет по парку";

TSummaryVariables::TAnswer AnswerOf(const TSummaryVariables::TVocabulary &fleet, const QString &name) {
    const auto found = std::find_if(fleet.begin(), fleet.end(),
                                    [&name](const TSummaryVariables::TVariable &v) { return v.Name == name; });
    return found->Answer;
}

// The fleet summary's odometer answer over the month in print: the
// correction at the month's start and the month's run; "0" for a month that
// would not start on a first day.
TSummaryVariables::TAnswer MonthOdometer(const TSummaryVariables::TVocabulary &fleet, const QString &name) {
    return [period = AnswerOf(fleet, name)](S s) {
        if (DateOf(UTCToLocal(s.MonthStart)).day() != 1)
            return TReportValue::Text(QStringLiteral("0"));
        TSummarySources month = s;
        month.PeriodStart = s.MonthStart;
        return period(month);
    };
}

// A month without a fuel measurement or without engine hours has no fuel
// per engine hour: "-", as its other rates, not a measured 0.0.
TSummaryVariables::TAnswer MonthFuelPerEngineHour(const TSummaryVariables::TVocabulary &fleet) {
    return [figure = AnswerOf(fleet, QStringLiteral("EXP_ON_MH"))](S s) {
        if (s.Row().FTYPE == 0 || !s.Values || s.Values->EngineOnTime <= 0)
            return TReportValue::Text(QStringLiteral("-"));
        return figure(s);
    };
}

} // namespace

TSummaryVariables::TVocabulary YearlySummaryVocabulary() {
    using V = TSummaryVariables;
    const V::TVocabulary fleet = V::FleetSummary();
    V::TVocabulary yearly =
        V::Answering(fleet, QStringLiteral("REPORTNAME"), [](S) {
            return TReportValue::Text(QCoreApplication::translate("TSummYearReportFrm", YearlyTitleId));
        });
    for (const QString &name : {QStringLiteral("ODO_BEGIN"), QStringLiteral("ODO_END")})
        yearly = V::Answering(std::move(yearly), name, MonthOdometer(fleet, name));
    yearly = V::Answering(std::move(yearly), QStringLiteral("EXP_ON_MH"), MonthFuelPerEngineHour(fleet));
    return V::Inserting(std::move(yearly), QString(),
                        {{QStringLiteral("MONTHNAME"), [](S s) { return TReportValue::Text(s.MonthName); }}});
}
