/*
 * Converts the dispatcher's group tree to and from its settings file. Reading first checks the raw
 * text, then turns the [Groups] keys into group entries and the [ObjToGr] keys into places, so
 * membership comes back as places and not inside the groups. Writing builds the whole text in
 * memory in a fixed order (group names, group sections, places, object sections) and touches the
 * disk contents of the file only at the final commit. One template writes an object's keys for
 * both the full write and the update of a single section, so the two cannot drift apart.
 */
#include "workstation/mainwindow/objecttree/GroupsFile.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/files/SystemReason.h"
#include "platform/inifile/IniFile.h"
#include "platform/inifile/IniTextWriter.h"
#include "workstation/core/ObjectRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <charconv>

// The values are matched by position, so their order must follow the declaration of
// TObjectSettings. MapTextTemplate lands in MapText and MapSymbol in Image; swapping two int
// values here would still compile.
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
        throw EGroupsFileError(Tr("The groups file %1 cannot be read: %2").arg(QDir::toNativeSeparators(path), SystemReason::OfFile(file)));
    // The whole text is checked before any parsing, so a damaged file is refused instead of being
    // read in part.
    const QString text = QString::fromUtf8(file.readAll());
    // The result doubles as condition and line number: 0 means that no foreign line was found.
    if (const qsizetype line = IniDocument::FirstForeignLine(text))
        throw EGroupsFileError(Tr("The groups file %1, line %2: the line is no part of a settings file; the file is "
                                  "damaged.")
                                   .arg(QDir::toNativeSeparators(path), QString::number(line)));
    return text;
}

QString GroupSection(int number) { return QStringLiteral("Gr") + QString::number(number); }

TGroupEntry ReadGroup(const TCustomIniFile &file, const QString &name) {
    TGroupEntry group;
    group.Name = name;
    // The number ties the name to its section: "Trucks=7" takes its properties from [Gr7]. A
    // missing property gets the default given in its own call, so an absent section still yields a
    // usable, hidden group.
    group.Number = file.ReadInteger(GroupsSection, name, 0);
    const QString section = GroupSection(group.Number);
    group.Visible = file.ReadInteger(section, QStringLiteral("Visible"), 0) != 0;
    // Read as a signed 32-bit number and then cast to TColor, so the default 0x00FFFFFF passes
    // through unchanged.
    const qint32 color = file.ReadInteger(section, QStringLiteral("Color"), 0x00FFFFFF);
    group.Color = static_cast<TColor>(color);
    group.Image = file.ReadInteger(section, QStringLiteral("Image"), 0);
    group.IconType = file.ReadInteger(section, QStringLiteral("IconType"), 0);
    group.MapTextTemplate = file.ReadString(section, QStringLiteral("MapTextTemplate"), QStringLiteral("%Name%"));
    return group;
}

std::optional<TObjectPlace> ReadPlace(const TCustomIniFile &file, const QString &key) {
    // A key that is no identifier is logged and costs only this one place; the rest of the file is
    // still read.
    const std::optional<qint64> id = ParseObjectId(key);
    if (!id) {
        DebugLog(QStringLiteral("Groups file: the object key \"%1\" is not an identifier").arg(key));
        return std::nullopt;
    }
    // "7,1" is group 7 shown, "7,0" is group 7 hidden, and "7" alone is group 7 shown.
    const QStringList items = file.ReadString(PlacesSection, key, QString()).split(u',');
    // Splitting an empty string gives one empty item, not an empty list, so first() is valid here
    // and an empty value is recognised by that single item.
    if (items.first().isEmpty() && items.size() == 1)
        return std::nullopt;
    TObjectPlace place;
    place.Id = *id;
    // toInt gives 0 for text that is no number, so such a value puts the object in group 0 instead
    // of failing.
    place.Group = items.first().trimmed().toInt();
    // A value without the shown flag has never been written; it stays shown.
    place.Shown = items.size() < 2 || items.at(1).trimmed().toInt() != 0;
    return place;
}

void WriteGroup(TIniTextWriter &writer, const TGroupEntry &group) {
    writer.Section(GroupSection(group.Number));
    // Read does not use this count; it takes membership from [ObjToGr].
    writer.Integer("NumObjects", qint64(group.Members.size()));
    writer.Integer("Visible", group.Visible ? 1 : 0);
    // The mask keeps the low 24 bits, so the number is never negative and fits the 32-bit read in
    // ReadGroup.
    writer.Integer("Color", qint64(group.Color & 0x00FFFFFF));
    writer.Integer("Image", group.Image);
    writer.Integer("IconType", group.IconType);
    writer.Text("MapTextTemplate", group.MapTextTemplate);
}

