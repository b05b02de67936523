/*
 * Picks a unit by the size of a length or area, scales the value to it and joins the formatted
 * number and the localized unit name with a blank.
 */
#include "platform/mapcontrol/UnitTexts.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/mapcontrol/GlobalSettings.h"

namespace {

QString WithUnit(const QString &pattern, double value, int unit) {
    return FormatFloat(pattern, value, SystemDecimalSeparator()) + QLatin1Char(' ') +
           TMapGlobalSettings().LocalizedString(unit);
}

} // namespace

QString LengthText(double metres) {
    if (metres < 1000)
        return WithUnit(QStringLiteral("0"), metres, TMapGlobalSettings::Metres);
    // Exactly 1000 metres already count as kilometres; 1500 are passed on as 1.5.
    return WithUnit(QStringLiteral("0.##"), metres / 1000, TMapGlobalSettings::Kilometres);
}

QString AreaText(double squareMetres) {
    if (squareMetres < 1e4)
        return WithUnit(QStringLiteral("0"), squareMetres, TMapGlobalSettings::SquareMetres);
    // A hectare is 1e4 square metres, so 25000 are passed on as 2.5.
    if (squareMetres < 1e6)
        return WithUnit(QStringLiteral("0.##"), squareMetres / 1e4, TMapGlobalSettings::Hectares);
    return WithUnit(QStringLiteral("0.000"), squareMetres / 1e6, TMapGlobalSettings::SquareKilometres);
}
