/*
 * Keeps a mark in the state image of the tree's nodes, draws it as a check box and turns clicks,
 * Space and the menu into changes of it. The delegate only reads marks, and the same delegate
 * measures the box for mouse hits, so the place drawn and the place clicked agree. Single toggles
 * go through SetMark, which carries a mark up to the group. Whole-tree changes write the state
 * images directly, since they settle each node by themselves.
 */
#include "workstation/reports/framework/MarkedObjectTree.h"

#include "workstation/core/ObjectTreeNodes.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

#include <unordered_set>

namespace {

// A QTreeWidget index holds its item as the internal pointer; an invalid index gives null, which
// the caller checks.
QTreeWidgetItem *NodeOf(const QModelIndex &index) { return static_cast<QTreeWidgetItem *>(index.internalPointer()); }

} // namespace

// Draws each node's mark as its check box, so the mark has one home: the
// node's state image.
class TMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Runs the option through initStyleOption first: without the check indicator feature the style
    // would leave no room for a box.
    QRect MarkRect(const QStyleOptionViewItem &option, const QModelIndex &index, const QWidget *view) const {
        QStyleOptionViewItem marked = option;
        initStyleOption(&marked, index);
        return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &marked, view);
    }

protected:
    // Painting and MarkRect both pass through here. The base call comes first because it fills the
    // option from the model, and the box is then added on top. The parent is cast unchecked, so
    // the delegate must be created with a TMarkedObjectTree as its parent.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto *tree = static_cast<const TMarkedObjectTree *>(parent());
        if (!tree->MarksShown())
            return;
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        const QTreeWidgetItem *node = NodeOf(index);
        const bool marked = node && TMarkedObjectTree::Mark(*node) == TMarkedObjectTree::Marked;
        option->checkState = marked ? Qt::Checked : Qt::Unchecked;
    }
};

