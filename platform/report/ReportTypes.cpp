/*
 * Turns a report value into the text a view prints: the decimal separator is settled first, then
 * the kind of the value picks the rule.
 */
#include "platform/report/ReportTypes.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"

#include <cstdlib>

QString TReportValue::Format(const QString &displayFormat, QChar decimalSeparator) const {
    // A template's own separator yields to the one the page's language sets.
    const QChar separator = !LanguageDecimalSeparator().isNull() ? LanguageDecimalSeparator()
                            : decimalSeparator.isNull()          ? SystemDecimalSeparator()
                                                                 : decimalSeparator;
    switch (kind_) {
    case Kind::Unset:
        return {};
    case Kind::Text:
        return text_;
    case Kind::Boolean:
        // A boolean ignores the display format.
        return integer_ ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Integer:
        // Identifiers beyond a double's exact range print whole, whatever the format.
        if (displayFormat.isEmpty() || std::abs(integer_) > (qint64(1) << 53))
            return QString::number(integer_);
        return FormatFloat(displayFormat, double(integer_), separator);
    case Kind::Float:
        // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 prints as 0.3.
        // QString::number always writes a point, hence the replacement by the separator
        // afterwards.
        if (displayFormat.isEmpty())
            return QString::number(number_, 'g', 15).replace('.', separator);
        return FormatFloat(displayFormat, number_, separator);
    // The number is a TDateTime here, so the decimal separator plays no part.
    case Kind::DateTime:
        return displayFormat.isEmpty() ? DateTimeToStr(number_) : FormatDateTime(displayFormat, number_);
    }
    return {};
}
