#pragma once

#include "workstation/map/geofences/ZoneFileParts.h"
#include "workstation/map/geometry/Zones.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <vector>

// The dispatcher's geofence files, without widgets:
// - the list file (".zlt", and "default.zltd"), a settings file with a
//   [Main] Num and one section per zone numbered from 0, written and read;
// - the control-point file (".cpl"), a settings file whose [Points] keys
//   name the sections of circle zones, read only;
// - the point file (".chp"), lines "Name=", "Addr=", "PExt=(lat,lon,...)"
//   and "Prms" (adds the zone being assembled), read only.
// A reader reads the whole file or throws: nothing half read reaches the
// caller. Numbers use "." as the decimal separator. Files are written as
// UTF-8; a file that is not valid UTF-8 is read as Windows-1251.
namespace ZoneFiles {

// The zones of each file in file order. A missing file holds none; an empty
// one is refused, since the program never writes one.
std::vector<TZone> ReadZoneList(const QString &path);
std::vector<TZone> ReadCplFile(const QString &path);
std::vector<TZone> ReadChpFile(const QString &path);

// What a list file gives up to its first damaged zone: the zones of the
// sections before it, and the error that names the damage (empty when the
// file was read whole). A file damaged as a whole gives no zones.
struct TZoneListRead {
    std::vector<TZone> Zones;
    QString Damage;
};
TZoneListRead ReadZoneListUpToDamage(const QString &path);

// Replaces the file with the whole zone map in ascending zone number; the
// previous file stays when the new one cannot be written whole.
void WriteZoneList(const TZonesList &zones, const QString &path);

// Adds each zone under a new number (NextZoneKey).
void AddZones(TZonesList &zones, std::vector<TZone> added);

// The text of a file's bytes: UTF-8 when they are valid UTF-8, else Windows-1251.
QString DecodeText(const QByteArray &bytes);

} // namespace ZoneFiles
