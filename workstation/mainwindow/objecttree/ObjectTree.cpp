/*
 * Runs the tree of groups and objects and keeps it in step with the map's object records.
 * RebuildObjectTree makes the object nodes from the map's records and the remembered places;
 * clicks on state icons, drags and deletions then change the nodes, the records and the Groups and
 * ObjectGroups tables together, and set GroupsChanged. Each record holds a pointer to its node, so
 * that pointer has to be cleared or redirected whenever the node goes away. Input reaches the
 * class through event filters on the tree and its viewport, while panels, clock and map window are
 * supplied by the owner.
 */
#include "workstation/mainwindow/objecttree/ObjectTree.h"

#include "workstation/core/Colors.h"
#include "workstation/core/DataLists.h"
#include "platform/inifile/IniFile.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/StaleCopies.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/mainwindow/objecttree/NodeStateImage.h"
#include "workstation/mainwindow/objecttree/ObjectStateFile.h"
#include "workstation/mainwindow/objecttree/TimedPanel.h"

#include <QAction>
#include <QDropEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>

using namespace ObjectTreeNodes;

namespace {

// Marks identifiers that stand for group nodes: group 5 becomes 0xFFFFFFFF00000005.
// RebuildObjectTree passes over records with these bits set.
constexpr quint64 UpperBits = 0xFFFFFFFF00000000ull;
constexpr int DriverSeconds = 20;
constexpr QSize DriverPhotoSize(56, 72);

// A node that sorts by CompareNodeTexts.
class TSortedNode : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Qt's sortChildren and sortItems compare through this operator, so both sorting methods below
    // follow the same order.
    bool operator<(const QTreeWidgetItem &other) const override {
        return CompareNodeTexts(text(0), other.text(0)) < 0;
    }
};

// Our own state pictures: a dot whose colour tells the contact, ringed when
// the object is shown on the map.
std::vector<QIcon> MakeStateImages() {
    // The order of the colours fixes the image numbers: green is 1 and 2, grey 3 and 4, orange 5
    // and 6. It has to match the pairs in NodeStateImage.
    const QColor colours[] = {QColor(0x2e, 0xa0, 0x43), QColor(0x9a, 0x9a, 0x9a), QColor(0xe0, 0x8a, 0x1e)};
    // Entry 0 is an empty icon, so a state number can be used directly as an index.
    std::vector<QIcon> images(1);
    for (const QColor &colour : colours) {
        // Hidden comes first, which gives it the odd number of the pair.
        for (bool shown : {false, true}) {
            QPixmap picture(16, 16);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(shown ? QPen(QColor(0x1a, 0x4f, 0xb5), 2) : QPen(colour.darker(140), 1));
            painter.setBrush(shown ? colour : QColor(Qt::white));
            painter.drawEllipse(QRectF(2, 2, 12, 12));
            images.emplace_back(picture);
        }
    }
    return images;
}

// Draws each node's state image as its decoration, whoever set the image.
class TStateImageDelegate : public QStyledItemDelegate {
public:
    // The tree is the Qt parent and deletes the delegate, so the reference to the tree stays valid
    // for as long as the delegate is used.
    TStateImageDelegate(QTreeWidget &tree, std::vector<QIcon> images)
        : QStyledItemDelegate(&tree), tree_(tree), images_(std::move(images)) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        // The base class fills the option from the model, so it has to run before the icon is put
        // in.
        QStyledItemDelegate::initStyleOption(option, index);
        const QTreeWidgetItem *node = tree_.itemFromIndex(index);
        if (index.column() != 0 || !node)
            return;
        const int image = StateImage(*node);
        // Image 0 and numbers beyond the list leave the node without an icon.
        if (image <= 0 || image >= int(images_.size()))
            return;
        option->icon = images_[image];
        // Without this flag the style would neither draw the icon nor leave room for it.
        option->features |= QStyleOptionViewItem::HasDecoration;
    }

private:
    QTreeWidget &tree_;
    const std::vector<QIcon> images_; // its own: the tree may outlive the object tree
};

bool IsGroup(const QTreeWidgetItem *node) { return node && Kind(*node) == TNodeKind::Group; }
bool IsObject(const QTreeWidgetItem *node) { return node && Kind(*node) == TNodeKind::Object; }

} // namespace

