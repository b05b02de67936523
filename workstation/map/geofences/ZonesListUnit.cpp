/*
 * Shows the geofences of the shared store as rows and turns the user's commands into changes of
 * that store, the zone editor and the map. A row carries its zone number as hidden data, and
 * SelectedZone uses it to find the zone, so rows and zones can be filtered or renumbered
 * independently. Selecting a row restarts a short timer that later shows the zone on the map.
 * Deletion marks a zone first; ActionApply then erases the marked ones and sends the change
 * notice. The constructor builds actions, layout and dialogs in that order, since later parts use
 * earlier ones.
 */
#include "workstation/map/geofences/ZonesListUnit.h"

#include "workstation/core/Messenger.h"
#include "workstation/map/geofences/ZoneMapEditing.h"
#include "workstation/map/geofences/ZoneMapView.h"
#include "workstation/map/geofences/ZonesListIcons.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The action gets no text here; Retranslate supplies it, so a language change reaches it too.
QAction *NewAction(QObject *owner, const char *name) {
    auto *action = new QAction(owner);
    action->setObjectName(QLatin1String(name));
    return action;
}

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// statement.
template <typename T> T *Named(T *widget, const char *name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TZonesListForm::TZonesListForm(QWidget *owner, const QString &zonesFolder, const TZonesListLinks &links)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), ZonesFolder(zonesFolder),
      DefaultListPath(TZoneStore::DefaultListPath(zonesFolder)), Messenger(links.Messenger),
      ShowForceTimer(new QTimer(this)), store_(links.Store), editing_(links.Editing), view_(links.View) {
    setObjectName(QStringLiteral("ZonesListForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    BuildActions();
    BuildLayout();
    BuildDialogs();
    // Created after BuildActions and BuildLayout, because it takes the action, panel, label, bar
    // and list they make, and adds its Stop button to the panel's layout.
    Parkings = new TZonesParkingImport({this, ActionImportParking, sPanel2, sLabel1, sProgressBar1, ZonesList},
                                       store_, links.Parkings);
    Parkings->OnZonesAdded = [this] {
        // The import has put the zones into the store only, so the rows are rebuilt from it before
        // ActionApply sends the change notice.
        FillZonesList();
        RenumberRows();
        ActionApply->trigger();
    };
    Parkings->OnError = [this](const QString &message) { Messenger->ShowError(message); };
    ShowForceTimer->setInterval(300);
    ShowForceTimer->setSingleShot(true);
    connect(ShowForceTimer, &QTimer::timeout, this, &TZonesListForm::ShowForceTimerTimer);
    // Needs every action, widget and dialog to exist, as it sets texts on all three kinds.
    Retranslate();
    // No row is selected yet, so this switches off the actions that need one and starts the timer,
    // whose timeout then redraws the map.
    ZonesListSelectItem();
}

TZonesListForm::~TZonesListForm() = default;

void TZonesListForm::BuildActions() {
    AddCircleZone = NewAction(this, "AddCircleZone");
    AddPolygonZone = NewAction(this, "AddPolygonZone");
    ActionImportParking = NewAction(this, "ActionImportParking");
    ActionAddFromFile = NewAction(this, "ActionAddFromFile");
    ActionDelZone = NewAction(this, "ActionDelZone");
    ActionClearList = NewAction(this, "ActionClearList");
    ActionEditZone = NewAction(this, "ActionEditZone");
    ActionLoadFromFile = NewAction(this, "ActionLoadFromFile");
    ActionSaveToFile = NewAction(this, "ActionSaveToFile");
    ActionApply = NewAction(this, "ActionApply");
    ActionShowOnMap = NewAction(this, "ActionShowOnMap");
    // Until the map's add-zone actions and the parking import's track source
    // are bound to them, these offer nothing.
    for (QAction *unbound : {AddCircleZone, AddPolygonZone, ActionImportParking, ActionEditZone})
        unbound->setEnabled(false);
    ActionEditZone->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ActionLoadFromFile->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    ActionSaveToFile->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    connect(ActionAddFromFile, &QAction::triggered, this, &TZonesListForm::ActionAddFromFileExecute);
    connect(ActionDelZone, &QAction::triggered, this, &TZonesListForm::ActionDelZoneExecute);
    connect(ActionClearList, &QAction::triggered, this, &TZonesListForm::ActionClearListExecute);
    connect(ActionLoadFromFile, &QAction::triggered, this, &TZonesListForm::ActionLoadFromFileExecute);
    connect(ActionSaveToFile, &QAction::triggered, this, &TZonesListForm::ActionSaveToFileExecute);
    connect(ActionApply, &QAction::triggered, this, &TZonesListForm::ActionApplyExecute);
    connect(ActionShowOnMap, &QAction::triggered, this, &TZonesListForm::ActionShowOnMapExecute);
    connect(ActionEditZone, &QAction::triggered, this, &TZonesListForm::ActionEditZoneExecute);
    connect(ActionImportParking, &QAction::triggered, this, &TZonesListForm::ActionImportParkingExecute);

    // Menus and toolbar share the same QAction objects, so enabling or disabling an action takes
    // effect wherever it is shown.
    DropPopupMenu = Named(new QMenu(this), "DropPopupMenu");
    DropPopupMenu->addActions({AddCircleZone, AddPolygonZone});
    DropPopupMenu->addSeparator();
    DropPopupMenu->addActions({ActionImportParking, ActionAddFromFile});
    DelPopupMenu = Named(new QMenu(this), "DelPopupMenu");
    DelPopupMenu->addActions({ActionDelZone, ActionClearList});
    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    PopupMenu1->addActions({ActionDelZone, ActionEditZone});
}

void TZonesListForm::BuildLayout() {
    sPanel1 = Named(new QWidget(this), "sPanel1");
    SearchEdit = Named(new QLineEdit(sPanel1), "SearchEdit");
    SearchButton = Named(new QPushButton(sPanel1), "SearchButton");
    auto *search = new QHBoxLayout(sPanel1);
    search->setContentsMargins(2, 2, 2, 2);
    search->addWidget(SearchEdit, 1);
    search->addWidget(SearchButton);
    // The filter is applied on the button or Enter, not while typing.
    connect(SearchButton, &QPushButton::clicked, this, &TZonesListForm::FillZonesList);
    connect(SearchEdit, &QLineEdit::returnPressed, this, &TZonesListForm::FillZonesList);

    ToolBar1 = Named(new QToolBar(this), "ToolBar1");
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const auto dropButton = [this](const char *name, QMenu *menu, const QIcon &icon) {
        auto *button = Named(new QToolButton(ToolBar1), name);
        button->setMenu(menu);
        // A click opens the menu at once; the button has no action of its own.
        button->setPopupMode(QToolButton::InstantPopup);
        button->setIcon(icon);
        ToolBar1->addWidget(button);
        return button;
    };
    ToolButton7 = dropButton("ToolButton7", DropPopupMenu, ZonesListIcons::Add());
    ToolButton2 = dropButton("ToolButton2", DelPopupMenu, style()->standardIcon(QStyle::SP_TrashIcon));
    ToolBar1->addActions({ActionEditZone, ActionLoadFromFile, ActionSaveToFile});

    ZonesList = Named(new QTreeWidget(this), "ZonesList");
    ZonesList->setRootIsDecorated(false);
    ZonesList->setUniformRowHeights(true);
    ZonesList->setSelectionMode(QAbstractItemView::SingleSelection);
    ZonesList->setSelectionBehavior(QAbstractItemView::SelectRows);
    ZonesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ZonesList->setAllColumnsShowFocus(true);
    // Grid lines between the cells.
    ZonesList->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid palette(midlight);"
                                            " border-bottom: 1px solid palette(midlight); }"
                                            "QTreeView::item:selected { background: palette(highlight);"
                                            " color: palette(highlighted-text); }"));
    ZonesList->setColumnCount(6);
    auto *header = ZonesList->headerItem();
    header->setIcon(ActiveColumn, ZonesListIcons::Active());
    header->setIcon(VisibleColumn, ZonesListIcons::Visible());
    for (int column : {ActiveColumn, VisibleColumn})
        header->setTextAlignment(column, Qt::AlignCenter);
    // Indexed by column number, with one width for each column before the address. A new column
    // there needs an entry here, a higher column count and a label in Retranslate.
    const int widths[] = {40, 121, 100, 30, 30};
    for (int column = NumberColumn; column < AddressColumn; ++column)
        ZonesList->setColumnWidth(column, widths[column]);
    // The address column takes what is left, however little.
    ZonesList->header()->setMinimumSectionSize(20);
    ZonesList->header()->setStretchLastSection(false);
    ZonesList->header()->setSectionResizeMode(AddressColumn, QHeaderView::Stretch);
    ZonesList->header()->setSectionsMovable(false);
    ZonesList->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list reports the position in viewport coordinates, so the viewport has to translate it
    // to the screen.
    connect(ZonesList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(ZonesList->viewport()->mapToGlobal(at)); });
    connect(ZonesList, &QTreeWidget::itemSelectionChanged, this, &TZonesListForm::ZonesListSelectItem);
    connect(ZonesList, &QTreeWidget::itemDoubleClicked, this, [this] {
        // Goes through the action, so a double click can do no more than the menu and toolbar
        // offer at that moment.
        if (ActionEditZone->isEnabled())
            ActionEditZone->trigger();
    });

    // A child of the list and in no layout, so it floats above the rows and has to be positioned
    // by hand, in eventFilter and by the import when it shows its progress.
    sPanel2 = Named(new QWidget(ZonesList), "sPanel2");
    sPanel2->setAutoFillBackground(true);
    sLabel1 = Named(new QLabel(sPanel2), "sLabel1");
    sProgressBar1 = Named(new QProgressBar(sPanel2), "sProgressBar1");
    auto *progress = new QVBoxLayout(sPanel2);
    progress->addWidget(sLabel1);
    progress->addWidget(sProgressBar1);
    sPanel2->resize(300, 60);
    sPanel2->hide();
    // Installed once sPanel2 exists, because the filter moves it on each resize of the list.
    ZonesList->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(sPanel1);
    layout->addWidget(ZonesList, 1);
}

