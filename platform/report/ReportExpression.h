#pragma once

#include "platform/report/ReportTypes.h"

#include <functional>

namespace ReportExpression {

using TResolver = std::function<TReportValue(const QString &name)>;

// Replaces each "[name]" of the text, left to right, with the value the
// resolver gives, printed through the display format. A "[" without its "]"
// stays as it is; values are not expanded again.
QString Expand(const QString &text, const QString &displayFormat, const TResolver &resolve);

// Splits `Dataset."FIELD"`; false for any other name.
bool SplitFieldReference(const QString &name, QString *dataset, QString *field);

} // namespace ReportExpression
