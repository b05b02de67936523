// The main window's face of the object tree: the members other parts call.

#include "workstation/mainwindow/DispMainForm.h"

#include "workstation/core/DispDM.h"
#include "workstation/core/LocalCaches.h"
#include "workstation/mainwindow/Navigator.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"
#include "workstation/mainwindow/ObjectTreeCommands.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>

// Hands the tree code the window's widgets and callbacks in one parts struct. The forwarding
// members below dereference ObjectTreeOps directly, so this must run before any of them except
// IsNodeShown.
void TMainFrm::CreateObjectTree() {
    TObjectTreeParts parts;
    parts.Tree = ObjectsTree;
    parts.StateList = StateList;
    parts.DrvPanel = DrvPanel;
    parts.ShowPanel = ShowPanel;
    parts.ActionHold = ActionHold;
    parts.Messenger = &messenger_;
    // Passed as a function, so the tree reads the MapWindow member at the moment of use; after
    // shutdown frees the map it gets null instead of a stale pointer.
    parts.MapWindow = [this] { return MapWindow; };
    parts.Lists = [this] { return dm_ ? dm_->Lists.get() : nullptr; };
    parts.ShowObjectState = [this](TSMovePoint *object, quint64 id) { ShowObjectState(object, id); };
    parts.ShowGroupSummary = [this](QTreeWidgetItem *group) { ShowGroupSummary(group); };
    parts.UpdateStateIcons = [this](bool lock) { UpdateStateIcons(lock); };
    parts.ShowOnMap = [this] { ActionFindGroupByIDFromObjectListExecute(); };
    ObjectTreeOps = new TObjectTree(std::move(parts), this);
    // A driver change the live link reports shows the photo of the object on show.
    LiveEffects.ShowDriverPhoto = [tree = ObjectTreeOps](TSMovePoint &object) { tree->ShowDriverPhoto(object); };
    ObjectTreeCommands::Bind(*this);
}

quint64 TMainFrm::SelectedObjectId() const { return ObjectTreeOps->SelectedObjectId(); }

// The leading :: picks the free function; without it the member's own name would hide that
// function and the call would not compile.
QString TMainFrm::GroupsFilePath() const { return ::GroupsFilePath(UserFolder, DispatcherName->text()); }

// The group's number keeps each group's states apart: group 7 gives Objects/7.st under the user
// folder, and 0.st stands in while there is no data module.
QString TMainFrm::ObjectStateFilePath() const {
    return UserFolder + QStringLiteral("/Objects/") + QString::number(dm_ ? dm_->GroupId : 0) + QStringLiteral(".st");
}

void TMainFrm::RebuildObjectTree() {
    ObjectTreeOps->RebuildObjectTree(ObjectStateFilePath(), Navigator && Navigator->Bound());
}

bool TMainFrm::SaveGroups(const QString &path) {
    // Override cursors stack, so this one needs exactly one restore below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    statusBar()->showMessage(tr("Save group file..."));
    // The save holds up the event loop, so the message is painted now or would not appear before
    // it is cleared.
    statusBar()->repaint();
    const bool saved = ObjectTreeOps->SaveGroups(path);
    statusBar()->clearMessage();
    QApplication::restoreOverrideCursor();
    return saved;
}

// Writes to the same path that RebuildObjectTree hands to the tree.
bool TMainFrm::SaveObjectStates() { return ObjectTreeOps->SaveObjectStates(ObjectStateFilePath()); }

TSMovePoint *TMainFrm::FindObjectOfNode(const QTreeWidgetItem *node) const {
    return ObjectTreeOps->FindObjectOfNode(node);
}

// A static call, so it needs no ObjectTreeOps.
bool TMainFrm::IsNodeShown(const QTreeWidgetItem *node) const { return TObjectTree::IsNodeShown(node); }

void TMainFrm::SetObjectShown(QTreeWidgetItem *node, int stateImage, bool redraw) {
    ObjectTreeOps->SetObjectShown(node, stateImage, redraw);
}

void TMainFrm::MoveSelectedToGroup(QTreeWidgetItem *group) { ObjectTreeOps->MoveSelectedToGroup(group); }

const TDriverInfo *TMainFrm::FindDriverOfObject(const TSMovePoint &object) const {
    return ObjectTreeOps->FindDriverOfObject(object);
}

void TMainFrm::FillSensorStateText(TSensorInfo &sensor) const { ObjectTreeOps->FillSensorStateText(sensor); }

void TMainFrm::ShowDriverPhoto(const TSMovePoint &object) { ObjectTreeOps->ShowDriverPhoto(object); }
