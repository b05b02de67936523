/*
 * Turns a place into a view's tag and back; Write uses the system decimal separator, so Read has
 * to be given the same one.
 */
#include "workstation/reports/framework/PlaceTag.h"

#include "platform/datetime/FloatFormat.h"

std::optional<TPlaceTag> TPlaceTag::Read(const QString &tag, QChar decimalSeparator, int parts) {
    const QStringList split = tag.split(u';');
    TPlaceTag place;
    // The count is tested before the parts are read, so split[1] exists when it is parsed.
    if (split.size() != parts || parts < 2 || !TryStrToFloat(split[0], decimalSeparator, &place.Lon) ||
        !TryStrToFloat(split[1], decimalSeparator, &place.Lat))
        return std::nullopt;
    place.More = split.mid(2);
    return place;
}

QString TPlaceTag::Write(double lon, double lat) {
    const QString pattern = QStringLiteral("0.0000000000");
    return FormatFloat(pattern, lon, SystemDecimalSeparator()) + u';' +
           FormatFloat(pattern, lat, SystemDecimalSeparator());
}
