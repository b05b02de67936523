#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/reports/framework/ReportPeriodSettings.h"

#include <QString>
#include <vector>

class TCustomIniFile;
class TMemIniFile;

// The pieces every report parameter dialog's settings file (".rpi") is made
// of. The file sits beside the report's prepared-report file.
namespace ReportSettingsFile {

// The section of the values that all of a report's dialogs share.
inline const QString CommonSection = QStringLiteral("Common");

// The prepared-report file's name with the extension ".rpi".
QString SettingsFileName(const QString &reportFile);

// The user's reports folder, where prepared reports, their settings and
// chosen templates are kept.
QString ReportsFolder(const QString &userFolder);

// The first exact "$Reports$" in a stored file name stands for the user's
// reports folder; any other spelling stays as written.
QString ExpandReportsFolder(const QString &text, const QString &userFolder);

// How a top-level node (a group) is keyed: by its number, or by its number
// less 4294967296 (its data joined with the overlay index -1 of a new node),
// so that group 0 is -4294967296 and no group's key meets an object's.
enum class TGroupKeys { Number, Offset };
constexpr qint64 GroupKeyOffset = qint64(1) << 32;

// A marked node of a tree: an object, or a top-level node (a group).
struct TMarkedNode {
    quint64 Id = 0;
    bool Group = false;
    bool operator==(const TMarkedNode &) const = default;
};

// "[Objects]" (or the section given): one key per marked tree node, its
// identifier in signed decimal, the value 2. Reading takes the identifiers
// whose value is 2 in the signed or the unsigned form, in file order; with
// offset keys a key from -4294967296 up to -1 reads as a group.
void WriteMarkedNodes(TCustomIniFile &file, const std::vector<TMarkedNode> &marked, TGroupKeys keys,
                      const QString &section = QStringLiteral("Objects"));
std::vector<TMarkedNode> ReadMarkedNodes(const TCustomIniFile &file, TGroupKeys keys,
                                         const QString &section = QStringLiteral("Objects"));
// Groups keyed by their numbers, every node by its identifier alone.
void WriteMarkedNodes(TCustomIniFile &file, const std::vector<quint64> &marked,
                      const QString &section = QStringLiteral("Objects"));
std::vector<quint64> ReadMarkedNodes(const TCustomIniFile &file, const QString &section = QStringLiteral("Objects"));

// Writes the file whole: false, with the previous file kept, when it cannot
// be written.
bool ReplaceFile(TMemIniFile &file);

} // namespace ReportSettingsFile

// What the shared report parameter dialog keeps between its uses.
struct TCommRepSettings : TReportPeriodSettings {
    bool UseCach = true;
    QString Template;
    std::vector<quint64> Marked; // tree order

    // No file: the whole of today, the cache used, the "Period" page, no
    // template and nothing marked.
    static TCommRepSettings Defaults(TDateTime today);
    // A missing key, or a value that does not read, takes its default.
    static TCommRepSettings Read(const QString &fileName, TDateTime today, const QString &userFolder);
    // Replaces the file whole: false, with the previous file kept, when it
    // cannot be written.
    bool Write(const QString &fileName) const;
};
