/*
 * Formats a longitude or latitude as text. The two public functions differ only in the hemisphere
 * letters they pass to one shared routine, which picks the layout by mode.
 */
#include "workstation/core/CoordinateTexts.h"

#include <cmath>

namespace {

// Expects a value that is not negative, since the letter carries the sign: 54.5 splits into 54
// degrees and 0.5 * 60 = 30.000 minutes.
QString DegreesAndMinutes(QChar letter, double value, QChar separator) {
    const double degrees = std::trunc(value);
    return letter + FormatFloat(QStringLiteral("000"), degrees, separator) + QChar(0x00B0) + u' ' +
           FormatFloat(QStringLiteral("00.000"), (value - degrees) * 60, separator) + u'\'';
}

QString CoordinateToText(int mode, float value, QChar separator, QChar positiveLetter, QChar negativeLetter) {
    if (mode != 1 && mode != 2)
        return FormatFloat(QStringLiteral("000.00000"), value, separator);
    // Zero counts as positive and gets E or N.
    const QChar letter = value >= 0 ? positiveLetter : negativeLetter;
    const double magnitude = std::fabs(double(value));
    if (mode == 2)
        return DegreesAndMinutes(letter, magnitude, separator);
    return FormatFloat(letter + QStringLiteral("0.0000000"), magnitude, separator);
}

} // namespace

QString LonToText(int mode, float longitude, QChar decimalSeparator) {
    return CoordinateToText(mode, longitude, decimalSeparator, u'E', u'W');
}

QString LatToText(int mode, float latitude, QChar decimalSeparator) {
    return CoordinateToText(mode, latitude, decimalSeparator, u'N', u'S');
}
