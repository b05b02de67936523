/*
 * Reads and writes the sensor-use dialog's choices as an ini file, with the period and geofence
 * parts left to shared helpers.
 */
#include "workstation/reports/sensoruse/UsingSensSettings.h"

#include "platform/inifile/IniFile.h"
#include "workstation/core/PeriodPresets.h"
#include "workstation/reports/framework/ReportSettingsFile.h"

namespace {

const QString ZonesFilterKey = QStringLiteral("ZonesFilter");

} // namespace

TUsSensSettings TUsSensSettings::Read(const QString &fileName, TDateTime today, const QStringList &zoneNames) {
    TUsSensSettings settings;
    // The defaults are set before ReadPeriod, so a period value it does not find keeps today's
    // bounds.
    settings.TimeFrom = EncodeDateTime(DateOf(today));
    settings.TimeTo = EndOfDay(today);
    const TMemIniFile file(fileName);
    settings.ZonesFilter = file.ReadBool(ReportSettingsFile::CommonSection, ZonesFilterKey, false);
    settings.ReadPeriod(file);
    settings.Zones = ZoneChoicesFile::Read(file, zoneNames);
    return settings;
}

bool TUsSensSettings::Write(const QString &fileName) const {
    TMemIniFile file(fileName);
    // Clearing first keeps entries of geofences no longer chosen from surviving in the new file.
    file.Clear();
    WritePeriod(file);
    file.WriteBool(ReportSettingsFile::CommonSection, ZonesFilterKey, ZonesFilter);
    ZoneChoicesFile::Write(file, Zones);
    return ReportSettingsFile::ReplaceFile(file);
}