void TZonesListForm::BuildDialogs() {
    OpenDialog1 = Named(new QFileDialog(this), "OpenDialog1");
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setDefaultSuffix(QStringLiteral("CPL"));
    SaveDialog1 = Named(new QFileDialog(this), "SaveDialog1");
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    // A list saved as ".CPL" would open again as control points.
    SaveDialog1->setDefaultSuffix(QStringLiteral("zlt"));
    // Both dialogs live as long as the window; their name filters come from Retranslate, as these
    // are translated too.
    for (QFileDialog *dialog : {OpenDialog1, SaveDialog1}) {
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setDirectory(ZonesFolder);
    }
}

void TZonesListForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
        // The rows stay, with their selection; only the type words change.
        for (int i = 0; i < ZonesList->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = ZonesList->topLevelItem(i);
            // The row's hidden zone number leads back to the zone. A row whose zone is no longer
            // in the store keeps its old word.
            const auto zone = store_.Zones().find(row->data(NumberColumn, Qt::UserRole).toUInt());
            if (zone != store_.Zones().end())
                row->setText(TypeColumn, TypeText(zone->second.Type));
        }
    }
    QWidget::changeEvent(event);
}

void TZonesListForm::Retranslate() {
    setWindowTitle(tr("Zones list"));
    SearchButton->setText(tr("Search"));
    ToolButton7->setToolTip(tr("Add geofences"));
    ToolButton2->setToolTip(tr("Delete geofences"));
    AddCircleZone->setText(tr("Add Zone"));
    AddPolygonZone->setText(tr("Add Zone 2"));
    ActionImportParking->setText(tr("Create a geozones from the list of parkings"));
    ActionAddFromFile->setText(tr("Add geofences from file"));
    ActionDelZone->setText(tr("Delete geofence"));
    ActionClearList->setText(tr("Clear the list"));
    ActionEditZone->setText(tr("Edit geofence"));
    ActionLoadFromFile->setText(tr("Load geofences from file"));
    ActionSaveToFile->setText(tr("Save geofences to file"));
    // The two empty labels belong to the active and visible columns, which show icons; their words
    // appear as tooltips instead.
    ZonesList->setHeaderLabels({tr("#"), tr("Name"), tr("Type"), QString(), QString(), tr("Address")});
    ZonesList->headerItem()->setToolTip(ActiveColumn, tr("Active"));
    ZonesList->headerItem()->setToolTip(VisibleColumn, tr("Visible"));
    // Windows-style "description|pattern" pairs, as the files have always been offered.
    const auto filters = [](const QString &pairs) {
        QStringList filters;
        const QStringList parts = pairs.split(u'|');
        // Takes description and pattern two at a time; a last part without a partner is dropped.
        // "Files of lists of zones (*.zlt)|*.zlt" becomes "Files of lists of zones (*.zlt *.ZLT)".
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
            // Linux names are case-sensitive: both cases of the extension match.
            const QString pattern = parts[i + 1];
            QString description = parts[i];
            // Cuts the description at its first bracket, as the pattern is appended again below in
            // both cases. Without a bracket it stays whole.
            description.truncate(description.indexOf(u'(') < 0 ? description.size() : description.indexOf(u'('));
            filters << description.trimmed() + QStringLiteral(" (%1 %2)").arg(pattern.toLower(), pattern.toUpper());
        }
        return filters;
    };
    OpenDialog1->setNameFilters(filters(tr("Список геозон (*.zlt)|*.zlt|Список контрольных точек (*.cpl)|*.CPL|"
                                          "Файлы chp (*.chp)|*.chp")));
    SaveDialog1->setNameFilters(filters(tr("Files of lists of zones (*.zlt)|*.zlt")));
}

