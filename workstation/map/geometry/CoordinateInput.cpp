/*
 * Turns typed coordinates into signed degrees, the pair parser splitting the text and handing each
 * half to the single one.
 */
#include "workstation/map/geometry/CoordinateInput.h"

namespace CoordinateInput {

double ParseCoord(const QString &text) {
    double sign = 1, total = 0, current = 0, scale = 1;
    bool fraction = false;
    // Ends the number before a mark and adds its share of degrees: 55°30' gives 55 / 1 + 30 / 60 =
    // 55.5.
    const auto closeUnit = [&](double divisor) {
        total += current / divisor;
        current = 0;
        fraction = false;
    };
    for (const QChar c : text) {
        if (c == u'S' || c == u'W' || c == u'-') {
            sign = -1;
        } else if (c >= u'0' && c <= u'9') {
            const int digit = c.unicode() - u'0';
            if (fraction) {
                // Each further decimal digit weighs a tenth of the one before: 5 then 2 add 0.5
                // and 0.02.
                scale *= 0.1;
                current += digit * scale;
            } else {
                current = current * 10 + digit;
            }
        } else if (c == QChar(0x00B0)) {
            closeUnit(1);
        } else if (c == u'\'') {
            closeUnit(60);
        } else if (c == u'"') {
            closeUnit(3600);
        } else if (c == u'.') {
            fraction = true;
            scale = 1;
        }
    }
    // Plain decimal degrees have no mark to close them, so the number still waits in current.
    if (total == 0 && current != 0)
        total = current;
    return sign * total;
}

bool ParseCoordPair(const QString &text, double &lat, double &lon) {
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0)
        return false;
    lat = ParseCoord(text.left(blank));
    // Further blanks between the two numbers stay in this half, where ParseCoord skips them.
    lon = ParseCoord(text.mid(blank + 1));
    return lon >= -360 && lon <= 360 && lat >= -90 && lat <= 90;
}

} // namespace CoordinateInput
