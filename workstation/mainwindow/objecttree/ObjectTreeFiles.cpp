// The object tree to and from the groups file and the object-state file.

#include "workstation/mainwindow/objecttree/ObjectTree.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/inifile/IniFile.h"
#include "workstation/core/DataLists.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/mainwindow/objecttree/GroupsFile.h"
#include "workstation/mainwindow/objecttree/ObjectStateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>

using namespace ObjectTreeNodes;

namespace {

// The values are matched by position, so their order here must follow the fields of TGroupInfo.
// The node pointer is stored beside the display values, which ties each entry of Groups to the
// lifetime of its tree node.
TGroupInfo InfoOf(const TGroupEntry &entry, QTreeWidgetItem *node) {
    return {node, entry.Color, entry.Image, entry.IconType, entry.MapTextTemplate};
}

} // namespace

bool TObjectTree::LoadGroups(const QString &path, const QString &defaultGroupName) {
    // A damaged file gives the first-run tree and says so; the file stays
    // as it is until the dispatcher changes the groups.
    std::optional<TGroupsFileData> data;
    try {
        // Reading comes before any clearing. An EGroupsFileError leaves data empty and leads to
        // the default group below, while any other exception leaves the function with the old tree
        // and maps still whole.
        data = GroupsFile::Read(path);
    } catch (const EGroupsFileError &error) {
        Messenger().ShowError(error.Message());
    }
    // Clearing the tree deletes its nodes, and the entries of Groups point to them, so the maps
    // are emptied in the same step.
    tree_.clear();
    Groups.clear();
    ObjectGroups.clear();
    if (!data) {
        TGroupEntry first;
        first.Name = defaultGroupName;
        first.Visible = true;
        Groups[0] = InfoOf(first, AddGroupNode(first.Name, 0, true));
        parts_.UpdateStateIcons(true);
        return false;
    }
    LastGroupNumber = 0;
    for (const TGroupEntry &entry : data->Groups) {
        // Ends as the highest number in the file, whatever the order: groups 0, 4 and 2 give 4.
        LastGroupNumber = qMax(LastGroupNumber, entry.Number);
        Groups[entry.Number] = InfoOf(entry, AddGroupNode(entry.Name, entry.Number, entry.Visible));
    }
    // Only the place of each object is noted; no object node is made here. try_emplace keeps the
    // first place of an id that is listed twice.
    for (const TObjectPlace &place : data->Places)
        ObjectGroups.try_emplace(place.Id, TObjListElemInfo{place.Group, place.Shown});
    tree_.expandAll();
    parts_.UpdateStateIcons(true);
    GroupsChanged = false;
    return true;
}

bool TObjectTree::SaveGroups(const QString &path) {
    // Cleared up front and set again when the write throws, so a failed save still counts as a
    // pending change.
    GroupsChanged = false;
    std::vector<TGroupEntry> groups;
    const int pictures = PictureCount();
    for (int i = 0; i < tree_.topLevelItemCount(); ++i) {
        const QTreeWidgetItem &node = *tree_.topLevelItem(i);
        const int number = static_cast<int>(NodeData(node));
        // Name, order and visibility come from the tree, the other group values from Groups. This
        // relies on each group node's number having an entry there, since the lookup would add a
        // default one otherwise.
        const TGroupInfo &info = Groups[number];
        TGroupEntry entry{node.text(0), number, IsNodeShown(&node), info.Color, info.MapSymbol, info.IconType,
                          info.MapTextTemplate, {}};
        for (int j = 0; j < node.childCount(); ++j) {
            const QTreeWidgetItem *child = node.child(j);
            // A member whose object is not found is still written with its id and shown state,
            // only without settings.
            TGroupMember member{static_cast<qint64>(NodeId(*child)), IsNodeShown(child), std::nullopt};
            if (TSMovePoint *object = FindObjectOfNode(child)) {
                // The correction is made on the live object, not just on the copy written out.
                // With 15 pictures the indexes 0 to 14 pass and 15 becomes 0; with a count of 0
                // none passes.
                if (object->MapSymbol < 0 || object->MapSymbol >= pictures)
                    object->MapSymbol = 0;
                member.Settings = TObjectSettings::Of(*object);
            }
            entry.Members.push_back(std::move(member));
        }
        groups.push_back(std::move(entry));
    }
    try {
        GroupsFile::Write(path, groups);
        return true;
    } catch (const std::exception &error) {
        DebugLog(QStringLiteral("The groups file was not saved: ") + QString::fromUtf8(error.what()));
        GroupsChanged = true;
        return false;
    }
}

void TObjectTree::SaveObjectSettings(TSMovePoint &object, quint64 id, const QString &groupsFile) {
    if (object.MapSymbol < 0 || object.MapSymbol >= PictureCount())
        object.MapSymbol = 0;
    try {
        QDir().mkpath(QFileInfo(groupsFile).absolutePath());
        // Writes the settings of this one object, without walking the tree as SaveGroups does. The
        // folder is made first, and the change is held in memory until UpdateFile.
        TMemIniFile file(groupsFile);
        GroupsFile::WriteObjectSettings(file, static_cast<qint64>(id), TObjectSettings::Of(object));
        file.UpdateFile();
    } catch (const std::exception &error) {
        DebugLog(QStringLiteral("The object's settings were not saved: ") + QString::fromUtf8(error.what()));
        // SaveGroups writes the settings of the objects in the tree too, so marking the groups as
        // changed lets a later save make up for this failure.
        GroupsChanged = true;
    }
}

void TObjectTree::SaveObjectState(TCustomIniFile &file, const TSMovePoint &object, quint64 id) const {
    ObjectStateFile::Write(file, static_cast<qint64>(id), object);
}

void TObjectTree::LoadObjectState(const TCustomIniFile &file, TSMovePoint &object, quint64 id) const {
    // Stands in when Reactions() gives null, so Load gets a valid map either way. Being static, it
    // outlives the call.
    static const TReactionInfoMap none;
    const TReactionInfoMap *reactions = Reactions();
    ObjectStateFile::Load(file, static_cast<qint64>(id), object, parts_.Clock(), reactions ? *reactions : none);
}

bool TObjectTree::SaveObjectStates(const QString &path) {
    TIMapShowForm *map = parts_.MapWindow();
    // Without a map window there are no objects to write, which counts as success, not as a failed
    // save.
    if (!map)
        return true;
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ObjectStateFile::Save(path, map->Objects);
        return true;
    } catch (const std::exception &error) {
        DebugLog(QStringLiteral("The object-state file was not saved: ") + QString::fromUtf8(error.what()));
        return false;
    }
}

int TObjectTree::PictureCount() const {
    TIMapShowForm *map = parts_.MapWindow();
    // Without a map window the count is 0, and the callers then reset any picture index to 0.
    return map ? static_cast<int>(map->VehicklesImage.size()) : 0;
}
