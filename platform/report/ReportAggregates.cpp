#include "platform/report/ReportAggregates.h"

#include "platform/report/ReportExpression.h"

namespace {

// Texts sum as the numbers they show, whichever decimal separator they use.
double NumberOf(const TReportValue &value) {
    if (value.Type() != TReportValue::Kind::Text)
        return value.AsFloat();
    return QString(value.AsText()).replace(u',', u'.').trimmed().toDouble();
}

} // namespace

TReportAggregates::TReportAggregates(const TReportBand *footer) {
    if (!footer)
        return;
    for (const TReportView &view : footer->Views)
        for (const QString &name : ReportExpression::References(view.Memo.join(u'\n'))) {
            QString argument;
            if (ReportExpression::SumArgument(name, &argument) && !Sum(argument))
                sums_.emplace_back(argument, 0.0);
        }
}

void TReportAggregates::AddRow(const TEvaluate &evaluate) {
    for (auto &[argument, sum] : sums_)
        sum += NumberOf(evaluate(argument));
}

std::optional<double> TReportAggregates::Sum(const QString &argument) const {
    for (const auto &[name, sum] : sums_)
        if (name == argument)
            return sum;
    return std::nullopt;
}
