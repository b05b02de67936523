/*
 * Turns the bytes of a geofence file into checked values, and ends in an EZoneFileError with a
 * text for the user wherever that fails. A reader takes the bytes first, asks which kind of file
 * they show when its own mark is missing, and then passes single numbers and points through the
 * checks here. No call changes what a later one does.
 */
#include "workstation/map/geofences/ZoneFileParts.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/files/SystemReason.h"
#include "platform/inifile/IniDocument.h"
#include "platform/inifile/IniFile.h"
#include "workstation/core/PlaceRange.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <optional>

EZoneFileError::EZoneFileError(const QString &message) : std::runtime_error(message.toStdString()) {}

namespace {

QString KindName(ZoneFileParts::TZoneFileKind kind) {
    using ZoneFileParts::TZoneFileKind;
    switch (kind) {
    case TZoneFileKind::ZoneList: return ZoneFileParts::Tr("a zone list");
    case TZoneFileKind::ControlPoints: return ZoneFileParts::Tr("a control-point file");
    case TZoneFileKind::Points: return ZoneFileParts::Tr("a point file");
    }
    return QString();
}

} // namespace

namespace ZoneFileParts {

// Num is asked for first, so a file with both [Main] Num and [Points] counts as a zone list.
std::optional<TZoneFileKind> SettingsKind(const TCustomIniFile &ini) {
    if (ini.ValueExists(QStringLiteral("Main"), QStringLiteral("Num")))
        return TZoneFileKind::ZoneList;
    if (ini.SectionExists(QStringLiteral("Points")))
        return TZoneFileKind::ControlPoints;
    return std::nullopt;
}

// A text without a foreign line is judged as a settings file alone; the search for Prms is reached
// only when some line fits no settings file. The multiline option lets ^ match at the start of
// each line, not just of the text.
std::optional<TZoneFileKind> TextKind(const QString &text) {
    if (IniDocument::FirstForeignLine(text) == 0)
        return SettingsKind(TTextIniFile(QString(), text));
    static const QRegularExpression zoneEnd(QStringLiteral("^Prms"), QRegularExpression::MultilineOption);
    return text.contains(zoneEnd) ? std::optional(TZoneFileKind::Points) : std::nullopt;
}

// An unknown kind passes without an error, so the caller still has to throw its own.
void RefuseOtherKind(const QString &path, std::optional<TZoneFileKind> kind, TZoneFileKind readAs) {
    if (kind && *kind != readAs)
        throw EZoneFileError(Tr("The file %1 is %2, not %3.").arg(Shown(path), KindName(*kind), KindName(readAs)));
}

QString Tr(const char *text) { return QCoreApplication::translate("ZoneFiles", text); }

QString Shown(const QString &path) { return QDir::toNativeSeparators(path); }

QByteArray ReadBytes(const QString &path) {
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        throw EZoneFileError(Tr("The file %1 cannot be read: %2").arg(Shown(path), SystemReason::OfFile(file)));
    QByteArray bytes = file.readAll();
    // readAll gives back whatever it got before a failure, so the error state is asked before the
    // bytes are used.
    if (file.error() != QFileDevice::NoError)
        throw EZoneFileError(Tr("The file %1 cannot be read: %2").arg(Shown(path), SystemReason::OfFile(file)));
    // No geofence file is empty, not even one of no zones: an empty one is
    // cut off or was never written whole.
    if (QByteArrayView(bytes).trimmed().isEmpty())
        throw EZoneFileError(Tr("The file %1 is empty; it holds no zones.").arg(Shown(path)));
    return bytes;
}

double ToNumber(const QString &text, const QString &error) {
    double value = 0;
    if (!TryStrToFloat(text, u'.', &value))
        throw EZoneFileError(error);
    return value;
}

TZonePoint WorldPoint(double lat, double lon, const QString &place) {
    // The range check takes the longitude first, the other way round from this function.
    if (!PlaceRange::IsWorldPlace(lon, lat))
        throw EZoneFileError(place + Tr("the point %1,%2 lies outside the latitudes -90..90 or the longitudes "
                                        "-180..180.")
                                         .arg(QString::number(lat), QString::number(lon)));
    TZonePoint point;
    point.Lat = lat;
    point.Lon = lon;
    return point;
}

} // namespace ZoneFileParts
