/*
 * Stores each tree node's identity and state image in item data roles of column 0, and reads them
 * back. The setters and getters share these roles, so callers need not know them.
 */
#include "workstation/core/ObjectTreeNodes.h"

#include <QTreeWidget>

namespace ObjectTreeNodes {

namespace {

constexpr int DataRole = Qt::UserRole;
constexpr int OverlayRole = Qt::UserRole + 1;
constexpr int StateImageRole = Qt::UserRole + 2;

void CollectObjects(QTreeWidgetItem &node, std::vector<QTreeWidgetItem *> &nodes) {
    if (Kind(node) == TNodeKind::Object)
        nodes.push_back(&node);
    for (int i = 0; i < node.childCount(); ++i)
        CollectObjects(*node.child(i), nodes);
}

} // namespace

void SetGroupNode(QTreeWidgetItem &node, int groupNumber, bool shown) {
    // A negative number is kept as its unsigned bits: -1 reads back as 0xFFFFFFFF, and a cast to
    // int restores it.
    node.setData(0, DataRole, static_cast<quint32>(groupNumber));
    // A zero overlay makes NodeId of a group equal its number.
    node.setData(0, OverlayRole, 0u);
    SetStateImage(node, shown ? 2 : 1);
}

// The identifier 0x100000002 is stored as data 2 and overlay 1. The node's kind is not stored: it
// follows from having a parent.
void SetObjectNode(QTreeWidgetItem &node, quint64 objectId, int stateImage) {
    node.setData(0, DataRole, static_cast<quint32>(objectId & 0xFFFFFFFFu));
    node.setData(0, OverlayRole, static_cast<quint32>(objectId >> 32));
    SetStateImage(node, stateImage);
}

TNodeKind Kind(const QTreeWidgetItem &node) { return node.parent() ? TNodeKind::Object : TNodeKind::Group; }

quint32 NodeData(const QTreeWidgetItem &node) { return node.data(0, DataRole).toUInt(); }

quint32 OverlayIndex(const QTreeWidgetItem &node) { return node.data(0, OverlayRole).toUInt(); }

quint64 NodeId(const QTreeWidgetItem &node) {
    // The overlay is widened before the shift, because shifting a 32-bit value by 32 is undefined.
    return (static_cast<quint64>(OverlayIndex(node)) << 32) | NodeData(node);
}

// A node whose image was never set gives 0.
int StateImage(const QTreeWidgetItem &node) { return node.data(0, StateImageRole).toInt(); }

void SetStateImage(QTreeWidgetItem &node, int image) { node.setData(0, StateImageRole, image); }

std::vector<QTreeWidgetItem *> ObjectNodes(const QTreeWidget &tree) {
    std::vector<QTreeWidgetItem *> nodes;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        CollectObjects(*tree.topLevelItem(i), nodes);
    return nodes;
}

} // namespace ObjectTreeNodes
