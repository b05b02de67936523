#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One entry of the Reports menus: its caption (a message id, translated when
// shown), the report kind the report window's factory chooses the form by,
// and its help context, the position of its key in the list file.
struct TReportEntry {
    QString Caption;
    int Kind = 0;
    int HelpContext = 0;
    bool operator==(const TReportEntry &) const = default;
};

// The report list file "reports.rpi" in the reports folder: section [List],
// one key per entry, the key's name free, its value "caption;kind" with a
// caption in double quotes when it holds blanks.
namespace ReportListFile {

// The fields of a value: blanks and control characters before and after a
// field are skipped; a field in double quotes runs to the closing quote (a
// doubled quote inside stands for one); any other field ends at ";" or at a
// blank; a ";" ends a field, and a final ";" adds an empty one.
QStringList Fields(const QString &value);

// A value as the Windows profile functions give it: wholly in double quotes,
// it loses them.
QString ProfileValue(const QString &stored);

// The sixteen reports offered without a list file.
std::vector<TReportEntry> BuiltIn();

// The entries of the file; the built-in list when the file is missing,
// unreadable or gives no entry of two fields.
std::vector<TReportEntry> Read(const QString &path);

} // namespace ReportListFile
