/*
 * Reads and writes the tanker dialog's choices as an ini file. Read starts from the defaults,
 * overlays what the file holds and limits the numbers to their ranges. Write rebuilds the content
 * in memory and then replaces the file in one step. The two must agree on the section and key of
 * each value, or a saved choice would come back as its default.
 */
#include "workstation/reports/tanker/FuelRep2Settings.h"

#include "platform/inifile/IniFile.h"
#include "workstation/core/PeriodPresets.h"
#include "workstation/reports/framework/ReportSettingsFile.h"
#include "workstation/reports/framework/ZoneChoices.h"
#include "workstation/reports/framework/ZoneFilter.h"

#include <algorithm>

namespace {

const QString Filter = QStringLiteral("Filter");

// Brings a number from outside the range to its nearest end: with most at 100, a stored 250 reads
// as 100 and -5 as 0. The dialog's fields can then show the value as it is.
int ReadBounded(const TCustomIniFile &file, const QString &key, int fallback, int most) {
    return std::clamp(file.ReadInteger(Filter, key, fallback), 0, most);
}

} // namespace

// The period is preset to the whole of today before ReadPeriod runs, so that the file's values
// come on top of the default and not the other way round.
TFuel2RepSettings TFuel2RepSettings::Read(const QString &fileName, TDateTime today, const QStringList &zoneNames) {
    TFuel2RepSettings settings;
    settings.TimeFrom = EncodeDateTime(DateOf(today));
    settings.TimeTo = EndOfDay(today);
    const TMemIniFile file(fileName);
    settings.UseCach = file.ReadBool(ReportSettingsFile::CommonSection, QStringLiteral("UseCach"), true);
    settings.ZonesFilter = file.ReadBool(PeriodSection, QStringLiteral("ZonesFilter"), false);
    settings.ReadPeriod(file);
    settings.ShowFuelChart =
        file.ReadBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowFuelChart"), false);
    settings.ShowCalcFuelChart =
        file.ReadBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowCalcFuelChart"), false);
    settings.ShowPlus = file.ReadBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowPlus"), false);
    settings.ShowMinus = file.ReadBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowMinus"), false);
    settings.ShowGif = file.ReadBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowGif"), false);
    settings.ShowColor = file.ReadBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowColor"), false);
    settings.UseVelFilter = file.ReadBool(Filter, QStringLiteral("UseVelFilter"), false);
    // The field's own initial value serves as the fallback, which keeps the default in the struct
    // alone: without the key MaxVel stays 20.
    settings.MaxVel = ReadBounded(file, QStringLiteral("MaxVel"), settings.MaxVel, MaxLimit);
    settings.MinVol = ReadBounded(file, QStringLiteral("MinVol"), settings.MinVol, MaxLimit);
    settings.Sensitivity = ReadBounded(file, QStringLiteral("Sensitivity"), settings.Sensitivity, MaxSensitivity);
    // A fill geofence is checked by 1 alone; the file has no outside choice.
    for (const auto &[name, mode] : ZoneChoicesFile::Read(file, zoneNames))
        if (mode == TZoneFilter::Inside)
            settings.Zones << name;
    return settings;
}

// Works on a copy in memory; the file on disk is not replaced before the last step, whose result
// is returned.
bool TFuel2RepSettings::Write(const QString &fileName) const {
    TMemIniFile file(fileName);
    // Drops what was loaded from the existing file. Without this, entries of geofences that are no
    // longer ticked could remain beside the new ones.
    file.Clear();
    WritePeriod(file);
    file.WriteBool(PeriodSection, QStringLiteral("ZonesFilter"), ZonesFilter);
    file.WriteBool(ReportSettingsFile::CommonSection, QStringLiteral("UseCach"), UseCach);
    file.WriteBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowFuelChart"), ShowFuelChart);
    file.WriteBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowCalcFuelChart"), ShowCalcFuelChart);
    file.WriteBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowPlus"), ShowPlus);
    file.WriteBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowMinus"), ShowMinus);
    file.WriteBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowGif"), ShowGif);
    file.WriteBool(ReportSettingsFile::CommonSection, QStringLiteral("ShowColor"), ShowColor);
    file.WriteBool(Filter, QStringLiteral("UseVelFilter"), UseVelFilter);
    file.WriteInteger(Filter, QStringLiteral("MaxVel"), MaxVel);
    file.WriteInteger(Filter, QStringLiteral("MinVol"), MinVol);
    file.WriteInteger(Filter, QStringLiteral("Sensitivity"), Sensitivity);
    TZoneChoices zones;
    // The mode is added back here because the list of names has none, and Read accepts only
    // Inside.
    for (const QString &name : Zones)
        zones.emplace_back(name, TZoneFilter::Inside);
    ZoneChoicesFile::Write(file, zones);
    return ReportSettingsFile::ReplaceFile(file);
}