int CompareNodeTexts(const QString &a, const QString &b) {
    // Only a to z are folded, to upper case; other letters compare by their UTF-16 code, so the
    // order does not depend on the locale.
    auto fold = [](QChar c) { return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c; };
    const qsizetype length = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < length; ++i) {
        const ushort x = fold(a[i]).unicode();
        const ushort y = fold(b[i]).unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text begins with the other, the shorter comes first: "Car" against "CAR1" gives -1,
    // and "Car" against "CAR" gives 0.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

TObjectTree::TObjectTree(TObjectTreeParts parts, QObject *parent)
    : QObject(parent), StateImageList(MakeStateImages()), parts_(std::move(parts)), tree_(*parts_.Tree) {
    tree_.setRootIsDecorated(false);
    tree_.setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With automatic sorting off, a new node stays where it was added until SortChildren or
    // SortTree is called.
    tree_.setSortingEnabled(false);
    tree_.setDragEnabled(true);
    tree_.setAcceptDrops(true);
    tree_.setDragDropMode(QAbstractItemView::DragDrop);
    tree_.setItemDelegateForColumn(0, new TStateImageDelegate(tree_, StateImageList));
    tree_.viewport()->setAcceptDrops(true);
    viewport_ = tree_.viewport();
    // Mouse and drag events arrive at the viewport. The tree itself is filtered too, because a
    // drag event the viewport ignores travels on to its parent.
    viewport_->installEventFilter(this);
    tree_.installEventFilter(this);
    connect(&tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { ObjectsTreeChange(node); });
    connect(&tree_, &QTreeWidget::itemDoubleClicked, this, [this] { ObjectsTreeDblClick(); });
}

quint64 TObjectTree::SelectedObjectId() const {
    const QTreeWidgetItem *node = tree_.currentItem();
    if (!node)
        return 0;
    // A group node keeps the overlay of a node that never had one.
    return IsGroup(node) ? (UpperBits | NodeData(*node)) : NodeId(*node);
}

TSMovePoint *TObjectTree::FindObjectOfNode(const QTreeWidgetItem *node) const {
    TIMapShowForm *map = parts_.MapWindow();
    if (!node || !map)
        return nullptr;
    // The same identifier rule as in SelectedObjectId, applied to a given node instead of the
    // current one.
    const auto found = map->Objects.find(IsGroup(node) ? (UpperBits | NodeData(*node)) : NodeId(*node));
    return found == map->Objects.end() ? nullptr : &found->second;
}

bool TObjectTree::IsNodeShown(const QTreeWidgetItem *node) {
    return node && NodeStateImage::IsShown(StateImage(*node));
}

void TObjectTree::SetObjectShown(QTreeWidgetItem *node, int stateImage, bool redraw) {
    // The node's image changes even when the map has no record for it.
    SetStateImage(*node, stateImage);
    if (TSMovePoint *object = FindObjectOfNode(node)) {
        object->ShowOnMap = NodeStateImage::IsShown(stateImage);
        // Callers that change many nodes pass false and redraw once at the end.
        if (redraw)
            RedrawMap();
    }
}

QTreeWidgetItem *TObjectTree::AddGroupNode(const QString &name, int number, bool shown) {
    auto *node = new TSortedNode(&tree_, {name});
    SetGroupNode(*node, number, shown);
    return node;
}

QTreeWidgetItem *TObjectTree::AddObjectNode(QTreeWidgetItem *group, const QString &text, quint64 id,
                                            int stateImage) {
    auto *node = new TSortedNode(group, {text});
    SetObjectNode(*node, id, stateImage);
    return node;
}

void TObjectTree::SortChildren(QTreeWidgetItem *group) { group->sortChildren(0, Qt::AscendingOrder); }

void TObjectTree::SortTree() { tree_.sortItems(0, Qt::AscendingOrder); }

void TObjectTree::RebuildObjectTree(const QString &stateFile, bool navigatorBound) {
    TIMapShowForm *map = parts_.MapWindow();
    if (!map)
        return;
    tree_.setUpdatesEnabled(false);
    // The records' pointers are cleared before the nodes are deleted, or they would point to freed
    // nodes. An object that gets no node this time keeps null.
    for (auto &entry : map->Objects)
        entry.second.TreeNode = nullptr;
    // Only the children go; the group nodes stay, and the loop below hangs the new object nodes
    // under them.
    for (int i = 0; i < tree_.topLevelItemCount(); ++i)
        qDeleteAll(tree_.topLevelItem(i)->takeChildren());
    // Another database's states, not yet deleted, are no states of these objects.
    const TMemIniFile states(stateFile, TStaleCopies::ServerCopies().Current(stateFile) ? TMemIniFile::ReadFile
                                                                                      : TMemIniFile::Empty);
    // Indexing creates the record for identifier 0 if it is absent. It happens before the loop, so
    // the navigator is placed like any other object.
    if (navigatorBound)
        map->Objects[0].Name = tr("*Navigator");
    // The clock is read once, so that each object's waiting time is measured against the same
    // moment.
    const TDateTime now = parts_.Clock();
    for (auto &[id, object] : map->Objects) {
        if ((id & UpperBits) == UpperBits)
            continue;
        // An object without a remembered place gets a default entry here.
        const TObjListElemInfo &place = ObjectGroups[static_cast<qint64>(id)];
        // An object whose group is unknown or has no node is left out of the tree, but its saved
        // state is still loaded.
        const auto group = Groups.find(place.Group);
        if (group != Groups.end() && group->second.TreeNode)
            PlaceObject(group->second.TreeNode, group->second, id, object, place, now);
        LoadObjectState(states, object, id);
    }
    // Sorting once after the loop is cheaper than keeping the order at each insertion.
    SortTree();
    parts_.UpdateStateIcons(false);
    tree_.setUpdatesEnabled(true);
}

void TObjectTree::PlaceObject(QTreeWidgetItem *group, const TGroupInfo &info, quint64 id, TSMovePoint &object,
                              const TObjListElemInfo &place, TDateTime now) {
    // The image is computed from the record as it stands before its saved state is loaded;
    // UpdateStateIcons runs after the loop.
    object.TreeNode = AddObjectNode(group, object.Name, id, NodeStateImage::ForObject(object, place.ShowOnMap, now));
    // The label takes the group's colour, with a text colour chosen to contrast with it.
    object.LabelColor = info.Color;
    object.LabelTextColor = ContrastColor(info.Color);
    object.ShowOnMap = place.ShowOnMap;
}

void TObjectTree::ObjectsTreeChange(QTreeWidgetItem *node) {
    if (IsObject(node)) {
        SelectedId = SelectedObjectId();
        // The previous object's panel is put away before anything about the new one is shown.
        parts_.ShowPanel->hide();
        parts_.ShowPanel->Tag = 0;
        if (TIMapShowForm *map = parts_.MapWindow()) {
            const auto found = map->Objects.find(SelectedId);
            // A node may name an object the map does not hold; the state display is then emptied
            // and the rest of the method skipped.
            if (found == map->Objects.end()) {
                parts_.ShowObjectState(nullptr, 0);
                return;
            }
            parts_.ShowObjectState(&found->second, SelectedId);
            ShowDriverPhoto(found->second);
            found->second.IdText = QString::number(SelectedId);
        }
    } else if (node) {
        SelectedId = 0;
        parts_.ShowGroupSummary(node);
    } else {
        SelectedId = 0;
        parts_.ShowObjectState(nullptr, 0);
    }
    // While the hold action is checked, selecting a node that is shown also brings it up on the
    // map.
    if (node && parts_.ActionHold->isChecked() && IsNodeShown(node))
        parts_.ShowOnMap();
}

bool TObjectTree::OnStateIcon(const QTreeWidgetItem *node, QPoint pos) const {
    if (!node)
        return false;
    // The item's drawing options are rebuilt here so that the style can be asked where it puts the
    // icon. They have to agree with what the delegate draws, or clicks would miss the visible dot.
    QStyleOptionViewItem option;
    option.initFrom(tree_.viewport());
    option.rect = tree_.visualItemRect(node);
    option.features = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    const int image = StateImage(*node);
    if (image <= 0 || image >= int(StateImageList.size()))
        return false;
    option.icon = StateImageList[image];
    option.text = node->text(0);
    option.decorationPosition = QStyleOptionViewItem::Left;
    // A tree without an icon size of its own falls back to the style's small icon size.
    const int extent = tree_.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &tree_);
    option.decorationSize = tree_.iconSize().isValid() ? tree_.iconSize() : QSize(extent, extent);
    // The rectangle is stretched to the right edge of column 0.
    option.rect.setRight(tree_.header()->sectionViewportPosition(0) + tree_.header()->sectionSize(0));
    return tree_.style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, &tree_).contains(pos);
}