// One object's section: the same keys as through an open file.
template <class Fields> void WriteSettings(Fields &fields, const TObjectSettings &settings) {
    fields.Text("Name", settings.Name);
    fields.Text("MapText", settings.MapText);
    fields.Text("Desc", settings.Desc);
    fields.Integer("Type", settings.Type);
    fields.Integer("IconType", settings.IconType);
    fields.Integer("Image", settings.Image);
    fields.Integer("LineType", settings.LineType);
    fields.Integer("MinVel", settings.MinVel);
    fields.Integer("MaxVel", settings.MaxVel);
}

// A name given twice is one key of a settings file: the first name, holding
// the number written last.
bool SameName(const TGroupEntry &one, const TGroupEntry &other) {
    // Blanks at the ends and letter case do not count: "Trucks" and " trucks " are one name.
    return one.Name.trimmed().compare(other.Name.trimmed(), Qt::CaseInsensitive) == 0;
}

void WriteGroupNames(TIniTextWriter &writer, const std::vector<TGroupEntry> &groups) {
    writer.Section(GroupsSection);
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        const auto same = [&group](const TGroupEntry &other) { return SameName(*group, other); };
        // The range stops before the current group, so a name is skipped only when an earlier
        // group already wrote it.
        if (std::any_of(groups.begin(), group, same))
            continue;
        // Searching from the end finds the last number given to the name. Groups A=1, B=2, a=3 are
        // written as A=3, B=2. The group matches itself, so the search cannot fail and the result
        // can be dereferenced.
        const auto last = std::find_if(groups.rbegin(), groups.rend(), same);
        writer.Text(group->Name, QString::number(last->Number));
    }
}

} // namespace

QString ObjectSection(qint64 id) { return QString::number(id); }

std::optional<qint64> ParseObjectId(const QString &text) {
    bool ok = false;
    // Signed text is tried first, so "-1" and "1" are taken as they are. Text beyond the signed
    // range is then read as unsigned and keeps its 64 bits: "18446744073709551615" becomes -1, the
    // same object.
    const qint64 signedId = text.toLongLong(&ok);
    if (ok)
        return signedId;
    const quint64 unsignedId = text.toULongLong(&ok);
    // The signed attempt has already taken small numbers with a plus sign; this test refuses the
    // sign only for those beyond the signed range.
    if (ok && !text.trimmed().startsWith(u'+'))
        return static_cast<qint64>(unsignedId);
    return std::nullopt;
}

std::optional<TGroupsFileData> Read(const QString &path) {
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const TTextIniFile file(path, CheckedText(path));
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

void Write(const QString &path, const std::vector<TGroupEntry> &groups) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::size_t members = 0;
    for (const TGroupEntry &group : groups)
        members += group.Members.size();
    TIniTextWriter writer(qsizetype(members) * 160);
    WriteGroupNames(writer, groups);
    for (const TGroupEntry &group : groups)
        WriteGroup(writer, group);
    // An object under two nodes is one key and one section, the later node's.
    QHash<qint64, const TGroupMember *> lastNode;
    lastNode.reserve(qsizetype(members));
    // Inserting under an existing identifier replaces the pointer, so the last node in tree order
    // wins. The pointers stay valid because `groups` is not changed during the write.
    for (const TGroupEntry &group : groups)
        for (const TGroupMember &member : group.Members)
            lastNode.insert(member.Id, &member);
    writer.Section(PlacesSection);
    // The longest signed 64-bit number takes 20 characters. In `place` an int takes at most 11,
    // and the comma and the flag bring it to 13 of 16.
    char key[24];
    char place[16];
    for (const TGroupEntry &group : groups) {
        for (const TGroupMember &member : group.Members) {
            // Addresses are compared, not identifiers, since duplicates share the identifier. Just
            // the node that won the hash is written.
            if (lastNode.value(member.Id) != &member)
                continue;
            char *end = std::to_chars(place, place + sizeof place - 2, group.Number).ptr;
            *end++ = ',';
            *end++ = member.Shown ? '1' : '0';
            const char *keyEnd = std::to_chars(key, key + sizeof key, member.Id).ptr;
            writer.Ascii({key, std::size_t(keyEnd - key)}, {place, std::size_t(end - place)});
        }
    }
    for (const TGroupEntry &group : groups) {
        for (const TGroupMember &member : group.Members) {
            // An object without settings keeps its place above but gets no section of its own.
            if (member.Settings && lastNode.value(member.Id) == &member) {
                writer.Section(member.Id);
                WriteSettings(writer, *member.Settings);
            }
        }
    }
    writer.Commit(path, TAtomicFile::SyncLater);
}

void WriteObjectSettings(TCustomIniFile &file, qint64 id, const TObjectSettings &settings) {
    TIniFileSection fields(file, ObjectSection(id));
    WriteSettings(fields, settings);
}

} // namespace GroupsFile
