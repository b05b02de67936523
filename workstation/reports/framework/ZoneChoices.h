#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class TCustomIniFile;

// Geofence names with their filter mode, 1 inside or 2 outside, in list
// order; geofences chosen in neither list are absent.
using TZoneChoices = std::vector<std::pair<QString, int>>;

// Whether a geofence's name can stand as a key of a settings file: one that
// holds "=" or a line break, starts with ";" or "[", or loses blanks at its
// ends would be read back as another key.
bool ZoneNameIsKey(const QString &name);

// "[Zones]": one key per chosen geofence, its name, the value its mode. A
// name that cannot be a key is neither written nor read.
namespace ZoneChoicesFile {

// Only the geofences named are read: 1 inside, 0 or no key neither, any
// other value outside.
TZoneChoices Read(const TCustomIniFile &file, const QStringList &names);
void Write(TCustomIniFile &file, const TZoneChoices &choices);

} // namespace ZoneChoicesFile