void TObjectTree::ObjectsTreeMouseUp(QPoint pos) {
    QTreeWidgetItem *node = tree_.itemAt(pos);
    // Clicks beside the icon change nothing; selection is left to Qt.
    if (!OnStateIcon(node, pos))
        return;
    tree_.setUpdatesEnabled(false);
    GroupsChanged = true;
    if (IsObject(node)) {
        const int image = StateImage(*node);
        // Switches within the pair and keeps the contact state: 3 becomes 4, and 6 becomes 5.
        SetObjectShown(node, NodeStateImage::WithShown(image, !NodeStateImage::IsShown(image)), true);
    } else {
        ClickGroupIcon(node);
    }
    tree_.setUpdatesEnabled(true);
}

void TObjectTree::ClickGroupIcon(QTreeWidgetItem *group) {
    // `shown` is the state to be reached, not the present one: a group at 1 turns to 2, and any
    // other image turns to 1.
    const bool shown = StateImage(*group) == 1;
    SetStateImage(*group, shown ? 2 : 1);
    for (int i = 0; i < group->childCount(); ++i) {
        QTreeWidgetItem *node = group->child(i);
        // Children take the group's new state instead of each being flipped, so a mixed group
        // becomes uniform. Their own contact colour stays.
        SetObjectShown(node, NodeStateImage::WithShown(StateImage(*node), shown), false);
    }
    RedrawMap();
}

