/*
 * Flattens the object tree into a list and picks the checked groups and objects out of it.
 * CopyObjectTree comes first, then FillGroupList, then FillObjectList with an index into the group
 * list; FillCheckedObjects needs the copy alone. The picked lists hold copies of nodes, so they
 * keep their old content after a new CopyObjectTree until they are filled again.
 */
#include "workstation/reports/framework/ReportObjectLists.h"

#include "workstation/core/ObjectTreeNodes.h"

#include <QTreeWidget>

namespace {

constexpr int Checked = 2;

// Null for an index outside the list, which the callers turn into 0, an empty text or an empty
// object list.
template <class Nodes>
const typename Nodes::value_type *At(const Nodes &nodes, int index) {
    return index >= 0 && index < int(nodes.size()) ? &nodes[std::size_t(index)] : nullptr;
}

} // namespace

void TReportObjectLists::CopyObjectTree(const QTreeWidget &tree, int state) {
    using namespace ObjectTreeNodes;
    tree_.clear();
    const auto copy = [&](const QTreeWidgetItem &item, int parent) {
        TNode node;
        node.Text = item.text(0);
        node.State = state != 0 ? state : StateImage(item);
        node.Overlay = OverlayIndex(item);
        node.Data = NodeData(item);
        node.Parent = parent;
        // The size before the push is the index the node is about to get.
        node.Self = int(tree_.size());
        tree_.push_back(node);
    };
    for (int g = 0; g < tree.topLevelItemCount(); ++g) {
        const QTreeWidgetItem &group = *tree.topLevelItem(g);
        const int groupIndex = int(tree_.size());
        // The group goes in before its objects, so their Parent index is already valid. A group
        // with two objects takes 0, 1 and 2, and the next group 3.
        copy(group, -1);
        for (int o = 0; o < group.childCount(); ++o)
            copy(*group.child(o), groupIndex);
    }
}

void TReportObjectLists::FillGroupList() {
    groups_.clear();
    for (const TNode &node : tree_)
        if (node.Parent < 0 && node.State == Checked)
            groups_.push_back(node);
}

void TReportObjectLists::FillObjectList(int groupIndex) {
    objects_.clear();
    const TNode *group = At(groups_, groupIndex);
    if (!group)
        return;
    for (const TNode &node : tree_)
        if (node.Parent >= 0 && node.State == Checked && InGroup(node, *group))
            objects_.push_back(node);
}

void TReportObjectLists::FillCheckedObjects() {
    objects_.clear();
    for (const TNode &node : tree_)
        if (node.Parent >= 0 && node.State == Checked)
            objects_.push_back(node);
}

// Call it for objects only: a group's Parent of -1 must not index tree_. If groups 0 and 3 both
// have key 7, ByParentData finds the objects of both for either one, UnderNode just its own.
bool TReportObjectLists::InGroup(const TNode &object, const TNode &group) const {
    return Members == TMembers::UnderNode ? object.Parent == group.Self
                                          : tree_[std::size_t(object.Parent)].Data == group.Data;
}

quint64 TReportObjectLists::ObjectIdAt(int index) const {
    const TNode *node = At(objects_, index);
    // Overlay is widened before the shift, or its bits would be lost: Overlay 1 and Data 5 give
    // 4294967301.
    return node ? quint64(node->Overlay) << 32 | node->Data : 0;
}

QString TReportObjectLists::GroupText(int index) const {
    const TNode *node = At(groups_, index);
    return node ? node->Text : QString();
}

QString TReportObjectLists::ObjectText(int index) const {
    const TNode *node = At(objects_, index);
    return node ? node->Text : QString();
}
