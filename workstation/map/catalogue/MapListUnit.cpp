/*
 * Edits the catalogue's groups and maps as a tree over an in-memory copy of the file. FileName has
 * to be set before FormCreate, which opens the copy and has LoadTree build the nodes. From then on
 * the tree holds the grouping and the order, while provider details go straight into catalogue_
 * through the map dialog; SaveTree brings the two together by rewriting the group sections from
 * the tree. The actions work on the tree's current item. OK only accepts the dialog, so the caller
 * has to run SaveAndWrite to reach the file.
 */
#include "workstation/map/catalogue/MapListUnit.h"

#include "platform/inifile/IniFile.h"
#include "workstation/core/MessageBoxMessenger.h"
#include "workstation/map/catalogue/MapCatalogue.h"
#include "workstation/map/catalogue/MapGrpEdUnit.h"
#include "workstation/map/catalogue/MapInfoUnit.h"

#include <QDialogButtonBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Holds the provider identifier on a map node and 0 on a group node.
constexpr int IdRole = Qt::UserRole;
// A group's name as the catalogue stores it: shown in the program's
// language, it is written back as stored unless the dispatcher renamed it.
constexpr int StoredNameRole = Qt::UserRole + 1;

int NodeId(const QTreeWidgetItem *node) { return node->data(0, IdRole).toInt(); }
// A null node is no group, so a drop on empty space, where itemAt finds nothing, is turned down by
// CanDrop.
bool IsGroup(const QTreeWidgetItem *node) { return node && !node->parent(); }

} // namespace