void TObjectTree::ObjectsTreeDblClick() { parts_.ShowOnMap(); }

bool TObjectTree::ObjectsTreeDragOver(QPoint pos) const {
    // A drop is offered only when an object is held over a group.
    return IsGroup(tree_.itemAt(pos)) && IsObject(tree_.currentItem());
}

void TObjectTree::ObjectsTreeDragDrop(QPoint pos, const QObject *source) {
    QTreeWidgetItem *target = tree_.itemAt(pos);
    QTreeWidgetItem *selected = tree_.currentItem();
    // Drags from other widgets are refused, since the move concerns this tree's current node and
    // not the dragged data. MoveSelectedToGroup checks the kinds of both nodes itself.
    if (target && selected && target != selected && source == &tree_)
        MoveSelectedToGroup(target);
}

void TObjectTree::MoveSelectedToGroup(QTreeWidgetItem *group) {
    QTreeWidgetItem *selected = tree_.currentItem();
    if (!IsObject(selected) || !IsGroup(group))
        return;
    tree_.setUpdatesEnabled(false);
    // The identifier is read from the current node, so it has to be taken before that node is
    // deleted.
    const quint64 id = SelectedObjectId();
    TObjListElemInfo &place = ObjectGroups[static_cast<qint64>(id)];
    place.Group = static_cast<int>(NodeData(*group));
    place.ShowOnMap = IsNodeShown(selected);
    // The new node is made while the old one still exists, because text and image are copied from
    // it.
    QTreeWidgetItem *moved = AddObjectNode(group, selected->text(0), id, StateImage(*selected));
    // The new node carries the same identifier and so finds the same record. The pointer is
    // redirected only if it named the node about to be deleted.
    if (TSMovePoint *object = FindObjectOfNode(moved); object && object->TreeNode == selected)
        object->TreeNode = moved;
    SortChildren(group);
    group->setExpanded(true);
    delete selected;
    // Deleting the old node lets Qt pick another current item, so the selection is set back to the
    // moved object.
    tree_.setCurrentItem(moved);
    parts_.UpdateStateIcons(true);
    GroupsChanged = true;
    tree_.setUpdatesEnabled(true);
}

