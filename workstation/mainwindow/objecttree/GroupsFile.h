#pragma once

#include "workstation/core/Color.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <stdexcept>
#include <vector>

class TCustomIniFile;
struct TSMovePoint;

// What the dispatcher edited of an object.
struct TObjectSettings {
    QString Name;
    QString MapText; // the label template
    QString Desc;
    int Type = 0;
    int IconType = 0;
    int Image = 0;
    int LineType = 0;
    int MinVel = 30;
    int MaxVel = 90;

    static TObjectSettings Of(const TSMovePoint &object);
};

// An object node of a group, as written: none for settings when the object
// is not in the object map.
struct TGroupMember {
    qint64 Id = 0;
    bool Shown = true;
    std::optional<TObjectSettings> Settings;
};

// One group as the groups file keeps it, in the order of the tree.
struct TGroupEntry {
    QString Name;
    int Number = 0;
    bool Visible = false;
    TColor Color = 0x00FFFFFF;
    int Image = 0;
    int IconType = 0;
    QString MapTextTemplate = QStringLiteral("%Name%");
    std::vector<TGroupMember> Members; // written only
};

// The groups file is there but cannot be read or is damaged; the message
// names the file and, where it breaks, the line.
class EGroupsFileError : public std::runtime_error {
public:
    explicit EGroupsFileError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// An object's group and whether it is shown on the map.
struct TObjectPlace {
    qint64 Id = 0;
    int Group = 0;
    bool Shown = true;
};

// The groups file as read: the groups in file order and the objects' places.
struct TGroupsFileData {
    std::vector<TGroupEntry> Groups;
    std::vector<TObjectPlace> Places;
};

// The dispatcher's groups file: [Groups] name=number, a [Gr<number>] section
// per group, [ObjToGr] id=group,shown, and a section per object named by its
// identifier in signed decimal. Object identifiers are read as integers,
// never through floating point.
namespace GroupsFile {

// None when the file does not exist; EGroupsFileError when it cannot be
// read, holds what no groups file holds or has no [Groups] section (the
// program writes one even for no groups), so damage never reads as no groups.
std::optional<TGroupsFileData> Read(const QString &path);
// Replaces the file as a whole; throws EIniFileException and then leaves the
// previous file as it was.
void Write(const QString &path, const std::vector<TGroupEntry> &groups);
// One object's section, into an open file.
void WriteObjectSettings(TCustomIniFile &file, qint64 id, const TObjectSettings &settings);
// A signed or unsigned decimal identifier; none for anything else.
std::optional<qint64> ParseObjectId(const QString &text);
QString ObjectSection(qint64 id);

} // namespace GroupsFile
