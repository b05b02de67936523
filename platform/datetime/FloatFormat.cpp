/*
 * Turns numbers into text by a pattern and text back into numbers, and holds the language's
 * decimal separator. FormatFloat has ParsePattern take the pattern apart, lets Qt round to the
 * most decimals allowed, then trims or pads the digits and puts the literal text around them.
 * Callers pass the separator in; TextDecimalSeparator supplies the language's or, if none is set,
 * the desktop's.
 */
#include "platform/datetime/FloatFormat.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

bool IsPlaceholder(QChar c) { return c == u'0' || c == u'#'; }

// The digits part of a pattern: from its first "0", "#" or "." up to its
// last "0" or "#"; what lies around it is literal text.
struct NumberPattern {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

// "0.0# l." gives one integer digit, one to two decimals and the suffix " l.".
NumberPattern ParsePattern(const QString &pattern) {
    NumberPattern result;
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (first < 0 && (IsPlaceholder(pattern[i]) || pattern[i] == u'.'))
            first = i;
        if (IsPlaceholder(pattern[i]))
            last = i;
    }
    // With no "0" or "#" the whole pattern is prefix and all digit counts stay zero.
    if (first < 0 || last < first) {
        result.prefix = pattern;
        return result;
    }
    result.prefix = pattern.left(first);
    result.suffix = pattern.mid(last + 1);
    bool afterPoint = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = pattern[i];
        if (c == u'.') {
            afterPoint = true;
        } else if (!afterPoint) {
            result.minIntegerDigits += c == u'0';
        } else if (IsPlaceholder(c)) {
            ++result.maxDecimals;
            // The last "0" sets the minimum, so "0.#0" writes two decimals every time.
            if (c == u'0')
                result.minDecimals = result.maxDecimals;
        }
    }
    return result;
}

} // namespace

QString FormatFloat(const QString &pattern, double value, QChar decimalSeparator) {
    const NumberPattern format = ParsePattern(pattern);
    // Qt rounds the exact binary value to the nearest, halves away from zero.
    const QString digits = QString::number(std::fabs(value), 'f', format.maxDecimals);
    const qsizetype point = digits.indexOf(u'.');
    QString integerPart = point < 0 ? digits : digits.left(point);
    QString decimals = point < 0 ? QString() : digits.mid(point + 1);
    // Under "0.0##" 1.5 arrives as "1.500" and leaves as "1.5".
    while (decimals.size() > format.minDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);
    // Under "#.##" 0.5 becomes ".5".
    if (integerPart == QLatin1String("0") && format.minIntegerDigits == 0)
        integerPart.clear();
    // Pads only: under "00" 7 becomes "07" and 123 stays whole.
    integerPart = integerPart.rightJustified(format.minIntegerDigits, u'0');
    // The sign is judged on the rounded digits, so -0.04 under "0.0" gives "0.0".
    const bool isZero = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0' || c == u'.'; });
    // The minus goes before the prefix: -2 under "E0.0" is "-E2.0".
    QString out = value < 0 && !isZero ? QStringLiteral("-") : QString();
    out += format.prefix + integerPart;
    if (!decimals.isEmpty())
        out += decimalSeparator + decimals;
    return out + format.suffix;
}

QChar SystemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point[0];
}

namespace {
// A null character means that the language sets no separator.
QChar languageSeparator;
}

QChar TextDecimalSeparator() { return languageSeparator.isNull() ? SystemDecimalSeparator() : languageSeparator; }

void SetLanguageDecimalSeparator(QChar separator) { languageSeparator = separator; }

QChar LanguageDecimalSeparator() { return languageSeparator; }

bool TryStrToFloat(const QString &text, QChar decimalSeparator, double *value) {
    QString normal = text.trimmed();
    // With a comma as separator "1,5" is read and "1.5" refused, so a point cannot slip through as
    // a second decimal sign.
    if (decimalSeparator != u'.') {
        if (normal.contains(u'.'))
            return false;
        normal.replace(decimalSeparator, u'.');
    }
    QLocale c = QLocale::c();
    // With a point as separator this makes "1,234" fail instead of reading as 1234.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double result = c.toDouble(normal, &ok);
    // Qt also parses "inf" and "nan", which are turned down here.
    if (!ok || !std::isfinite(result))
        return false;
    *value = result;
    return true;
}