// sPanel2 stays centred over the list.
bool TZonesListForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == ZonesList && event->type() == QEvent::Resize) {
        const QRect area = ZonesList->rect();
        sPanel2->move(area.center() - QPoint(sPanel2->width() / 2, sPanel2->height() / 2));
    }
    // The event is not swallowed, so the list still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void TZonesListForm::closeEvent(QCloseEvent *event) {
    // A close during an import is refused and remembered. The import is asked to stop, and its
    // Finish closes the window again; by then Running() is false and the code below is reached.
    if (Parkings->Running()) {
        Parkings->CloseWhenDone();
        event->ignore();
        return;
    }
    // Called only for a close that goes through, while the form still exists; WA_DeleteOnClose
    // frees it afterwards.
    if (OnClose)
        OnClose(*this);
    QWidget::closeEvent(event);
}

// An unknown type gives an empty cell rather than an error.
QString TZonesListForm::TypeText(quint32 type) {
    switch (type) {
    case 0: return tr("Circle");
    case 1: return tr("Polygon");
    case 2: return tr("Route");
    default: return QString();
    }
}

// Rebuilds all rows from the store, which drops the selection. An empty search text lets every
// zone through.
void TZonesListForm::FillZonesList() {
    const QString search = SearchEdit->text();
    ZonesList->setUpdatesEnabled(false);
    ZonesList->clear();
    QList<QTreeWidgetItem *> rows;
    for (const auto &[number, zone] : store_.Zones()) {
        if (!search.isEmpty() && !zone.Name.contains(search, Qt::CaseSensitive) &&
            !zone.Address.contains(search, Qt::CaseSensitive))
            continue;
        auto *row = new QTreeWidgetItem;
        // The visible number counts the rows shown, while the hidden data holds the zone's key. If
        // zones 4, 9 and 12 are stored and the search matches 9 and 12, the rows read 1 and 2 but
        // carry 9 and 12.
        row->setText(NumberColumn, QString::number(rows.size() + 1));
        row->setData(NumberColumn, Qt::UserRole, number);
        row->setText(NameColumn, zone.Name);
        row->setText(TypeColumn, TypeText(zone.Type));
        row->setText(ActiveColumn, PlusOrMinus(zone.Active));
        row->setText(VisibleColumn, PlusOrMinus(zone.Visible));
        row->setText(AddressColumn, zone.Address);
        for (int column : {ActiveColumn, VisibleColumn})
            row->setTextAlignment(column, Qt::AlignCenter);
        rows << row;
    }
    // The rows are added in one call, with repainting off, so the list does not redraw for each of
    // them.
    ZonesList->addTopLevelItems(rows);
    ZonesList->setUpdatesEnabled(true);
}