// The view does not take ownership of a delegate set on it, so the tree is also made its parent.
// The two menu actions start without text, and Retranslate comes last because it needs both to
// exist.
TMarkedObjectTree::TMarkedObjectTree(QWidget *parent) : QTreeWidget(parent), delegate_(new TMarkDelegate(this)) {
    setObjectName(QStringLiteral("ObjectsTree"));
    setItemDelegate(delegate_);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N8 = PopupMenu2->addAction(QString(), this, [this] { MarkAll(Marked); });
    N9 = PopupMenu2->addAction(QString(), this, [this] { MarkAll(Unmarked); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested point is in viewport coordinates, as for other scroll areas, so the viewport
    // maps it to the screen.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(viewport()->mapToGlobal(at)); });
    Retranslate();
}

int TMarkedObjectTree::Mark(const QTreeWidgetItem &node) { return ObjectTreeNodes::StateImage(node); }

void TMarkedObjectTree::SetMark(QTreeWidgetItem &node, int mark) {
    ObjectTreeNodes::SetStateImage(node, mark);
    // Only the direct parent is marked, and only when marking; unmarking the last object of a
    // group leaves the group marked.
    if (mark == Marked && node.parent())
        ObjectTreeNodes::SetStateImage(*node.parent(), Marked);
}

// A state image that is neither 1 nor 2 counts as marked for a group, which becomes unmarked, but
// leaves another node as it is.
void TMarkedObjectTree::ToggleMark(QTreeWidgetItem &node) {
    const int mark = Mark(node);
    if (ObjectTreeNodes::Kind(node) == ObjectTreeNodes::TNodeKind::Group)
        SetMark(node, mark == Unmarked ? Marked : Unmarked);
    else if (mark == Unmarked)
        SetMark(node, Marked);
    else if (mark == Marked)
        SetMark(node, Unmarked);
}

void TMarkedObjectTree::MarkAll(int mark) {
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        ObjectTreeNodes::SetStateImage(**it, mark);
}

std::vector<quint64> TMarkedObjectTree::MarkedIds() const {
    std::vector<quint64> marked;
    // The iterator accepts only a non-const tree; the loop just reads.
    for (QTreeWidgetItemIterator it(const_cast<TMarkedObjectTree *>(this)); *it; ++it)
        if (Mark(**it) == Marked)
            marked.push_back(ObjectTreeNodes::NodeId(**it));
    return marked;
}

// Goes by identifier alone: a listed 5 marks both a group 5 and an object 5. ApplyMarkedNodes
// keeps such a pair apart.
void TMarkedObjectTree::ApplyMarks(const std::vector<quint64> &marked) {
    const std::unordered_set<quint64> listed(marked.begin(), marked.end());
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        ObjectTreeNodes::SetStateImage(**it, listed.count(ObjectTreeNodes::NodeId(**it)) ? Marked : Unmarked);
}

std::vector<ReportSettingsFile::TMarkedNode> TMarkedObjectTree::MarkedNodes() const {
    std::vector<ReportSettingsFile::TMarkedNode> marked;
    for (QTreeWidgetItemIterator it(const_cast<TMarkedObjectTree *>(this)); *it; ++it)
        if (Mark(**it) == Marked)
            marked.push_back({ObjectTreeNodes::NodeId(**it), (*it)->parent() == nullptr});
    return marked;
}

void TMarkedObjectTree::ApplyMarkedNodes(const std::vector<ReportSettingsFile::TMarkedNode> &marked) {
    std::unordered_set<quint64> groups;
    std::unordered_set<quint64> objects;
    for (const ReportSettingsFile::TMarkedNode &node : marked)
        (node.Group ? groups : objects).insert(node.Id);
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        // Having a parent decides which set is consulted, matching the flag MarkedNodes writes. An
        // entry {5, true} marks a top-level 5 and unmarks a 5 below a group unless {5, false} is
        // listed too.
        const std::unordered_set<quint64> &listed = (*it)->parent() ? objects : groups;
        ObjectTreeNodes::SetStateImage(**it, listed.count(ObjectTreeNodes::NodeId(**it)) ? Marked : Unmarked);
    }
}

bool TMarkedObjectTree::HasChosenObject() const {
    // Each object node must have a parent, as the group's mark is read as well.
    for (const QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(*this))
        if (Mark(*node) == Marked && Mark(*node->parent()) == Marked)
            return true;
    return false;
}

void TMarkedObjectTree::SetMarksShown(bool shown) {
    // The marks themselves stay, so showing the boxes again brings back the same choice.
    marksShown_ = shown;
    viewport()->update();
}

QRect TMarkedObjectTree::MarkRect(const QTreeWidgetItem &node) const {
    const QModelIndex index = indexFromItem(&node);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return delegate_->MarkRect(option, index, this);
}

void TMarkedObjectTree::mousePressEvent(QMouseEvent *event) {
    // Keeping the press from the base class leaves the current node and selection alone. The menu
    // still opens, as its request arrives as a separate event.
    if (event->button() == Qt::RightButton && !rightClickSelects_) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void TMarkedObjectTree::mouseReleaseEvent(QMouseEvent *event) {
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !marksShown_)
        return;
    QTreeWidgetItem *node = itemAt(event->position().toPoint());
    if (node && MarkRect(*node).contains(event->position().toPoint()))
        ToggleMark(*node);
}

void TMarkedObjectTree::keyPressEvent(QKeyEvent *event) {
    // Handled here without the base class, so Space does not also act as the view's own key. With
    // a modifier, with marks hidden or without a current node it goes on to the base.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && marksShown_ && currentItem()) {
        ToggleMark(*currentItem());
        viewport()->update();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TMarkedObjectTree::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QTreeWidget::changeEvent(event);
}

void TMarkedObjectTree::Retranslate() {
    N8->setText(tr("Mark all"));
    N9->setText(tr("Unmark all"));
}