TMapTree::TMapTree(QWidget *parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

bool TMapTree::CanDrop(const QTreeWidgetItem *dragged, const QTreeWidgetItem *target) {
    return dragged && !IsGroup(dragged) && IsGroup(target);
}

bool TMapTree::DropOnto(QTreeWidgetItem *dragged, QTreeWidgetItem *target) {
    if (!CanDrop(dragged, target))
        return false;
    // The node has to leave its old group first, because Qt does not add an item that still has a
    // parent. Dropped on its own group, a map simply moves to the end.
    dragged->parent()->removeChild(dragged);
    target->addChild(dragged);
    setCurrentItem(dragged);
    return true;
}

void TMapTree::dragMoveEvent(QDragMoveEvent *event) {
    // The current item stands for the dragged one: pressing a node to drag it makes it current,
    // and only one can be selected.
    if (CanDrop(currentItem(), itemAt(event->position().toPoint())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMapTree::dropEvent(QDropEvent *event) {
    // The move is made here, never by the view.
    DropOnto(currentItem(), itemAt(event->position().toPoint()));
    // If the drag ended as a move, the view would remove the dragged row afterwards, and with it
    // the node just placed.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

TMapListForm::TMapListForm(QWidget *parent)
    : QDialog(parent), Messenger(nullptr), TreeView(new TMapTree(this)),
      ActionAddGroup(new QAction(tr("Добавить группу карт"), this)),
      ActionAddMap(new QAction(tr("Добавить карту"), this)),
      ActionAddAll(new QAction(tr("Добавить все имеющиеся карты"), this)),
      ActionDelete(new QAction(tr("Удалить"), this)), ActionEdit(new QAction(tr("Редактировать"), this)),
      ownMessenger_(std::make_unique<TMessageBoxMessenger>()), addButton_(new QToolButton(this)),
      addMenu_(new QMenu(tr("Добавить"), this)) {
    // Messenger is declared before ownMessenger_ and is therefore initialised first, so it can
    // take the pointer only here in the body.
    Messenger = ownMessenger_.get();
    setObjectName(QStringLiteral("MapListForm"));
    setWindowTitle(tr("Редактирование списка карт"));
    TreeView->setObjectName(QStringLiteral("TreeView"));
    addMenu_->addActions({ActionAddGroup, ActionAddMap, ActionAddAll});
    addButton_->setText(addMenu_->title());
    addButton_->setMenu(addMenu_);
    addButton_->setPopupMode(QToolButton::InstantPopup);
    auto *toolBar = new QToolBar(this);
    toolBar->addWidget(addButton_);
    toolBar->addAction(ActionDelete);
    toolBar->addAction(ActionEdit);
    auto *popup = new QMenu(this);
    popup->addMenu(addMenu_);
    popup->addActions({ActionDelete, ActionEdit});
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the viewport's coordinates, as the tree is a scroll area, so the
    // viewport converts it to screen coordinates.
    connect(TreeView, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &at) { popup->popup(TreeView->viewport()->mapToGlobal(at)); });
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addWidget(TreeView, 1);
    layout->addWidget(buttons);

    connect(ActionAddGroup, &QAction::triggered, this, &TMapListForm::AddGroupExecute);
    connect(ActionAddMap, &QAction::triggered, this, &TMapListForm::AddMapExecute);
    connect(ActionAddAll, &QAction::triggered, this, &TMapListForm::AddAllExecute);
    connect(ActionEdit, &QAction::triggered, this, &TMapListForm::EditExecute);
    connect(ActionDelete, &QAction::triggered, this, &TMapListForm::DeleteExecute);
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this, &TMapListForm::EditExecute);
    connect(TreeView, &QTreeWidget::currentItemChanged, this, &TMapListForm::UpdateActions);
    // Nothing is current yet, so the actions that need a node start out disabled.
    UpdateActions();
    resize(420, 480);
}

// Defined here because the header only forward-declares the types held by unique_ptr, and
// destroying them needs their full definitions.
TMapListForm::~TMapListForm() = default;

int TMapListForm::ExecDialog(QDialog &dialog) { return dialog.exec(); }

void TMapListForm::FormCreate() {
    // A repeated call replaces the in-memory copy and drops edits that were not written.
    catalogue_ = std::make_unique<TMemIniFile>(FileName);
    LoadTree();
}

void TMapListForm::LoadTree() {
    TreeView->clear();
    for (const QString &key : catalogue_->ReadSection(MapCatalogue::GroupsSection)) {
        QTreeWidgetItem *group =
            AddGroupNode(catalogue_->ReadString(MapCatalogue::GroupsSection, key, QString()));
        const QString section = MapCatalogue::GroupSection(key);
        for (const QString &map : catalogue_->ReadSection(section)) {
            bool ok = false;
            const int id = catalogue_->ReadString(section, map, QString()).toInt(&ok);
            // Entries skipped here or for want of a name get no node, and SaveTree writes only
            // what has one.
            if (!ok || id == -1)
                continue;
            const QString name = catalogue_->ReadString(QString::number(id), QStringLiteral("Name"), QString());
            if (!name.isEmpty())
                AddMapNode(group, name, id);
        }
    }
    UpdateActions();
}

// Groups are numbered anew by position: when the first of three is deleted, the former "1" and "2"
// are saved as "0" and "1".
void TMapListForm::SaveTree() {
    catalogue_->EraseSection(MapCatalogue::GroupsSection);
    for (int g = 0; g < TreeView->topLevelItemCount(); ++g) {
        const QTreeWidgetItem *group = TreeView->topLevelItem(g);
        const QString key = QString::number(g);
        const QString stored = group->data(0, StoredNameRole).toString();
        // The node's text is compared with the translated form of the stored name. If "Roads" is
        // shown translated and nobody changed it, "Roads" is written back; any other text counts
        // as a new name and is written as typed.
        const bool renamed = group->text(0) != MapCatalogue::ShownName(stored);
        catalogue_->WriteString(MapCatalogue::GroupsSection, key, renamed ? group->text(0) : stored);
        // Clearing the section first removes maps that were deleted, renamed or dragged to another
        // group.
        catalogue_->EraseSection(MapCatalogue::GroupSection(key));
        for (int m = 0; m < group->childCount(); ++m) {
            const QTreeWidgetItem *map = group->child(m);
            catalogue_->WriteString(MapCatalogue::GroupSection(key), map->text(0), QString::number(NodeId(map)));
        }
    }
}

bool TMapListForm::SaveAndWrite() {
    SaveTree();
    try {
        catalogue_->UpdateFile();
    } catch (const EIniFileException &error) {
        Messenger->ShowError(error.Message());
        // The tree has already been stored in memory at this point, so the call can be repeated
        // once the cause is gone.
        return false;
    }
    return true;
}

QTreeWidgetItem *TMapListForm::AddGroupNode(const QString &name) {
    auto *group = new QTreeWidgetItem(TreeView, QStringList{MapCatalogue::ShownName(name)});
    group->setData(0, IdRole, 0);
    group->setData(0, StoredNameRole, name);
    // Groups cannot be dragged, so they stay in the order in which they were added.
    group->setFlags(group->flags() & ~Qt::ItemIsDragEnabled);
    return group;
}

QTreeWidgetItem *TMapListForm::AddMapNode(QTreeWidgetItem *group, const QString &name, int id) {
    auto *map = new QTreeWidgetItem(group, QStringList{name});
    map->setData(0, IdRole, id);
    map->setFlags(map->flags() & ~Qt::ItemIsDropEnabled);
    return map;
}

QTreeWidgetItem *TMapListForm::SelectedGroup() const {
    QTreeWidgetItem *node = TreeView->currentItem();
    // The tree is two levels deep, so a node with a parent is a map and the parent is its group.
    // Without a current node the result is null.
    return node && node->parent() ? node->parent() : node;
}

void TMapListForm::UpdateActions() {
    const bool selected = TreeView->currentItem() != nullptr;
    ActionAddMap->setEnabled(selected);
    ActionEdit->setEnabled(selected);
    ActionDelete->setEnabled(selected);
}

void TMapListForm::AddGroupExecute() {
    TGroupPropFrm dialog(this);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return;
    // Making the new node current also runs UpdateActions, so a map can be added to the group
    // straight away.
    TreeView->setCurrentItem(AddGroupNode(dialog.NameEdit->text()));
}

void TMapListForm::AddMapExecute() {
    QTreeWidgetItem *group = SelectedGroup();
    if (!group)
        return;
    TMapPropForm dialog(*catalogue_, *Messenger, this);
    dialog.LoadProviders(true);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return;
    // By now the dialog has written the provider's details to catalogue_ itself; only the node
    // that refers to them is still to be made.
    TreeView->setCurrentItem(AddMapNode(group, dialog.MapName(), dialog.ProviderId()));
}

void TMapListForm::AddAllExecute() {
    QTreeWidgetItem *group = SelectedGroup();
    // This action stays enabled without a selection, so it makes a group of its own when none is
    // current.
    if (!group)
        group = AddGroupNode(tr("Все карты"));
    for (const QString &key : catalogue_->ReadSection(MapCatalogue::ProvidersSection)) {
        const int id = MapCatalogue::ProviderTag(key);
        // The name comes from the provider's own section, as in LoadTree. A provider without one
        // is left out, since its node would be dropped at the next load.
        const QString name = catalogue_->ReadString(QString::number(id), QStringLiteral("Name"), QString());
        if (!name.isEmpty())
            AddMapNode(group, name, id);
    }
    group->setExpanded(true);
}

void TMapListForm::EditExecute() {
    QTreeWidgetItem *node = TreeView->currentItem();
    if (!node)
        return;
    if (IsGroup(node)) {
        TGroupPropFrm dialog(this);
        dialog.NameEdit->setText(node->text(0));
        // Only the visible text changes. StoredNameRole keeps the old name, and SaveTree
        // recognises the rename by the difference between the two.
        if (ExecDialog(dialog) == QDialog::Accepted)
            node->setText(0, dialog.NameEdit->text());
        return;
    }
    // The dialog writes its provider's keys into the in-memory file; a
    // cancelled edit leaves them as they were.
    TMapPropForm dialog(*catalogue_, *Messenger, this);
    dialog.LoadProviders(false);
    // Has to follow LoadProviders, which clears the selection and unlocks the identifier box.
    dialog.SelectProvider(NodeId(node));
    if (ExecDialog(dialog) == QDialog::Accepted)
        node->setText(0, dialog.MapName());
}

bool TMapListForm::IdUsedElsewhere(int id, const QTreeWidgetItem *removed) const {
    for (int g = 0; g < TreeView->topLevelItemCount(); ++g) {
        const QTreeWidgetItem *group = TreeView->topLevelItem(g);
        // The node to be deleted is still in the tree during the search, so it is passed over,
        // together with its maps if it is a group.
        if (group == removed)
            continue;
        for (int m = 0; m < group->childCount(); ++m)
            if (group->child(m) != removed && NodeId(group->child(m)) == id)
                return true;
    }
    return false;
}

void TMapListForm::DeleteExecute() {
    QTreeWidgetItem *node = TreeView->currentItem();
    if (!node)
        return;
    // A provider's keys go with its last map: another node that names it
    // would otherwise vanish at the next load.
    const int id = NodeId(node);
    // Groups carry 0 and never get past the first test. If 1030 stands in two groups, deleting the
    // first node keeps its section and deleting the second erases it.
    if (id > 1024 && !IdUsedElsewhere(id, node))
        catalogue_->EraseSection(QString::number(id));
    // Deleting the item also takes it out of the tree and deletes its children, so a group goes
    // with all its maps.
    delete node;
    UpdateActions();
}
