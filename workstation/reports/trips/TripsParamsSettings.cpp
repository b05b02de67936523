/*
 * Loads and saves the parameters of three report dialogs as ini files. Each Read sets defaults
 * counted from today and then lets the file's values replace them. Each Write empties the file's
 * image in memory, fills it with the current values and returns the result of ReplaceFile. A
 * section or key name has to be the same in a Read and its Write, or the saved value would
 * silently give way to the default.
 */
#include "workstation/reports/trips/TripsParamsSettings.h"

#include "platform/inifile/IniFile.h"
#include "workstation/reports/framework/ReportSettingsFile.h"

#include <algorithm>

namespace {

const QString RunStayRep = QStringLiteral("RunStayRep");
const QString CommRep = QStringLiteral("CommRep");
const QString TemplateKey = QStringLiteral("Template");
const QString UseCachKey = QStringLiteral("UseCach");

// Drops the time of day: 14:30 becomes 00:00 of the same date.
TDateTime StartOfDay(TDateTime day) { return EncodeDateTime(DateOf(day)); }

} // namespace

TRunStayRepSettings TRunStayRepSettings::Read(const QString &fileName, TDateTime today, const QString &userFolder,
                                              const QStringList &zoneNames) {
    TRunStayRepSettings settings;
    settings.TimeFrom = StartOfDay(today);
    // Times count in days, so the default period runs from today's midnight to the next one.
    settings.TimeTo = settings.TimeFrom + 1;
    const TMemIniFile file(fileName);
    settings.ZonesFilter = file.ReadBool(RunStayRep, QStringLiteral("ZonesFilter"), false);
    settings.ShowStayFuel = file.ReadBool(RunStayRep, QStringLiteral("ShowStayFuel"), false);
    settings.ShowStayOnTime = file.ReadBool(RunStayRep, QStringLiteral("ShowStayOnTime"), false);
    settings.UseCach = file.ReadBool(RunStayRep, UseCachKey, true);
    // A stored number outside the two report types is pulled to the nearer one: 7 becomes 1 and -1
    // becomes 0.
    settings.RepType = std::clamp(file.ReadInteger(RunStayRep, QStringLiteral("RepType"), 0), 0, 1);
    // Has to come after the defaults above, which remain where the file holds no period.
    settings.ReadPeriod(file);
    // The reports folder is expanded on reading only; Write stores Template as it stands.
    settings.Template =
        ReportSettingsFile::ExpandReportsFolder(file.ReadString(CommRep, TemplateKey, QString()), userFolder);
    settings.Zones = ZoneChoicesFile::Read(file, zoneNames);
    settings.Marked = ReportSettingsFile::ReadMarkedNodes(file);
    return settings;
}

bool TRunStayRepSettings::Write(const QString &fileName) const {
    TMemIniFile file(fileName);
    // Without this, entries for geofences and objects no longer chosen would survive in the new
    // file.
    file.Clear();
    WritePeriod(file);
    file.WriteBool(RunStayRep, QStringLiteral("ZonesFilter"), ZonesFilter);
    file.WriteBool(RunStayRep, QStringLiteral("ShowStayFuel"), ShowStayFuel);
    file.WriteBool(RunStayRep, QStringLiteral("ShowStayOnTime"), ShowStayOnTime);
    file.WriteBool(RunStayRep, UseCachKey, UseCach);
    file.WriteInteger(RunStayRep, QStringLiteral("RepType"), RepType);
    file.WriteString(CommRep, TemplateKey, Template);
    ZoneChoicesFile::Write(file, Zones);
    ReportSettingsFile::WriteMarkedNodes(file, Marked);
    return ReportSettingsFile::ReplaceFile(file);
}

TRunStayPutSettings TRunStayPutSettings::Read(const QString &fileName, TDateTime today, const QString &userFolder) {
    TRunStayPutSettings settings;
    settings.TimeFrom = StartOfDay(today);
    settings.TimeTo = settings.TimeFrom + 1;
    const TMemIniFile file(fileName);
    settings.UseCach = file.ReadBool(RunStayRep, UseCachKey, true);
    settings.ReadPeriod(file);
    // A stored 0 becomes 1 and 500 becomes 300; a missing key gives 1. Only Read limits the value,
    // Write stores it unchanged.
    settings.MinStayTime =
        std::clamp(file.ReadInteger(RunStayRep, QStringLiteral("MinStayTime"), MinStay), MinStay, MaxStay);
    settings.Template =
        ReportSettingsFile::ExpandReportsFolder(file.ReadString(CommRep, TemplateKey, QString()), userFolder);
    return settings;
}

bool TRunStayPutSettings::Write(const QString &fileName) const {
    TMemIniFile file(fileName);
    file.Clear();
    WritePeriod(file);
    file.WriteBool(RunStayRep, UseCachKey, UseCach);
    file.WriteInteger(RunStayRep, QStringLiteral("MinStayTime"), MinStayTime);
    file.WriteString(CommRep, TemplateKey, Template);
    return ReportSettingsFile::ReplaceFile(file);
}

TWorkObjSettings TWorkObjSettings::Read(const QString &fileName, TDateTime today) {
    TWorkObjSettings settings;
    settings.TimeFrom = StartOfDay(today);
    // Ends on the last second of today, not at the next midnight, so the end keeps today's date.
    settings.TimeTo = settings.TimeFrom + EncodeTime(23, 59, 59);
    const TMemIniFile file(fileName);
    settings.ReadPeriod(file);
    // This dialog keeps the cache choice in the common section, unlike the other two, and Write
    // has to match.
    settings.UseCach = file.ReadBool(ReportSettingsFile::CommonSection, UseCachKey, true);
    settings.Marked = ReportSettingsFile::ReadMarkedNodes(file);
    return settings;
}

bool TWorkObjSettings::Write(const QString &fileName) const {
    TMemIniFile file(fileName);
    file.Clear();
    WritePeriod(file);
    file.WriteBool(ReportSettingsFile::CommonSection, UseCachKey, UseCach);
    ReportSettingsFile::WriteMarkedNodes(file, Marked);
    return ReportSettingsFile::ReplaceFile(file);
}