// Callers must compare the result with end() before using it. Erasing the zone makes the iterator
// invalid, so it is looked up afresh for each action instead of being stored.
TZonesList::iterator TZonesListForm::SelectedZone() {
    const QList<QTreeWidgetItem *> selected = ZonesList->selectedItems();
    if (selected.isEmpty())
        return store_.Zones().end();
    return store_.Zones().find(selected.first()->data(NumberColumn, Qt::UserRole).toUInt());
}

void TZonesListForm::NotifyZonesChanged() {
    if (OnListChanged)
        OnListChanged(this);
}

bool TZonesListForm::ConfirmDeleteAll() { return Messenger->Ask(tr("Delete all of the geofences?")); }

// Changes only the visible numbers; the zone numbers in the hidden data stay, so SelectedZone
// still finds the right zones.
void TZonesListForm::RenumberRows() {
    for (int i = 0; i < ZonesList->topLevelItemCount(); ++i)
        ZonesList->topLevelItem(i)->setText(NumberColumn, QString::number(i + 1));
}

void TZonesListForm::ZonesListSelectItem() {
    const bool selected = !ZonesList->selectedItems().isEmpty();
    ActionDelZone->setEnabled(selected);
    ActionShowOnMap->setEnabled(selected);
    ActionEditZone->setEnabled(selected);
    // Also runs when the selection becomes empty, so that the map is redrawn without a selected
    // zone.
    StartShowTimer();
}

