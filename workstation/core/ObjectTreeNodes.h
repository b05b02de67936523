#pragma once

#include <QtGlobal>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// The nodes of the object tree. A group node is a top-level node carrying its
// group number; an object node has a parent and carries the object's 64-bit
// identifier, kept as its low 32 bits (the node's data) and its high 32 bits
// (the node's overlay). Every node has a state image: a group 1 hidden or 2
// shown; an object 1/2 navigation valid, 3/4 no position within its waiting
// time, 5/6 navigation not valid, the even image meaning shown on the map.
// Everything that walks or copies the tree reads the nodes through here.
namespace ObjectTreeNodes {

enum class TNodeKind { Group, Object };

void SetGroupNode(QTreeWidgetItem &node, int groupNumber, bool shown);
void SetObjectNode(QTreeWidgetItem &node, quint64 objectId, int stateImage);

// Object nodes are the nodes with a parent.
TNodeKind Kind(const QTreeWidgetItem &node);
// The object's identifier, or the group's number.
quint64 NodeId(const QTreeWidgetItem &node);
quint32 NodeData(const QTreeWidgetItem &node);
quint32 OverlayIndex(const QTreeWidgetItem &node);

int StateImage(const QTreeWidgetItem &node);
void SetStateImage(QTreeWidgetItem &node, int image);

// Every object node, in tree order (each node before its children).
std::vector<QTreeWidgetItem *> ObjectNodes(const QTreeWidget &tree);

} // namespace ObjectTreeNodes
