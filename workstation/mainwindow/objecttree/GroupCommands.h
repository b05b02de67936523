#pragma once

#include <QString>

class QComboBox;
class QWidget;
class TObjectTree;

// The commands that open the group and object dialogs and put their results
// into the tree, the maps, the object records and the groups file.
namespace GroupCommands {

void ActionAddGroupExecute(TObjectTree &tree, QWidget *owner);
// The object dialog for an object node, the group dialog for a group node.
void ActionEditGroupExecute(TObjectTree &tree, QWidget *owner, const QComboBox &types, const QString &groupsFile);
void EditGroup(TObjectTree &tree, QWidget *owner, const QString &groupsFile);
void EditObject(TObjectTree &tree, QWidget *owner, const QComboBox &types, const QString &groupsFile);
void ActionAddObjectExecute(TObjectTree &tree, QWidget *owner);

} // namespace GroupCommands
