#pragma once

#include "platform/report/ReportTypes.h"

#include <functional>

namespace ReportExpression {

using TResolver = std::function<TReportValue(const QString &name)>;

// Replaces each "[name]" of the text, left to right, with the value the
// resolver gives, printed through the display format with the decimal
// separator (the desktop's when none). Brackets nest: "[SUM([RUN])]" names
// "SUM([RUN])". A "[" without its "]" stays as it is; values are not
// expanded again.
QString Expand(const QString &text, const QString &displayFormat, const TResolver &resolve,
               QChar decimalSeparator = QChar());

// The names the text refers to, in the order Expand meets them.
QStringList References(const QString &text);

// The argument of an aggregate reference "SUM(argument)"; false for any
// other name.
bool SumArgument(const QString &name, QString *argument);

// A function call "NAME(arguments)" with its name and its arguments' text;
// false for any other name.
bool FunctionCall(const QString &name, QString *function, QString *arguments);

// Splits `Dataset."FIELD"`; false for any other name.
bool SplitFieldReference(const QString &name, QString *dataset, QString *field);

} // namespace ReportExpression
