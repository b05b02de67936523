/*
 * Connects the group and object actions of the main window to the tree operations and keeps their
 * enabled state in step with the tree's current node. Bind makes the connections and builds the
 * add button's menu; after that, each change of the current item runs UpdateActions. Bind is meant
 * for one call per window, since a second one would run every command twice per click.
 */
#include "workstation/mainwindow/ObjectTreeCommands.h"

#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/mainwindow/DispMainForm.h"
#include "workstation/mainwindow/objecttree/GroupCommands.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

namespace ObjectTreeCommands {

// With no current node only adding a group stays possible. An object can be added under a group
// node alone, while editing and deleting take a node of either kind.
void UpdateActions(TMainFrm &window) {
    const QTreeWidgetItem *node = window.ObjectsTree->currentItem();
    window.ActionAddGroup->setEnabled(true);
    window.ActionAddObject->setEnabled(node && ObjectTreeNodes::Kind(*node) == ObjectTreeNodes::TNodeKind::Group);
    window.ActionEditGroup->setEnabled(node != nullptr);
    window.ActionDeleteGroup->setEnabled(node != nullptr);
}

void Bind(TMainFrm &window) {
    TObjectTree *tree = window.ObjectTreeOps;
    // The tree is the context object of these connections, so they end with it and no lambda runs
    // on a freed pointer.
    QObject::connect(window.ActionDeleteGroup, &QAction::triggered, tree, [tree] { tree->ActionDeleteGroupExecute(); });
    QObject::connect(window.ActionAddGroup, &QAction::triggered, tree,
                     [tree, &window] { GroupCommands::ActionAddGroupExecute(*tree, &window); });
    QObject::connect(window.ActionAddObject, &QAction::triggered, tree,
                     [tree, &window] { GroupCommands::ActionAddObjectExecute(*tree, &window); });
    // The type box and the groups file path are read at each click, not when the connection is
    // made.
    QObject::connect(window.ActionEditGroup, &QAction::triggered, tree, [tree, &window] {
        GroupCommands::ActionEditGroupExecute(*tree, &window, *window.TypeBox, window.GroupsFilePath());
    });
    QObject::connect(window.ObjectsTree, &QTreeWidget::currentItemChanged, &window,
                     [&window] { UpdateActions(window); });
    // A tool button does not own the menu set on it, so the window is the parent that frees it.
    auto *addMenu = new QMenu(&window);
    addMenu->setObjectName(QStringLiteral("AddPopupMenu"));
    addMenu->addAction(window.ActionAddGroup);
    addMenu->addAction(window.ActionAddObject);
    window.ToolButton36->setMenu(addMenu);
    window.ToolButton36->setPopupMode(QToolButton::InstantPopup);
    // Sets the first state, as no selection change may have been signalled yet.
    UpdateActions(window);
}

} // namespace ObjectTreeCommands
