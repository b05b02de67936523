// The report files the program reads back, which a user may pick or a
// crash may cut: the first byte chooses a prepared report, a report
// template, a local table or a report settings file (".rpi"); the rest is
// the file. Each gives its content or its own error, never anything else.

#include "fuzz/FuzzInput.h"
#include "platform/inifile/IniFile.h"
#include "platform/localtable/LocalTable.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTypes.h"
#include "platform/report/TemplateXml.h"
#include "workstation/reports/framework/ReportPeriodSettings.h"
#include "workstation/reports/framework/ReportSettingsFile.h"
#include "workstation/reports/framework/ZoneChoices.h"

#include <cmath>

namespace {

void ReadPreparedReport(const QString &path) {
    TPreparedReport report;
    if (PreparedReportFile::Load(path, &report))
        FuzzInput::Require(PreparedReportFile::Load(path, &report));
}

void ReadTemplate(const QString &path) {
    try {
        TemplateXml::LoadFile(path);
    } catch (const EReportError &) {
    }
}

void ReadLocalTable(const QString &path) {
    TLocalTable table;
    try {
        table.LoadFromFile(path);
    } catch (const ELocalTableError &) {
        FuzzInput::Require(table.RecordCount() == 0);
        return;
    }
    for (table.First(); !table.Eof(); table.Next())
        for (int column = 0; column < table.ColumnCount(); ++column)
            table.Value(column).toString();
}

void ReadReportSettings(const QString &path) {
    const TMemIniFile file(path);
    TReportPeriodSettings period;
    period.ReadPeriod(file);
    FuzzInput::Require(std::isfinite(period.TimeFrom) && std::isfinite(period.TimeTo));
    ReportSettingsFile::ReadMarkedNodes(file, ReportSettingsFile::TGroupKeys::Offset);
    ReportSettingsFile::ReadMarkedNodes(file, ReportSettingsFile::TGroupKeys::Number, QStringLiteral("Drivers"));
    ReportSettingsFile::ReadMarkedNodes(file);
    ZoneChoicesFile::Read(file, file.ReadSection(QStringLiteral("Zones")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1)
        return 0;
    const int which = data[0] % 4;
    const QString path = FuzzInput::AsFile(data + 1, size - 1, QStringLiteral("input.report"));
    switch (which) {
    case 0:
        ReadPreparedReport(path);
        break;
    case 1:
        ReadTemplate(path);
        break;
    case 2:
        ReadLocalTable(path);
        break;
    default:
        ReadReportSettings(path);
        break;
    }
    return 0;
}
