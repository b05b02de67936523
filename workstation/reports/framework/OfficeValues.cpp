/*
 * Decides from a cell text whether the spreadsheet holds it as text, a number or a date-time, and
 * reads numbers written with either separator. Classification is strict and takes the
 * workstation's separator only, so "12.5" stays text where that is a comma; the either-separator
 * reading is the lenient way for callers that expect a number.
 */
#include "workstation/reports/framework/OfficeValues.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"

#include <QRegularExpression>

QString OfficeFormats::ForCode(int code) {
    switch (code) {
    case 51: return LongDateTime;
    case 1: return OneDecimal;
    default: return Whole;
    }
}

std::optional<double> ReadNumberEitherSeparator(const QString &text, QChar decimalSeparator) {
    double value = 0;
    if (TryStrToFloat(text, decimalSeparator, &value))
        return value;
    // With a comma as separator "12.5" fails the first reading, becomes "12,5" here and reads as
    // 12.5.
    QString other = text;
    if (decimalSeparator == u'.')
        other.replace(u',', u'.');
    else
        other.replace(u'.', u',');
    if (TryStrToFloat(other, decimalSeparator, &value))
        return value;
    return std::nullopt;
}

namespace {

// Sign, digits, and optionally the separator and more digits.
bool IsPlainNumber(QStringView text, QChar decimalSeparator) {
    // A lone "-" fails because no digit follows the sign, and "5," fails because the separator
    // must be followed by a digit.
    qsizetype at = !text.isEmpty() && (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    const auto digits = [&] {
        const qsizetype start = at;
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
            ++at;
        return at > start;
    };
    if (!digits())
        return false;
    if (at < text.size() && text[at] == decimalSeparator) {
        ++at;
        if (!digits())
            return false;
    }
    return at == text.size();
}

} // namespace

TCellTextValue ClassifyCellText(const QString &text, QChar decimalSeparator) {
    static const QRegularExpression dateTime(QStringLiteral(R"(^\d{1,2}\.\d{1,2}\.\d{4} \d{1,2}:\d{2}:\d{2}$)"));
    double value = 0;
    if (IsPlainNumber(text, decimalSeparator) && TryStrToFloat(text, decimalSeparator, &value))
        return {TCellTextValue::TKind::Number, value};
    // Texts of this pattern run from 16 characters ("1.3.2024 9:05:00") to 19, so the length test
    // only spares other texts the pattern match.
    if (text.size() >= 14 && text.size() <= 19 && dateTime.match(text).hasMatch() && TryStrToDateTime(text, &value))
        return {TCellTextValue::TKind::DateTime, value};
    return {};
}