// Starting a running timer begins its interval again. Stepping quickly through five rows therefore
// moves the map once, for the last of them.
void TZonesListForm::StartShowTimer() { ShowForceTimer->start(); }

void TZonesListForm::ShowForceTimerTimer() {
    if (ZonesList->selectedItems().isEmpty())
        view_.RedrawMap();
    else
        ActionShowOnMap->trigger();
}

void TZonesListForm::ActionShowOnMapExecute() {
    const TZonesList::iterator zone = SelectedZone();
    if (zone == store_.Zones().end())
        return;
    const TZonePointsList &points = zone->second.Points;
    // A zone without points has no extremes to dereference; the view then stays where it is, but
    // the zone still goes to the editor.
    if (!points.empty()) {
        // Latitude and longitude are searched separately, as their extremes may lie on different
        // points.
        const auto [minLat, maxLat] = std::minmax_element(
            points.begin(), points.end(), [](const TZonePoint &a, const TZonePoint &b) { return a.Lat < b.Lat; });
        const auto [minLon, maxLon] = std::minmax_element(
            points.begin(), points.end(), [](const TZonePoint &a, const TZonePoint &b) { return a.Lon < b.Lon; });
        // The middle of the bounding box, not the mean of the points: latitudes 55.0 to 55.4 and
        // longitudes 37.0 to 37.6 centre on 55.2, 37.3, however many points crowd one side.
        view_.ViewSelected((minLat->Lat + maxLat->Lat) / 2, (minLon->Lon + maxLon->Lon) / 2);
    }
    editing_.BeginZoneEdit(zone);
}

void TZonesListForm::ActionDelZoneExecute() {
    // Looked up while the row still exists, since the zone number is read from it.
    const TZonesList::iterator zone = SelectedZone();
    QTreeWidgetItem *row = ZonesList->selectedItems().value(0);
    if (!row)
        return;
    // Only a mark: the zone stays in the store until ActionApply below erases it. If the zone is
    // already gone, just the row is removed.
    if (zone != store_.Zones().end())
        zone->second.EditState = 2;
    // Taken before the delete, after which the row has no position.
    const int index = ZonesList->indexOfTopLevelItem(row);
    delete row;
    // Selects the row that moved into the gap, or the new last one. Of five rows, deleting index 2
    // selects index 2 again, the former index 3; deleting index 4 selects index 3.
    if (ZonesList->topLevelItemCount() > 0)
        ZonesList->setCurrentItem(ZonesList->topLevelItem(std::min(index, ZonesList->topLevelItemCount() - 1)));
    editing_.EndZoneEditing();
    if (ZonesList->selectedItems().isEmpty())
        view_.RedrawMap();
    // The iterator taken above must not be used after this, because applying erases its zone.
    ActionApply->trigger();
    // The rows below the deleted one have moved up by one.
    RenumberRows();
}

void TZonesListForm::ActionClearListExecute() {
    // Asked before anything is touched, so a refusal leaves store, rows and editor alone.
    if (!ConfirmDeleteAll())
        return;
    store_.Clear();
    ZonesList->clear();
    editing_.EndZoneEditing();
    // Triggered for the notice that ActionApply sends to OnListChanged.
    ActionApply->trigger();
}

void TZonesListForm::ActionApplyExecute() {
    // The loop has no increment of its own: a kept zone advances the iterator, and an erased one
    // is replaced by the iterator that erase returns.
    for (auto zone = store_.Zones().begin(); zone != store_.Zones().end();) {
        if (zone->second.EditState != 2) {
            // State 2 means marked for deletion; any other state is reset to 0 once applied.
            zone->second.EditState = 0;
            ++zone;
            continue;
        }
        // The editor holds an iterator into the same map. It is given end() before the erase,
        // which would otherwise leave it with an invalid one.
        if (editing_.EditedZone == zone)
            editing_.BeginZoneEdit(store_.Zones().end());
        zone = store_.Zones().erase(zone);
    }
    // Sent on every apply, even if nothing was erased, since callers also use it after adding or
    // clearing zones.
    NotifyZonesChanged();
}

// Returns only when the import has ended or was not started. Events run meanwhile and the window
// may be gone by then, so nothing that uses members may follow this call.
void TZonesListForm::ActionImportParkingExecute() { Parkings->Execute(); }
