#pragma once

#include "platform/report/ReportTemplate.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The sums a section's footer prints: each "[SUM(argument)]" of its views
// adds the argument's value of every data row printed since the section's
// rows began, so a detail footer sums the rows of its master's current row.
class TReportAggregates {
public:
    // The value of an argument in the row just printed.
    using TEvaluate = std::function<TReportValue(const QString &argument)>;

    explicit TReportAggregates(const TReportBand *footer);

    void AddRow(const TEvaluate &evaluate);
    // None when the footer does not sum this argument.
    std::optional<double> Sum(const QString &argument) const;

private:
    std::vector<std::pair<QString, double>> sums_;
};
