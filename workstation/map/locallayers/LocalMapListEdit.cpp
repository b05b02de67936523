/*
 * The list of local map layers is edited in a small tool window whose tree widget is the only
 * store: a row's texts sit in its columns, visible or hidden, and are read back from there for
 * saving and editing. Toolbar, context menu and double click lead to the same few actions, which
 * work on the selected row. Edits by the user end in NotifyChange, which calls the owner's
 * callback. Loading a file or adding rows from code fills the tree without that call, so a load
 * does not count as a change.
 */
#include "workstation/map/locallayers/LocalMapListEdit.h"

#include "workstation/core/MessageBoxMessenger.h"
#include "workstation/map/locallayers/LocMapEditUnit.h"
#include "workstation/map/locallayers/LocalLayerMap.h"
#include "workstation/map/locallayers/LocalMapsFile.h"

#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace LocalMapsFile;

TLocalMapEdit::TLocalMapEdit(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint),
      ownMessenger_(std::make_unique<TMessageBoxMessenger>()) {
    // A plain pointer to the messenger owned here; whoever puts another one in its place keeps
    // ownership of that one.
    Messenger = ownMessenger_.get();
    setWindowTitle(tr("Local map editor"));
    // The order matters: the layout puts the actions into menus and the toolbar, and UpdateActions
    // asks the tree for its selection.
    BuildActions();
    BuildLayout();
    UpdateActions();
    resize(520, 320);
}

// Defined here and not in the header, because deleting through the unique_ptr needs the complete
// messenger type, which the header only declares.
TLocalMapEdit::~TLocalMapEdit() = default;

void TLocalMapEdit::BuildActions() {
    const auto action = [this](const QString &text, void (TLocalMapEdit::*slot)()) {
        auto *item = new QAction(text, this);
        item->setToolTip(text);
        connect(item, &QAction::triggered, this, slot);
        return item;
    };
    ActionAddLayer = action(tr("Add layer"), &TLocalMapEdit::AddLayerExecute);
    ActionEditLayer = action(tr("Edit layer"), &TLocalMapEdit::EditLayerExecute);
    ActionDeleteLayer = action(tr("Delete layer"), &TLocalMapEdit::DeleteLayerExecute);
    ActionDeleteAllLayers = action(tr("Delete all layers"), &TLocalMapEdit::DeleteAllLayersExecute);
    ActionShowOnMap = action(tr("Show on map"), &TLocalMapEdit::ShowOnMapExecute);
    ActionAddLayer->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    ActionDeleteLayer->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    ActionEditLayer->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ActionShowOnMap->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
}

void TLocalMapEdit::BuildLayout() {
    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click on the button runs the shown action, while its arrow opens the menu with all the
    // items.
    const auto dropDown = [this](QAction *shown, QList<QAction *> items) {
        auto *menu = new QMenu(this);
        menu->addActions(items);
        auto *button = new QToolButton(ToolBar);
        button->setDefaultAction(shown);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        ToolBar->addWidget(button);
    };
    dropDown(ActionAddLayer, {ActionAddLayer});
    dropDown(ActionDeleteLayer, {ActionDeleteLayer, ActionDeleteAllLayers});
    ToolBar->addAction(ActionEditLayer);
    ToolBar->addAction(ActionShowOnMap);

    ListView = new QTreeWidget(this);
    ListView->setRootIsDecorated(false);
    ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView->setAllColumnsShowFocus(true);
    QStringList headers{QStringLiteral("#"), tr("1 Name"), tr("2 File Name")};
    headers += StyleKeys();
    ListView->setHeaderLabels(headers);
    // The style values live in hidden columns, since Rows() reads them back from the tree. With
    // the number, name and file first, the 19 styles take columns 3 to 21.
    for (int column = 3; column < headers.size(); ++column)
        ListView->setColumnHidden(column, true);
    ListView->header()->resizeSection(0, 36);
    ListView->header()->resizeSection(1, 120);
    // With this policy the context menu is made of the widget's own actions, the ones added just
    // below.
    ListView->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    ListView->addActions({ActionAddLayer, ActionEditLayer, separator, ActionDeleteLayer, ActionDeleteAllLayers});
    connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { EditLayerExecute(); });
    connect(ListView, &QTreeWidget::itemSelectionChanged, this, &TLocalMapEdit::UpdateActions);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(ListView, 1);
}

void TLocalMapEdit::UpdateActions() {
    const bool selected = SelectedRow() >= 0;
    ActionEditLayer->setEnabled(selected);
    ActionDeleteLayer->setEnabled(selected);
    ActionShowOnMap->setEnabled(selected);
}

// Text i of the row goes to column i + 1, because column 0 shows the running number. A row that is
// too short gives empty texts at its end, and texts beyond RowSize are dropped.
void TLocalMapEdit::AppendRow(const QStringList &row) {
    auto *item = new QTreeWidgetItem(ListView);
    for (int i = 0; i < RowSize; ++i)
        item->setText(i + 1, row.value(i));
    Renumber();
}

