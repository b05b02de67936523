/*
 * Stores groups of objects, and the place of each object in them, as an INI text file. One section
 * maps group names to numbers, a second maps object ids to a group number and a shown flag, and
 * each group has a section of its own for its look. Read checks the raw text before it parses,
 * then returns groups and places as two separate lists. Write takes groups that carry their
 * members and builds the file from nothing; it also stores object settings, which Read does not
 * load.
 */
#include "workstation/mainwindow/GroupsFile.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/inifile/IniFile.h"
#include "workstation/core/ObjectRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// The braces fill the result by position, so the order here must follow the order in which
// TObjectSettings declares its fields.
TObjectSettings TObjectSettings::Of(const TSMovePoint &object) {
    return {object.Name,     object.MapTextTemplate, object.Description, object.ObjectType, object.IconType,
            object.MapSymbol, object.LineType,       object.MinVel,      object.MaxVel};
}

namespace GroupsFile {

namespace {

const QString GroupsSection = QStringLiteral("Groups");
const QString PlacesSection = QStringLiteral("ObjToGr");

QString Tr(const char *text) { return QCoreApplication::translate("GroupsFile", text); }

// The file's text, checked for what the program never writes.
QString CheckedText(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EGroupsFileError(Tr("The groups file %1 cannot be read: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    const QString text = QString::fromUtf8(file.readAll());
    // Zero means that no foreign line was found; any other value is shown to the user as the line
    // number.
    if (const qsizetype line = IniDocument::FirstForeignLine(text))
        throw EGroupsFileError(Tr("The groups file %1, line %2: the line is no part of a settings file; the file is "
                                  "damaged.")
                                   .arg(QDir::toNativeSeparators(path), QString::number(line)));
    return text;
}

// Group 3 gets section "Gr3". The prefix keeps groups apart from objects, whose sections are bare
// numbers.
QString GroupSection(int number) { return QStringLiteral("Gr") + QString::number(number); }

// The number found under the group's name leads to the section with the rest. Missing entries get
// defaults: number 0, hidden, white, image and icon type 0, and the object's name as map text.
TGroupEntry ReadGroup(const TCustomIniFile &file, const QString &name) {
    TGroupEntry group;
    group.Name = name;
    group.Number = file.ReadInteger(GroupsSection, name, 0);
    const QString section = GroupSection(group.Number);
    group.Visible = file.ReadInteger(section, QStringLiteral("Visible"), 0) != 0;
    const qint32 color = file.ReadInteger(section, QStringLiteral("Color"), 0x00FFFFFF);
    group.Color = static_cast<TColor>(color);
    group.Image = file.ReadInteger(section, QStringLiteral("Image"), 0);
    group.IconType = file.ReadInteger(section, QStringLiteral("IconType"), 0);
    group.MapTextTemplate = file.ReadString(section, QStringLiteral("MapTextTemplate"), QStringLiteral("%Name%"));
    return group;
}

// Returns nothing for a key that is no identifier or for an empty value, so that one bad entry
// does not stop the load.
std::optional<TObjectPlace> ReadPlace(const TCustomIniFile &file, const QString &key) {
    const std::optional<qint64> id = ParseObjectId(key);
    if (!id) {
        DebugLog(QStringLiteral("Groups file: the object key \"%1\" is not an identifier").arg(key));
        return std::nullopt;
    }
    const QStringList items = file.ReadString(PlacesSection, key, QString()).split(u',');
    // Splitting an empty string still gives one empty item, so first() is valid. The size test
    // limits this exit to a wholly empty value; ",0" goes on and yields group 0.
    if (items.first().isEmpty() && items.size() == 1)
        return std::nullopt;
    TObjectPlace place;
    place.Id = *id;
    // Text that is no number becomes group 0. "3,0" gives group 3 with the object hidden, and "3"
    // alone gives group 3 with it shown.
    place.Group = items.first().trimmed().toInt();
    // A value without the shown flag has never been written; it stays shown.
    place.Shown = items.size() < 2 || items.at(1).trimmed().toInt() != 0;
    return place;
}

// The name is the key for the number and the number is the key for the section, so both must be
// unique among the groups written.
void WriteGroup(TCustomIniFile &file, const TGroupEntry &group) {
    file.WriteInteger(GroupsSection, group.Name, group.Number);
    const QString section = GroupSection(group.Number);
    file.WriteInteger(section, QStringLiteral("NumObjects"), static_cast<qint32>(group.Members.size()));
    file.WriteInteger(section, QStringLiteral("Visible"), group.Visible ? 1 : 0);
    // Only the low 24 bits are stored: 0x02FFFFFF is saved as 16777215, which is 0x00FFFFFF.
    file.WriteInteger(section, QStringLiteral("Color"), static_cast<qint32>(group.Color & 0x00FFFFFF));
    file.WriteInteger(section, QStringLiteral("Image"), group.Image);
    file.WriteInteger(section, QStringLiteral("IconType"), group.IconType);
    file.WriteString(section, QStringLiteral("MapTextTemplate"), group.MapTextTemplate);
}

} // namespace

QString ObjectSection(qint64 id) { return QString::number(id); }

// Tries the signed form first and then the unsigned one, which covers ids above the signed range
// by keeping their bits: "18446744073709551615" becomes -1. ObjectSection writes the signed form,
// so that id comes back as "-1".
std::optional<qint64> ParseObjectId(const QString &text) {
    bool ok = false;
    const qint64 signedId = text.toLongLong(&ok);
    if (ok)
        return signedId;
    const quint64 unsignedId = text.toULongLong(&ok);
    if (ok && !text.trimmed().startsWith(u'+'))
        return static_cast<qint64>(unsignedId);
    return std::nullopt;
}

// A missing file gives an empty result, while an unreadable or damaged one throws; callers can
// thus tell a first start from lost data.
std::optional<TGroupsFileData> Read(const QString &path) {
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const TTextIniFile file(path, CheckedText(path));
    // Write adds this section even when there are no groups, so its absence cannot come from a
    // normal save.
    if (!file.SectionExists(GroupsSection))
        throw EGroupsFileError(Tr("The groups file %1 has no [Groups] section; the file is damaged.")
                                   .arg(QDir::toNativeSeparators(path)));
    TGroupsFileData data;
    for (const QString &name : file.ReadSection(GroupsSection))
        data.Groups.push_back(ReadGroup(file, name));
    for (const QString &key : file.ReadSection(PlacesSection)) {
        if (std::optional<TObjectPlace> place = ReadPlace(file, key))
            data.Places.push_back(*place);
    }
    return data;
}

// Replaces the whole content: whatever is not in the given groups is gone from the file
// afterwards.
void Write(const QString &path, const std::vector<TGroupEntry> &groups) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    TMemIniFile file(path, TMemIniFile::Empty);
    file.SetSync(TAtomicFile::SyncLater);
    file.AddSection(GroupsSection);
    for (const TGroupEntry &group : groups) {
        WriteGroup(file, group);
        for (const TGroupMember &member : group.Members) {
            // The id is the key, so an object listed in two groups keeps only the place written
            // last. A shown member of group 7 gets "7,1".
            file.WriteString(PlacesSection, QString::number(member.Id),
                             QString::number(group.Number) + u',' + (member.Shown ? u'1' : u'0'));
            if (member.Settings)
                WriteObjectSettings(file, member.Id, *member.Settings);
        }
    }
    // The calls above only fill the copy in memory; this one puts it on disk.
    file.UpdateFile();
}

void WriteObjectSettings(TCustomIniFile &file, qint64 id, const TObjectSettings &settings) {
    const QString section = ObjectSection(id);
    file.WriteString(section, QStringLiteral("Name"), settings.Name);
    file.WriteString(section, QStringLiteral("MapText"), settings.MapText);
    file.WriteString(section, QStringLiteral("Desc"), settings.Desc);
    file.WriteInteger(section, QStringLiteral("Type"), settings.Type);
    file.WriteInteger(section, QStringLiteral("IconType"), settings.IconType);
    file.WriteInteger(section, QStringLiteral("Image"), settings.Image);
    file.WriteInteger(section, QStringLiteral("LineType"), settings.LineType);
    file.WriteInteger(section, QStringLiteral("MinVel"), settings.MinVel);
    file.WriteInteger(section, QStringLiteral("MaxVel"), settings.MaxVel);
}

} // namespace GroupsFile
