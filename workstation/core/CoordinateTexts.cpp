#include "workstation/core/CoordinateTexts.h"

namespace {

QString CoordinateToText(int mode, float value, QChar separator, QChar positiveLetter, QChar negativeLetter) {
    if (mode != 1)
        return FormatFloat(QStringLiteral("000.00000"), value, separator);
    if (value >= 0)
        return FormatFloat(positiveLetter + QStringLiteral("0.0000000"), value, separator);
    return FormatFloat(negativeLetter + QStringLiteral("0.0000000"), -double(value), separator);
}

} // namespace

QString LonToText(int mode, float longitude, QChar decimalSeparator) {
    return CoordinateToText(mode, longitude, decimalSeparator, u'E', u'W');
}

QString LatToText(int mode, float latitude, QChar decimalSeparator) {
    return CoordinateToText(mode, latitude, decimalSeparator, u'N', u'S');
}