// Numbers follow position: when the second of three rows is deleted, the third one becomes 2.
void TLocalMapEdit::Renumber() {
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
        ListView->topLevelItem(i)->setText(0, QString::number(i + 1));
}

// The reverse of AppendRow: column 0 is left out because its number is only for display.
QList<QStringList> TLocalMapEdit::Rows() const {
    QList<QStringList> rows;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
        QStringList row;
        for (int column = 1; column <= RowSize; ++column)
            row << ListView->topLevelItem(i)->text(column);
        rows << row;
    }
    return rows;
}

// The current item alone is not enough: in extended selection it can be deselected with Ctrl and
// stay current. With several rows selected, this is the current one among them.
int TLocalMapEdit::SelectedRow() const {
    QTreeWidgetItem *item = ListView->currentItem();
    return item && item->isSelected() ? ListView->indexOfTopLevelItem(item) : -1;
}

// A row outside the list has no item, so the call then just clears the selection.
void TLocalMapEdit::SelectRow(int row) {
    ListView->clearSelection();
    if (QTreeWidgetItem *item = ListView->topLevelItem(row)) {
        ListView->setCurrentItem(item);
        item->setSelected(true);
    }
}

void TLocalMapEdit::LoadFromFile(const QString &path) {
    ListView->clear();
    for (const QStringList &row : Read(path))
        AppendRow(row);
    UpdateActions();
}

bool TLocalMapEdit::SaveToFile(const QString &path) {
    QString error;
    if (Write(path, Rows(), error))
        return true;
    Messenger->ShowError(tr("The local layers could not be saved to %1: %2")
                             .arg(QDir::toNativeSeparators(path), error));
    return false;
}

void TLocalMapEdit::AddLayer(const QString &name, const QString &file) { AppendRow(NewLayerRow(name, file)); }

void TLocalMapEdit::AddLayerWithValues(const QString &name, const QString &file, const QStringList &styleValues) {
    // The style values must come in StyleKeys order. Missing ones become empty texts, not the
    // defaults that Read would give.
    AppendRow(QStringList{name, file} + styleValues);
}

void TLocalMapEdit::NotifyChange() {
    if (OnLayersChanged)
        OnLayersChanged();
}

// Virtual, like RunLayerDialog, so that a subclass can answer without a dialog on screen.
// Acceptance without a chosen file counts as cancelled.
bool TLocalMapEdit::RunDialog(QFileDialog &dialog) {
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
}

bool TLocalMapEdit::RunLayerDialog(TLocalEditForm &dialog) { return dialog.exec() == QDialog::Accepted; }

void TLocalMapEdit::AddLayerExecute() {
    QFileDialog dialog(this, tr("Add layer"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("Все поддерживаемые форматы карт") + QStringLiteral(" (*.shp *.map *.kml *.gpx)"),
                           tr("Shape files (*.shp)"), tr("MapInfo maps (*.map)"), tr("KML files (*.kml)"),
                           tr("GPX files (*.gpx)")});
    if (!RunDialog(dialog))
        return;
    // A number no row uses: two rows of one name would share one section.
    AddLayer(FreeName(Rows()), dialog.selectedFiles().constFirst());
    // AppendRow adds at the end, so the last row is the new one; it has to be selected because
    // EditLayerExecute works on the selection.
    SelectRow(ListView->topLevelItemCount() - 1);
    EditLayerExecute();
}

void TLocalMapEdit::EditLayerExecute() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    TLocalEditForm dialog(this);
    dialog.Messenger = Messenger;
    dialog.Rows = Rows();
    dialog.OwnRow = row;
    dialog.LoadFromItem(dialog.Rows[row]);
    if (!RunLayerDialog(dialog))
        return;
    // Starts from the old row, so whatever the dialog does not store keeps its value, and the tree
    // changes only after acceptance.
    QStringList values = dialog.Rows[row];
    dialog.StoreToItem(values);
    QTreeWidgetItem *item = ListView->topLevelItem(row);
    for (int i = 0; i < RowSize; ++i)
        item->setText(i + 1, values[i]);
    NotifyChange();
}

void TLocalMapEdit::DeleteLayerExecute() {
    // Takes all selected rows, unlike the edit action, which takes one. Deleting an item also
    // detaches it from the tree, so the rows are renumbered afterwards.
    const QList<QTreeWidgetItem *> chosen = ListView->selectedItems();
    if (chosen.isEmpty())
        return;
    qDeleteAll(chosen);
    Renumber();
    UpdateActions();
    NotifyChange();
}

void TLocalMapEdit::DeleteAllLayersExecute() {
    ListView->clear();
    UpdateActions();
    NotifyChange();
}

void TLocalMapEdit::ShowOnMapExecute() {
    const int row = SelectedRow();
    // The cast gives null for a window that was never set, is already destroyed or is no
    // ILocalLayerMap. The row count goes along so that the receiver can tell whether its own list
    // still matches this one.
    if (auto *map = qobject_cast<ILocalLayerMap *>(MapWindow.data()); map && row >= 0)
        map->ZoomToLocalLayer(row, ListView->topLevelItemCount());
}
