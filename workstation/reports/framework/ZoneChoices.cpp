/*
 * Stores the geofence filter modes in a settings file and reads them back, with the same name
 * check on both ways.
 */
#include "workstation/reports/framework/ZoneChoices.h"

#include "platform/inifile/IniFile.h"
#include "workstation/reports/framework/ZoneFilter.h"

namespace {

const QString ZonesSection = QStringLiteral("Zones");

} // namespace

bool ZoneNameIsKey(const QString &name) {
    return !name.isEmpty() && name == name.trimmed() && !name.contains(u'=') && !name.contains(u'\n') &&
           !name.contains(u'\r') && !name.startsWith(u';') && !name.startsWith(u'[');
}

namespace ZoneChoicesFile {

TZoneChoices Read(const TCustomIniFile &file, const QStringList &names) {
    TZoneChoices choices;
    for (const QString &name : names) {
        if (!ZoneNameIsKey(name))
            continue;
        // A missing key reads as None and so drops out; the result follows the order of the names
        // given, not the file's.
        const int value = file.ReadInteger(ZonesSection, name, TZoneFilter::None);
        if (value != TZoneFilter::None)
            choices.emplace_back(name, value == TZoneFilter::Inside ? TZoneFilter::Inside : TZoneFilter::Outside);
    }
    return choices;
}

void Write(TCustomIniFile &file, const TZoneChoices &choices) {
    // Keys are set but none erased, so an earlier key of a geofence absent from the choices stays.
    for (const auto &[name, mode] : choices)
        if (ZoneNameIsKey(name))
            file.WriteInteger(ZonesSection, name, mode);
}

} // namespace ZoneChoicesFile