void TObjectTree::ActionDeleteGroupExecute() {
    QTreeWidgetItem *node = tree_.currentItem();
    if (!node)
        return;
    if (IsObject(node)) {
        if (!parts_.Messenger->Ask(tr("To remove object '") + node->text(0) + QStringLiteral("'?")))
            return;
        GroupsChanged = true;
        // The record stays in the map; it is only hidden and parted from its node, and has to be
        // parted before the node is deleted.
        if (TSMovePoint *object = FindObjectOfNode(node)) {
            object->ShowOnMap = false;
            object->TreeNode = nullptr;
            RedrawMap();
        }
        // The identifier comes from the node, so the entry is erased while the node still exists.
        ObjectGroups.erase(static_cast<qint64>(NodeId(*node)));
    } else {
        if (!parts_.Messenger->Ask(tr("To remove group '") + node->text(0) + QStringLiteral("'?")))
            return;
        GroupsChanged = true;
        const int number = static_cast<int>(NodeData(*node));
        Groups.erase(number);
        // The group's objects are not forgotten: their places are kept and point to group 0.
        for (auto &[id, place] : ObjectGroups) {
            if (place.Group == number)
                place.Group = 0;
        }
        // Deleting a group node deletes its children with it, so each child's record has to drop
        // its pointer first.
        for (int i = 0; i < node->childCount(); ++i) {
            if (TSMovePoint *object = FindObjectOfNode(node->child(i)))
                object->TreeNode = nullptr;
        }
    }
    delete node;
    GroupsChanged = true;
    parts_.UpdateStateIcons(true);
}

const TReactionInfoMap *TObjectTree::Reactions() const {
    TDataLists *lists = parts_.Lists();
    // Null until the data lists exist; FillSensorStateText then leaves the sensor unchanged.
    return lists ? &lists->ReactionMap : nullptr;
}

void TObjectTree::FillSensorStateText(TSensorInfo &sensor) const {
    if (const TReactionInfoMap *reactions = Reactions())
        ObjectStateFile::FillSensorStateText(sensor, *reactions);
}

const TDriverInfo *TObjectTree::FindDriverOfObject(const TSMovePoint &object) const {
    TDataLists *lists = parts_.Lists();
    if (!lists)
        return nullptr;
    const auto found = lists->DriverMap.find(object.DriverCode);
    return found == lists->DriverMap.end() ? nullptr : &found->second;
}

void TObjectTree::ShowDriverPhoto(const TSMovePoint &object) {
    TTimedPanel &panel = *parts_.DrvPanel;
    const TDriverInfo *driver = FindDriverOfObject(object);
    // Without a known driver the previous photo is removed, so it cannot be taken for this
    // object's driver.
    if (!driver) {
        panel.clear();
        panel.hide();
        return;
    }
    // The photo is scaled to exactly 56 by 72, whatever its proportions.
    panel.setPixmap(QPixmap::fromImage(driver->Photo).scaled(DriverPhotoSize));
    // Keeps the photo 8 pixels from the right edge: a state list 300 wide puts it at x = 236.
    panel.setGeometry(parts_.StateList->width() - DriverPhotoSize.width() - 8, 20, DriverPhotoSize.width(),
                      DriverPhotoSize.height());
    panel.show();
    panel.raise();
    panel.Tag = DriverSeconds;
}

void TObjectTree::RedrawMap() const {
    if (TIMapShowForm *map = parts_.MapWindow())
        map->RedrawMap();
}

bool TObjectTree::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &tree_ && (event->type() == QEvent::DragMove || event->type() == QEvent::Drop)) {
        event->ignore(); // a move the viewport refused stops here
        return true;
    }
    if (watched != viewport_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        ObjectsTreeMouseUp(static_cast<QMouseEvent *>(event)->position().toPoint());
        // The release is only observed and still reaches Qt's own handling.
        break;
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        drag->setAccepted(ObjectsTreeDragOver(drag->position().toPoint()));
        // Returning true keeps the tree's built-in drag handling from overriding the decision.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // The tree moves nothing by itself: the move is ours.
        drop->setDropAction(Qt::IgnoreAction);
        // Reporting no action tells the drag's source that nothing was moved, so the view does not
        // remove the dragged row afterwards.
        drop->accept();
        ObjectsTreeDragDrop(drop->position().toPoint(), drop->source());
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
