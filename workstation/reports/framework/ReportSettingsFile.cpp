/*
 * Stores a report dialog's choices in an ini file beside the report and reads them back. Marked
 * tree nodes become keys of a section, with group keys shifted below zero when groups and objects
 * share it. Reading starts from today's defaults and replaces what the file supplies; writing
 * clears the old contents first and reports failure through its result.
 */
#include "workstation/reports/framework/ReportSettingsFile.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/inifile/IniFile.h"

#include <QFileInfo>

namespace {

const QString CommRep = QStringLiteral("CommRep");
// Written for each marked node, and the only value that reads back as marked.
constexpr int MarkedValue = 2;

} // namespace

namespace ReportSettingsFile {

// "out/day.abc" becomes "out/day.rpi", and "out/day" without a suffix gets ".rpi" appended. The
// extra 1 removes the dot.
QString SettingsFileName(const QString &reportFile) {
    const QFileInfo info(reportFile);
    const QString base = info.suffix().isEmpty() ? reportFile : reportFile.chopped(info.suffix().size() + 1);
    return base + QStringLiteral(".rpi");
}

QString ReportsFolder(const QString &userFolder) { return userFolder + QStringLiteral("/QuorvReports"); }

// Replaces the first marker only and returns text without one unchanged. With the user folder
// "D:/u", "$Reports$/a.xml" becomes "D:/u/QuorvReports/a.xml".
QString ExpandReportsFolder(const QString &text, const QString &userFolder) {
    static const QString marker = QStringLiteral("$Reports$");
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return text;
    return QString(text).replace(at, marker.size(), ReportsFolder(userFolder));
}

void WriteMarkedNodes(TCustomIniFile &file, const std::vector<TMarkedNode> &marked, TGroupKeys keys,
                      const QString &section) {
    for (const TMarkedNode &node : marked) {
        // Under Offset a group's key is its number less GroupKeyOffset: group 5 is stored as 5 -
        // GroupKeyOffset, negative as long as the number is below the offset. This keeps it apart
        // from object 5, stored as "5".
        const qint64 key = node.Group && keys == TGroupKeys::Offset ? qint64(node.Id) - GroupKeyOffset
                                                                     : static_cast<qint64>(node.Id);
        file.WriteInteger(section, QString::number(key), MarkedValue);
    }
}

std::vector<TMarkedNode> ReadMarkedNodes(const TCustomIniFile &file, TGroupKeys keys, const QString &section) {
    std::vector<TMarkedNode> marked;
    for (const QString &key : file.ReadSection(section)) {
        bool ok = false;
        const qint64 signedKey = key.toLongLong(&ok);
        TMarkedNode node{static_cast<quint64>(signedKey), false};
        // Undoes the shift: keys from -GroupKeyOffset up to -1 are groups 0 to GroupKeyOffset - 1.
        // Writing and reading must use the same TGroupKeys, or groups come back as objects.
        if (ok && keys == TGroupKeys::Offset && signedKey >= -GroupKeyOffset && signedKey < 0)
            node = {quint64(signedKey + GroupKeyOffset), true};
        // Identifiers above the signed range may stand in the file as unsigned text, which
        // toLongLong rejects. Signed text works as well: "-1" under Number gives the same
        // identifier as "18446744073709551615".
        if (!ok)
            node.Id = key.toULongLong(&ok);
        // The default of 1 differs from MarkedValue, so a value that cannot be read counts as
        // unmarked. Keys that are not numbers are skipped.
        if (ok && file.ReadInteger(section, key, 1) == MarkedValue)
            marked.push_back(node);
    }
    return marked;
}

void WriteMarkedNodes(TCustomIniFile &file, const std::vector<quint64> &marked, const QString &section) {
    std::vector<TMarkedNode> nodes;
    for (const quint64 id : marked)
        nodes.push_back({id, false});
    WriteMarkedNodes(file, nodes, TGroupKeys::Number, section);
}

std::vector<quint64> ReadMarkedNodes(const TCustomIniFile &file, const QString &section) {
    std::vector<quint64> marked;
    for (const TMarkedNode &node : ReadMarkedNodes(file, TGroupKeys::Number, section))
        marked.push_back(node.Id);
    return marked;
}

bool ReplaceFile(TMemIniFile &file) {
    try {
        file.UpdateFile();
        return true;
    } catch (const EIniFileException &error) {
        DebugLog(error.Message());
        return false;
    }
}

} // namespace ReportSettingsFile

TCommRepSettings TCommRepSettings::Defaults(TDateTime today) {
    TCommRepSettings settings;
    settings.TimeFrom = EncodeDateTime(DateOf(today));
    // The last second of the same day, so the default period runs from 00:00:00 to 23:59:59 today.
    settings.TimeTo = settings.TimeFrom + EncodeTime(23, 59, 59);
    return settings;
}

TCommRepSettings TCommRepSettings::Read(const QString &fileName, TDateTime today, const QString &userFolder) {
    TCommRepSettings settings = Defaults(today);
    const TMemIniFile file(fileName);
    settings.UseCach = file.ReadBool(CommRep, QStringLiteral("UseCach"), true);
    // The defaults must already be set, since a missing time keeps the value held. The page comes
    // from CommRep, the times from PeriodSection.
    settings.ReadPeriod(file, CommRep);
    settings.Template =
        ReportSettingsFile::ExpandReportsFolder(file.ReadString(CommRep, QStringLiteral("Template"), QString()),
                                                userFolder);
    settings.Marked = ReportSettingsFile::ReadMarkedNodes(file);
    return settings;
}

bool TCommRepSettings::Write(const QString &fileName) const {
    TMemIniFile file(fileName);
    // Without this, nodes marked at an earlier save would keep their keys and be read back as
    // marked.
    file.Clear();
    WritePeriod(file, CommRep);
    file.WriteBool(CommRep, QStringLiteral("UseCach"), UseCach);
    file.WriteString(CommRep, QStringLiteral("Template"), Template);
    ReportSettingsFile::WriteMarkedNodes(file, Marked);
    return ReportSettingsFile::ReplaceFile(file);
}
