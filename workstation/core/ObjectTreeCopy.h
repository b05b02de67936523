#pragma once

#include "workstation/core/ObjectRecord.h"

#include <QString>

class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace ObjectTreeCopy {

// Fills target with a copy of the main object tree: every node keeps its
// identifier, an object node shows its record's display text (an object that
// objects does not hold keeps the copied text, and no record is added),
// siblings sorted by text ignoring case, all expanded.
void Copy(const QTreeWidget &source, QTreeWidget &target, const TSMovePointSet &objects);

// The selected node's 64-bit identifier, 0 without a selection.
quint64 SelectedId(const QTreeWidget &tree);

} // namespace ObjectTreeCopy

// The search by name of the pickers. The bar's position is where the next
// search starts among the nodes in tree order and its maximum is the node
// count; a match collapses the tree, selects the node at the top of the view
// and moves past it, and a search that reaches the end starts over from the
// top next time without changing the selection.
class TObjectTreeSearch {
public:
    TObjectTreeSearch(QTreeWidget &tree, QProgressBar &bar);

    // After the tree was filled: the whole tree ahead, position 0.
    void Reset();
    // The next node whose text contains text ignoring case; nullptr when the
    // search reached the end.
    QTreeWidgetItem *FindNext(const QString &text);

private:
    QTreeWidget &tree_;
    QProgressBar &bar_;
};
