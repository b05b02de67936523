/*
 * Joins the object tree, the period pages and the geofence box into the common part of two
 * parameter dialogs. A change of the current tree node goes through NodeSelected, which passes
 * real objects on to the virtual ObjectSelected with their record. FillObjectsTree supplies both
 * the nodes and the records for that.
 */
#include "workstation/reports/tanker/FuelSensParamsDialog.h"

#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/reports/framework/ZoneFilterBox.h"

#include <QTreeWidgetItemIterator>

TFuelSensParamsDialog::TFuelSensParamsDialog(QWidget *owner, TPeriodPresets::TClock clock, const char *zoneCaption)
    : TReportParamsDialog(owner, std::move(clock)) {
    ObjectsTree->SetMarksShown(false);
    PopupMenu1 = TimePageControl->PopupMenu1;
    // The numbers differ on purpose of use: this dialog's second menu is the page control's
    // PopupMenu3.
    PopupMenu2 = TimePageControl->PopupMenu3;
    ZoneBox = new TZoneFilterBox(zoneCaption, this);
    ZoneFilterCheckBox = ZoneBox->ZoneFilterCheckBox;
    ZonesCheckListBox = ZoneBox->ZonesCheckListBox;
    ZonesCheckListBox2 = ZoneBox->ZonesCheckListBox2;
    EnterPressesOk();
    connect(ObjectsTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { NodeSelected(node); });
}

void TFuelSensParamsDialog::ObjectSelected(quint64, const TSMovePoint *) {}

// Top-level nodes are groups and have no parent; they, a cleared selection and an identifier of 0
// are ignored.
void TFuelSensParamsDialog::NodeSelected(QTreeWidgetItem *node) {
    if (!node || !node->parent())
        return;
    const quint64 id = ObjectTreeNodes::NodeId(*node);
    if (id == 0)
        return;
    const TSMovePoint *record = nullptr;
    if (objects_)
        if (const auto found = objects_->find(id); found != objects_->end())
            record = &found->second;
    ObjectSelected(id, record);
}

void TFuelSensParamsDialog::FillZonesLists(const TZonesList &zones) { ZoneBox->Fill(zones); }

void TFuelSensParamsDialog::FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects,
                                            quint64 objectId) {
    // Set before any node is selected, since selecting one looks its record up here. Only the
    // address is kept, so the caller's set must outlive its use by the dialog.
    objects_ = &objects;
    CopyObjectsTree(tree, objects, TMarkedObjectTree::Marked);
    if (objectId != 0) {
        SelectObjectNode(objectId);
        return;
    }
    for (QTreeWidgetItemIterator it(ObjectsTree); *it; ++it)
        if ((*it)->parent()) {
            SelectNode(*it);
            return;
        }
    // Reached when the tree has groups at most and no object node.
    SelectNode(nullptr);
}

int TFuelSensParamsDialog::ChosenShift() const { return TimePageControl->ChosenShift(); }

bool TFuelSensParamsDialog::CheckObjects() { return CheckSelectedObject(); }
