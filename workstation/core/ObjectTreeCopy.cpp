/*
 * Copies the object tree into a picker's tree and searches that tree by name. Copy rebuilds the
 * target through ObjectTreeNodes, so identifiers survive and SelectedId can read them back. The
 * search keeps its place in the progress bar alone, so Reset must follow each filling of the tree.
 */
#include "workstation/core/ObjectTreeCopy.h"

#include "workstation/core/ObjectTreeNodes.h"

#include <QProgressBar>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

// QTreeWidget sorts through the items' operator<, so the copies need this type for an order that
// ignores case.
class TCaseBlindNode : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override {
        return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
    }
};

void CopyChildren(const QTreeWidgetItem &from, QTreeWidgetItem &to, const TSMovePointSet &objects) {
    for (int i = 0; i < from.childCount(); ++i) {
        const QTreeWidgetItem &node = *from.child(i);
        // Constructing the copy with its parent attaches it there, and the parent then owns it.
        auto *copy = new TCaseBlindNode(&to, QStringList(node.text(0)));
        const quint64 id = ObjectTreeNodes::NodeId(node);
        ObjectTreeNodes::SetObjectNode(*copy, id, ObjectTreeNodes::StateImage(node));
        if (const auto object = objects.find(id); object != objects.end())
            copy->setText(0, object->second.MapText);
        CopyChildren(node, *copy, objects);
    }
}

// Every node in tree order: each node before its children.
void Walk(QTreeWidgetItem &node, std::vector<QTreeWidgetItem *> &nodes) {
    nodes.push_back(&node);
    for (int i = 0; i < node.childCount(); ++i)
        Walk(*node.child(i), nodes);
}

std::vector<QTreeWidgetItem *> AllNodes(const QTreeWidget &tree) {
    std::vector<QTreeWidgetItem *> nodes;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        Walk(*tree.topLevelItem(i), nodes);
    return nodes;
}

} // namespace

namespace ObjectTreeCopy {

void Copy(const QTreeWidget &source, QTreeWidget &target, const TSMovePointSet &objects) {
    target.setUpdatesEnabled(false);
    // Deletes the target's former nodes, so pointers to them, such as an earlier search result,
    // become invalid.
    target.clear();
    for (int i = 0; i < source.topLevelItemCount(); ++i) {
        const QTreeWidgetItem &group = *source.topLevelItem(i);
        auto *copy = new TCaseBlindNode(&target, QStringList(group.text(0)));
        ObjectTreeNodes::SetGroupNode(*copy, static_cast<int>(ObjectTreeNodes::NodeData(group)),
                                      ObjectTreeNodes::StateImage(group) == 2);
        CopyChildren(group, *copy, objects);
    }
    // Sorting waits until the display texts are set, since they are what is compared.
    target.sortItems(0, Qt::AscendingOrder);
    target.expandAll();
    target.setUpdatesEnabled(true);
}

quint64 SelectedId(const QTreeWidget &tree) {
    const QTreeWidgetItem *node = tree.currentItem();
    // An item can be current without being selected; that counts as no selection. For a group node
    // the result is its group number.
    return node && node->isSelected() ? ObjectTreeNodes::NodeId(*node) : 0;
}

} // namespace ObjectTreeCopy

TObjectTreeSearch::TObjectTreeSearch(QTreeWidget &tree, QProgressBar &bar) : tree_(tree), bar_(bar) {}

void TObjectTreeSearch::Reset() {
    const std::vector<QTreeWidgetItem *> nodes = AllNodes(tree_);
    bar_.setMinimum(0);
    bar_.setMaximum(static_cast<int>(nodes.size()));
    bar_.setValue(0);
}

QTreeWidgetItem *TObjectTreeSearch::FindNext(const QString &text) {
    const std::vector<QTreeWidgetItem *> nodes = AllNodes(tree_);
    // The tree may hold fewer nodes than at the last Reset, so the smaller count bounds the index.
    const int count = qMin(bar_.maximum(), static_cast<int>(nodes.size()));
    // A progress bar that was never set has the value -1, which is raised to 0 here.
    for (int p = qMax(0, bar_.value()); p < count; ++p) {
        QTreeWidgetItem *node = nodes[static_cast<size_t>(p)];
        if (!node->text(0).contains(text, Qt::CaseInsensitive))
            continue;
        tree_.setUpdatesEnabled(false);
        // Collapsing comes first, because scrolling to the match opens its parents again.
        tree_.collapseAll();
        tree_.setCurrentItem(node);
        tree_.scrollToItem(node, QAbstractItemView::PositionAtTop);
        tree_.setUpdatesEnabled(true);
        tree_.setFocus();
        // A match at index 4 sets 5, where the next search starts. A match on the last node sets
        // the maximum, so the next search finds nothing and returns the bar to 0.
        bar_.setValue(qMin(p + 1, bar_.maximum()));
        return node;
    }
    bar_.setValue(0);
    return nullptr;
}
