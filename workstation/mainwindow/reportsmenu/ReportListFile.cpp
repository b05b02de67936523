/*
 * Turns the report list file into menu entries. Read takes each key's value through ProfileValue,
 * which strips an outer pair of quotes, then through Fields, which splits it into caption and
 * kind. When no usable entry results, BuiltIn supplies the list from the caption table.
 */
#include "workstation/mainwindow/reportsmenu/ReportListFile.h"

#include "platform/inifile/IniFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// A caption's index becomes both its kind and its help context, so inserting or moving a line
// renumbers the reports after it. The texts stay untranslated here because they serve as message
// ids.
const char *const BuiltInCaptions[] = {
    QT_TRANSLATE_NOOP("TMainFrm", "Trips and parking"),
    QT_TRANSLATE_NOOP("TMainFrm", "Loading"),
    QT_TRANSLATE_NOOP("TMainFrm", "Events"),
    QT_TRANSLATE_NOOP("TMainFrm", "Use of aggregates"),
    QT_TRANSLATE_NOOP("TMainFrm", "Report on Fuel"),
    QT_TRANSLATE_NOOP("TMainFrm", "Card of object"),
    QT_TRANSLATE_NOOP("TMainFrm", "Exceedings of speed"),
    QT_TRANSLATE_NOOP("TMainFrm", "Safety driving"),
    QT_TRANSLATE_NOOP("TMainFrm", "Geofences"),
    QT_TRANSLATE_NOOP("TMainFrm", "Report on car park"),
    QT_TRANSLATE_NOOP("TMainFrm", "Workload of park of car"),
    QT_TRANSLATE_NOOP("TMainFrm", "Shifts"),
    QT_TRANSLATE_NOOP("TMainFrm", "Report on cargo haulings"),
    QT_TRANSLATE_NOOP("TMainFrm", "Report on technology"),
    QT_TRANSLATE_NOOP("TMainFrm", "Bowser"),
    QT_TRANSLATE_NOOP("TMainFrm", "По дням"),
};

bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

qsizetype SkipBlanks(const QString &value, qsizetype i) {
    while (i < value.size() && IsBlank(value[i]))
        ++i;
    return i;
}

} // namespace

namespace ReportListFile {

// For example, "Trips; all";3 with the quotes in place gives the fields Trips; all and 3, while an
// unquoted Trips all;3 gives three fields.
QStringList Fields(const QString &text) {
    // The profile functions end a value at a NUL; the parser below would
    // otherwise stand still on it, adding empty fields without end.
    const QString value = text.left(text.indexOf(QChar(0)));
    QStringList fields;
    qsizetype i = SkipBlanks(value, 0);
    // Each pass starts on a character that is not blank, and consumes at least a quote, a
    // character or a semicolon, so the loop ends.
    while (i < value.size()) {
        QString field;
        if (value[i] == u'"') {
            for (++i; i < value.size(); ++i) {
                if (value[i] != u'"') {
                    field += value[i];
                } else if (i + 1 < value.size() && value[i + 1] == u'"') {
                    // The second quote of the pair is skipped here, so "a""b" yields a"b as one
                    // field.
                    field += u'"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            while (i < value.size() && value[i] != u';' && value[i].unicode() > 32)
                field += value[i++];
        }
        fields << field;
        i = SkipBlanks(value, i);
        if (i < value.size() && value[i] == u';') {
            i = SkipBlanks(value, i + 1);
            if (i == value.size())
                fields << QString();
        }
    }
    return fields;
}

QString ProfileValue(const QString &stored) {
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (stored.size() >= 2 && stored.front() == u'"' && stored.back() == u'"')
        return stored.mid(1, stored.size() - 2);
    return stored;
}

std::vector<TReportEntry> BuiltIn() {
    std::vector<TReportEntry> entries;
    int position = 0;
    for (const char *caption : BuiltInCaptions) {
        entries.push_back({QString::fromUtf8(caption), position, position});
        ++position;
    }
    return entries;
}

std::vector<TReportEntry> Read(const QString &path) {
    if (!QFileInfo(path).isFile())
        return BuiltIn();
    const TMemIniFile file(path);
    const QString section = QStringLiteral("List");
    std::vector<TReportEntry> entries;
    int position = 0;
    for (const QString &key : file.ReadSection(section)) {
        const QStringList fields = Fields(ProfileValue(file.ReadString(section, key, QString())));
        if (fields.size() >= 2)
            entries.push_back({fields[0], fields[1].toInt(), position});
        // Counts skipped keys too: if the second of three keys is malformed, the other two get
        // help contexts 0 and 2.
        ++position;
    }
    return entries.empty() ? BuiltIn() : entries;
}

} // namespace ReportListFile
