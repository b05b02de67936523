#pragma once

#include "workstation/map/geometry/Zones.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

class TCustomIniFile;

// A geofence file could not be read or written; the message names the file
// and, for a bad value, the place in it.
class EZoneFileError : public std::runtime_error {
public:
    explicit EZoneFileError(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// What the readers of the geofence files share.
namespace ZoneFileParts {

// A reader whose own mark is missing first asks which kind the file shows
// (a zone list has [Main] Num, a control-point file [Points], a point file
// "Prms" lines), so that a file of another kind is named for it, not called
// damaged.
enum class TZoneFileKind { ZoneList, ControlPoints, Points };
std::optional<TZoneFileKind> SettingsKind(const TCustomIniFile &ini);
std::optional<TZoneFileKind> TextKind(const QString &text);
// Throws the error that names both kinds when `kind` is another than `readAs`.
void RefuseOtherKind(const QString &path, std::optional<TZoneFileKind> kind, TZoneFileKind readAs);

QString Tr(const char *text);
// The file as the user knows it.
QString Shown(const QString &path);
// The file's bytes; a missing file is empty, one that exists but cannot be
// read or holds nothing but blanks is an EZoneFileError.
QByteArray ReadBytes(const QString &path);
// A number of a point ("." as the decimal separator), or the error that names its place.
double ToNumber(const QString &text, const QString &error);
// The point, or the error that names its place: numbers that are no place
// on the earth are damage, not a zone.
TZonePoint WorldPoint(double lat, double lon, const QString &place);

} // namespace ZoneFileParts
