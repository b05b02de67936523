#include "workstation/reports/periodsummaries/YearlySummaryValues.h"

#include "workstation/core/TimeConversion.h"

#include <algorithm>

namespace {

using S = const TSummarySources &;

// The fleet summary's odometer answer over the month in print: the
// correction at the month's start and the month's run; "0" for a month that
// would not start on a first day.
TSummaryVariables::TAnswer MonthOdometer(const TSummaryVariables::TVocabulary &fleet, const QString &name) {
    const auto found = std::find_if(fleet.begin(), fleet.end(),
                                    [&name](const TSummaryVariables::TVariable &v) { return v.Name == name; });
    return [period = found->Answer](S s) {
        if (DateOf(UTCToLocal(s.MonthStart)).day() != 1)
            return TReportValue::Text(QStringLiteral("0"));
        TSummarySources month = s;
        month.PeriodStart = s.MonthStart;
        return period(month);
    };
}

} // namespace

TSummaryVariables::TVocabulary YearlySummaryVocabulary() {
    using V = TSummaryVariables;
    const V::TVocabulary fleet = V::FleetSummary();
    V::TVocabulary yearly =
        V::Answering(fleet, QStringLiteral("REPORTNAME"), V::Constant(QStringLiteral("Годовой отчет по парку")));
    for (const QString &name : {QStringLiteral("ODO_BEGIN"), QStringLiteral("ODO_END")})
        yearly = V::Answering(std::move(yearly), name, MonthOdometer(fleet, name));
    return V::Inserting(std::move(yearly), QString(),
                        {{QStringLiteral("MONTHNAME"), [](S s) { return TReportValue::Text(s.MonthName); }}});
}
