/*
 * Layer rows are turned into an ini file and back. A list section holds the layer names, and each
 * name is at the same time the title of the section with that layer's file and style texts. Names
 * therefore have to be unique and fit for ini syntax, which FreeName and NameProblem look after
 * before a row reaches Write. The style values pass through as plain texts and are not checked.
 */
#include "workstation/map/locallayers/LocalMapsFile.h"

#include "platform/files/SystemReason.h"
#include "platform/inifile/IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>

namespace LocalMapsFile {

namespace {

const QString ListSection = QStringLiteral("LocalMaps");

// Matched to StyleKeys by index, so both lists must keep the same length and order. These fill
// gaps in a file and differ from a new layer's values: a missing Line.Width reads as 1, while
// NewLayerRow gives 3.
const QStringList &EditorDefaults() {
    static const QStringList values{"1", "0", "1", "10", "128", "10", "128", "0", "*", "0",
                                    "0", "5", "1", "1",  "1",   "1",  "",    "Arial;8;0;0;0;", "0"};
    return values;
}

} // namespace

// A further key also needs a value in EditorDefaults and NewLayerRow, and a larger RowSize.
const QStringList &StyleKeys() {
    static const QStringList keys{
        "Line.Visible",       "Line.Stipple",      "Line.Width",     "Line.Color",  "Line.Transparency",
        "Fill.Color",         "Fill.Transparency", "Point.Type",     "Point.Character", "Point.Shape",
        "Point.Rotation",     "Point.Size",        "Label.FrameVisible", "Label.HaloVisible", "Label.HaloSize",
        "Fill.Visible",       "Label",             "Font",           "Point.Font"};
    return keys;
}

QStringList NewLayerRow(const QString &name, const QString &file) {
    return {name, file, "1", "0", "3", "7", "128", "7", "128", "0", "*",
            "0",  "0",  "5", "1", "1", "1", "1",   "",  "Arial;8;0;0;0;", "Webdings"};
}

QList<QStringList> Read(const QString &path) {
    const TMemIniFile file(path);
    QList<QStringList> rows;
    for (const QString &name : file.ReadSection(ListSection)) {
        QStringList row{name, file.ReadString(name, QStringLiteral("FileName"), QString())};
        for (int i = 0; i < StyleKeys().size(); ++i)
            row << file.ReadString(name, StyleKeys()[i], EditorDefaults()[i]);
        rows << row;
    }
    return rows;
}

bool Write(const QString &path, const QList<QStringList> &rows, QString &error) {
    TMemIniFile file(path);
    // Checked before anything is changed, so a file that could not be read keeps its content.
    if (file.Unreadable()) {
        error = QCoreApplication::translate("LocalMapsFile", "The file cannot be read and is left as it is.");
        return false;
    }
    if (rows.isEmpty()) {
        // A file that is already absent counts as success.
        QFile existing(path);
        if (existing.exists() && !existing.remove()) {
            error = SystemReason::OfFile(existing);
            return false;
        }
        return true;
    }
    // Drops the sections of layers since deleted or renamed, which would otherwise stay in the
    // file.
    file.Clear();
    for (const QStringList &row : rows) {
        file.WriteString(ListSection, row[Name], row[Name]);
        file.WriteString(row[Name], QStringLiteral("Name"), row[Name]);
        file.WriteString(row[Name], QStringLiteral("FileName"), row[File]);
        for (int i = 0; i < StyleKeys().size(); ++i)
            file.WriteString(row[Name], StyleKeys()[i], row.value(FirstStyle + i));
    }
    try {
        file.UpdateFile();
    } catch (const EIniFileException &failure) {
        error = failure.Message();
        return false;
    }
    return true;
}

// Rows named 1, 2 and 4 give 3. Names are compared as texts, so "01" does not occupy 1.
QString FreeName(const QList<QStringList> &rows) {
    for (int number = 1;; ++number) {
        const QString name = QString::number(number);
        if (std::none_of(rows.begin(), rows.end(), [&name](const QStringList &row) { return row[Name] == name; }))
            return name;
    }
}

// The row at index self is skipped, so a layer may keep its own name. The barred characters have a
// meaning in an ini file: "a=b" as a key would be read back as "a".
QString NameProblem(const QString &name, const QList<QStringList> &rows, int self) {
    if (name.trimmed().isEmpty())
        return QCoreApplication::translate("LocalMapsFile", "The layer needs a name.");
    if (name.contains('=') || name.contains('[') || name.contains(']') || name.startsWith(';') ||
        name.contains('\n') || name.contains('\r') || name != name.trimmed())
        return QCoreApplication::translate("LocalMapsFile", "A layer name cannot hold \"=\", \"[\", \"]\", a line break, blanks at its ends or a leading \";\".");
    for (int i = 0; i < rows.size(); ++i)
        if (i != self && rows[i][Name] == name)
            return QCoreApplication::translate("LocalMapsFile", "Another layer is already named \"%1\".").arg(name);
    return QString();
}

} // namespace LocalMapsFile
