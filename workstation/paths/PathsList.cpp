/*
 * Runs the list of requested paths: the commands fill a path from the request dialog, start a
 * background loader for it and show the selected path in the charts and the playback. A row holds
 * just the path's identifier; the path itself is found through it in the map window's Tracks, and
 * its loader in loaders_. A command that changes or closes an existing path stops its loader
 * first, then edits the path, then starts a new loader if one is needed. Selection changes, loader
 * ends and repaints all lead to UpdateActions, which keeps the commands in step with the selected
 * path's state.
 */
#include "workstation/paths/PathsList.h"

#include "workstation/core/Messenger.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/paths/PathColorBox.h"
#include "workstation/paths/PathSensorTable.h"
#include "workstation/paths/TrackDlg.h"

#include "platform/datetime/DateTime.h"
#include "platform/folders/DataFolders.h"
#include "platform/datetime/DateTimeFormat.h"

#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// The identifier is stored in column 0 under this role, and PathId reads it back from there.
constexpr int PathIdRole = Qt::UserRole;
constexpr int ObjectColumnWidth = 123;
constexpr int FromColumnWidth = 84;

// In this format "nn" is the minutes, since "mm" is the month: 1 February 2024, 8:05 gives
// "01.02.24 08:05".
QString PeriodText(TDateTime value) { return FormatDateTime(QStringLiteral("dd.mm.yy hh:nn"), value); }

// Midnight of the value's day. Subtracting it from the value leaves the time of day, which is how
// the dialog's date and time parts are split below.
TDateTime DayOf(TDateTime value) { return EncodeDateTime(DateOf(value)); }

} // namespace

TPathsList::TPathsList(QLabel *chartsCaption, QWidget *parent)
    : QWidget(parent), RequestListView(new TRequestListView(this)), Panel3(chartsCaption) {
    RequestListView->setObjectName(QStringLiteral("RequestListView"));
    // Looks the path up on every call instead of holding a pointer, so a closed path or an absent
    // map window gives null. It uses find because operator[] would create an empty path for an
    // unknown identifier.
    RequestListView->PathOf = [this](quint32 pathId) -> const TTrackContainer * {
        TIMapShowForm *map = Map ? Map() : nullptr;
        if (!map)
            return nullptr;
        const auto found = map->Tracks.find(pathId);
        return found == map->Tracks.end() ? nullptr : found->second.get();
    };
    RequestListView->setColumnWidth(0, ObjectColumnWidth);
    RequestListView->setColumnWidth(1, FromColumnWidth);
    // An item view receives its mouse events on the viewport, so the filter has to sit there and
    // not on the tree itself.
    RequestListView->viewport()->installEventFilter(this);
    BuildActions();
    connect(RequestListView, &QTreeWidget::itemSelectionChanged, this, [this] {
        QTreeWidgetItem *row = SelectedRow();
        RequestListView2SelectItem(row, row != nullptr);
        UpdateActions();
    });
    connect(RequestListView, &QTreeWidget::itemClicked, this, &TPathsList::RequestListView2Click);
    // A double click does not pass through the action, so its enabled state is tested here by
    // hand.
    connect(RequestListView, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (ActionShowTrackProperty->isEnabled())
            ActionShowTrackPropertyExecute();
    });
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setDefaultSuffix(QStringLiteral("mp"));
    // Not the folder the program was started from; later the folder last saved to.
    SaveDialog1->setDirectory(DocumentsFolder());
    connect(SaveDialog1, &QFileDialog::filterSelected, this, &TPathsList::SaveDialog1TypeChange);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TripsToolBar);
    layout->addWidget(RequestListView, 1);
    Retranslate();
    UpdateActions();
}

// Loaders may still be running when the list goes, so each is detached first. A null pointer here
// is a loader that has already been destroyed.
TPathsList::~TPathsList() {
    for (const auto &[pathId, loader] : loaders_)
        if (loader)
            loader->Detach();
}

void TPathsList::BuildActions() {
    const auto action = [this](const char *name, void (TPathsList::*handler)()) {
        auto *item = new QAction(this);
        item->setObjectName(QString::fromLatin1(name));
        connect(item, &QAction::triggered, this, handler);
        return item;
    };
    ActionAddTrack = action("ActionAddTrack", &TPathsList::ActionAddTrackExecute);
    ActionRemoveTrack = action("ActionRemoveTrack", &TPathsList::ActionRemoveTrackExecute);
    ActionShowTrackProperty = action("ActionShowTrackProperty", &TPathsList::ActionShowTrackPropertyExecute);
    ActionRefrTrack = action("ActionRefrTrack", &TPathsList::ActionRefrTrackExecute);
    ActionExportTrack = action("ActionExportTrack", &TPathsList::ActionExportTrackExecute);
    TrackListPopupMenu = new QMenu(this);
    TrackListPopupMenu->setObjectName(QStringLiteral("TrackListPopupMenu"));
    TrackListPopupMenu->addActions({ActionAddTrack, ActionRemoveTrack, ActionShowTrackProperty, ActionRefrTrack});
    TrackListPopupMenu->addSeparator();
    TrackListPopupMenu->addAction(ActionExportTrack);
    TripsToolBar = new QToolBar(this);
    TripsToolBar->setObjectName(QStringLiteral("TripsToolBar"));
    TripsToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TripsToolBar->addActions({ActionAddTrack, ActionRemoveTrack, ActionShowTrackProperty, ActionRefrTrack,
                              ActionExportTrack});
    RequestListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RequestListView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { TrackListPopupMenu->popup(RequestListView->viewport()->mapToGlobal(pos)); });
    // The shortcut works anywhere in the window, not just with the list focused. It is not tied to
    // the action, hence the separate test of its enabled state.
    auto *f6 = new QShortcut(QKeySequence(Qt::Key_F6), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(f6, &QShortcut::activated, this, [this] {
        if (ActionRefrTrack->isEnabled())
            ActionRefrTrackExecute();
    });
}

void TPathsList::Retranslate() {
    RequestListView->setHeaderLabels({tr("Object"), tr("From"), tr("To")});
    const std::pair<QAction *, QString> texts[] = {{ActionAddTrack, tr("Add path")},
                                                   {ActionRemoveTrack, tr("Close path")},
                                                   {ActionShowTrackProperty, tr("Path properties")},
                                                   {ActionRefrTrack, tr("Refresh path")},
                                                   {ActionExportTrack, tr("Save to file")}};
    for (const auto &[action, text] : texts) {
        action->setText(text);
        action->setToolTip(text);
    }
    // The rows' failure tooltips are translated text too, and RepaintList sets them anew.
    RepaintList();
}

void TPathsList::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

quint32 TPathsList::PathId(const QTreeWidgetItem &row) { return row.data(0, PathIdRole).toUInt(); }

QTreeWidgetItem *TPathsList::SelectedRow() const {
    const QList<QTreeWidgetItem *> selected = RequestListView->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Leaves pathId untouched when it returns false.
bool TPathsList::SelectedPathId(quint32 &pathId) const {
    const QTreeWidgetItem *row = SelectedRow();
    if (!row)
        return false;
    pathId = PathId(*row);
    return true;
}

// An entry may outlive its loader: the QPointer turns null when the thread object is destroyed, so
// a finished loader and one never started both give null.
TSQLThread *TPathsList::LoaderOf(quint32 pathId) const {
    const auto found = loaders_.find(pathId);
    return found == loaders_.end() ? nullptr : found->second.data();
}

// Three commands need just a selected row. Saving also needs the path to be at rest: no loader
// object left and, if the path exists, settled.
void TPathsList::UpdateActions() {
    QTreeWidgetItem *row = SelectedRow();
    for (QAction *action : {ActionRemoveTrack, ActionShowTrackProperty, ActionRefrTrack})
        action->setEnabled(row != nullptr);
    const TTrackContainer *path = row ? RequestListView->PathOf(PathId(*row)) : nullptr;
    ActionExportTrack->setEnabled(row && !LoaderOf(PathId(*row)) && (!path || path->IsSettled()));
}

// Creates an empty path when the identifier has none, so the result is never a null pointer. Map()
// must not be null; callers test it first. The reference points into Tracks and must not be used
// after the entry is erased.
std::shared_ptr<TTrackContainer> &TPathsList::PathEntry(quint32 pathId) {
    std::shared_ptr<TTrackContainer> &path = Map()->Tracks[pathId];
    if (!path)
        path = std::make_shared<TTrackContainer>();
    return path;
}

// The result points into the map window's Objects. On null the error has already been shown, if
// there is a messenger, so callers simply return.
TSMovePoint *TPathsList::FindObject(quint64 objectId) {
    TSMovePointSet &objects = Map()->Objects;
    const auto found = objects.find(objectId);
    if (found != objects.end())
        return &found->second;
    if (Messenger)
        Messenger->ShowError(tr("The path's object is not in the list!"));
    return nullptr;
}

void TPathsList::RepaintWindow() {
    // update() only schedules painting, while repaint() paints at once, so the window is redrawn
    // before the work that follows a closed dialog.
    if (QWidget *top = window()) {
        top->update();
        top->repaint();
    }
}

void TPathsList::RepaintList() {
    // Beyond painting, this refreshes what depends on the load state: the failure tooltip on every
    // column, emptied again once the path is no longer marked failed, and the commands.
    const QString failed = tr("The path is incomplete: its load failed. \"Refresh path\" tries again.");
    for (int i = 0; i < RequestListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = RequestListView->topLevelItem(i);
        const TTrackContainer *path = RequestListView->PathOf(PathId(*row));
        for (int column = 0; column < row->columnCount(); ++column)
            row->setToolTip(column, path && path->LoadFailed ? failed : QString());
    }
    RequestListView->viewport()->update();
    UpdateActions();
}

int TPathsList::RunModal(QDialog &dialog) { return dialog.exec(); }

void TPathsList::PrepareDialogForAdd() {
    TTrackParamsFrm &dialog = *TrackParamsFrm;
    dialog.SetMinDate(EarliestDate);
    const TDateTime today = DayOf(Now());
    // The default period is the whole of today: from time 0 to the end of the day, each passed as
    // a time part and a date part.
    dialog.SetFrom(0, today);
    dialog.SetTo(EndOfDay(today) - today, today);
    dialog.ShiftStarts = ShiftStarts;
    dialog.ShiftEnds = ShiftEnds;
    if (MainObjectsTree)
        dialog.FillObjectTree(*MainObjectsTree);
    // Preselects the first object of the first group; an empty tree or an empty first group leaves
    // the current item as it is.
    QTreeWidgetItem *first = dialog.ObjectsTree->topLevelItem(0);
    if (first && first->childCount() > 0)
        dialog.ObjectsTree->setCurrentItem(first->child(0));
    if (dialog.SelectColorTypeCombo->currentIndex() < 0)
        dialog.SelectColorTypeCombo->setCurrentIndex(0);
    dialog.EditedTrack = nullptr;
    dialog.StayShowFlag->setChecked(true);
    dialog.FuelShowFlag->setChecked(true);
    // The check box means "use the cache", the opposite of the remembered reload choice, so it is
    // inverted here and inverted back in TakeDialogChoices.
    dialog.UseCach->setChecked(!RefreshCash);
}

// Reads the check states and entries the dialog holds at this moment, and rebuilds the path's
// sensor tables from them.
void TPathsList::TakeSensors(TTrackContainer &path, const TSMovePoint &object) {
    const std::vector<bool> checked = TrackParamsFrm->CheckStates();
    const auto &entries = TrackParamsFrm->SensorEntries();
    path.ShowFuelEvents = PathSensorTable::ShowsFuelEvents(object, entries, checked);
    // Stands in when there are no reactions, so that Build can take a reference; digital sensors
    // then get no state or event texts.
    static const TReactionInfoMap none;
    const TReactionInfoMap *reactions = Reactions ? Reactions() : nullptr;
    PathSensorTable::Build(path, object, entries, checked, reactions ? *reactions : none);
    path.CheckVoltage = (object.Options & ooCheckVoltage) != 0;
}

void TPathsList::TakeDialogChoices(TTrackContainer &path) {
    TTrackParamsFrm &dialog = *TrackParamsFrm;
    // The old mask goes in because bits beyond the dialog's list must survive: with two rows, mask
    // 12 and only the first row checked, the result is 13.
    path.SensorItemMask = PathSensorEntries::WithCheckStates(path.SensorItemMask, dialog.CheckStates());
    path.Visible = dialog.ShowOnMap->isChecked();
    path.PeriodFrom = dialog.GetFrom();
    path.PeriodTo = dialog.GetTo();
    path.Color = dialog.ColorBox->Selected();
    path.RefreshCache = !dialog.UseCach->isChecked();
    // Remembered for the next added path, whose dialog starts from it.
    RefreshCash = path.RefreshCache;
    path.ShowParkings = dialog.StayShowFlag->isChecked();
}

void TPathsList::SetPeriodTexts(QTreeWidgetItem &row, const TTrackContainer &path) {
    row.setText(1, PeriodText(path.PeriodFrom));
    row.setText(2, PeriodText(path.PeriodTo));
}

void TPathsList::ActionAddTrackExecute() {
    if (!Map || !Map() || !TrackParamsFrm)
        return;
    PrepareDialogForAdd();
    if (RunModal(*TrackParamsFrm) != QDialog::Accepted)
        return;
    if (OnGroupsChanged)
        OnGroupsChanged();
    RepaintWindow();
    TTrackParamsFrm &dialog = *TrackParamsFrm;
    const QTreeWidgetItem *node = dialog.ObjectsTree->currentItem();
    auto *row = new QTreeWidgetItem(RequestListView, {node ? node->text(0) : QString()});
    // Raised before use, so the first path gets 1; the counter is not lowered when a path is
    // closed, so identifiers are not handed out twice.
    const quint32 pathId = ++Tag;
    row->setData(0, PathIdRole, pathId);
    row->setText(1, PeriodText(dialog.GetFrom()));
    row->setText(2, PeriodText(dialog.GetTo()));
    TTrackContainer &path = *PathEntry(pathId);
    path.RequestTime = Now();
    path.ObjectId = dialog.SelectedObjectId();
    path.ShowParkings = dialog.StayShowFlag->isChecked();
    // For an unknown object the command ends here: the row and its path are already in place, but
    // no loader is started.
    const TSMovePoint *object = FindObject(path.ObjectId);
    if (!object)
        return;
    TakeSensors(path, *object);
    TakeDialogChoices(path);
    SetPeriodTexts(*row, path);
    StartLoader(pathId, false);
    // Selected last, because this runs the selection handler, which needs the path filled in and
    // its loader registered to judge its state.
    RequestListView->setCurrentItem(row);
}

void TPathsList::ActionShowTrackPropertyExecute() {
    QTreeWidgetItem *row = SelectedRow();
    if (!Map || !Map() || !TrackParamsFrm || !row)
        return;
    const quint32 pathId = PathId(*row);
    TTrackParamsFrm &dialog = *TrackParamsFrm;
    dialog.SetMinDate(EarliestDate);
    // A copy of the shared pointer, not a reference: the dialog runs its own event loop, and
    // EditedTrack is a raw pointer that must stay valid until it returns.
    std::shared_ptr<TTrackContainer> path = PathEntry(pathId);
    dialog.SetFrom(path->PeriodFrom - DayOf(path->PeriodFrom), DayOf(path->PeriodFrom));
    dialog.SetTo(path->PeriodTo - DayOf(path->PeriodTo), DayOf(path->PeriodTo));
    dialog.ShiftStarts = ShiftStarts;
    dialog.ShiftEnds = ShiftEnds;
    dialog.ShowOnMap->setChecked(path->Visible);
    dialog.ColorBox->Select(path->Color);
    dialog.EditedTrack = path.get();
    dialog.StayShowFlag->setChecked(path->ShowParkings);
    dialog.UseCach->setChecked(!path->RefreshCache);
    const int answer = RunModal(dialog);
    // Cleared for either answer, before the cancel test, so the dialog does not keep pointing at a
    // path it no longer edits.
    dialog.EditedTrack = nullptr;
    if (answer != QDialog::Accepted)
        return;
    // The old load must not write into the path it no longer asks for.
    StopLoader(pathId);
    // Fetched again, since Tracks may have changed while the dialog was open.
    path = PathEntry(pathId);
    path->RequestTime = Now();
    if (OnGroupsChanged)
        OnGroupsChanged();
    RepaintWindow();
    path->ObjectId = dialog.SelectedObjectId();
    const TSMovePoint *object = FindObject(path->ObjectId);
    if (!object)
        return;
    if (const QTreeWidgetItem *node = dialog.ObjectsTree->currentItem())
        row->setText(0, node->text(0));
    TakeSensors(*path, *object);
    TakeDialogChoices(*path);
    SetPeriodTexts(*row, *path);
    StartLoader(pathId, false);
}

void TPathsList::ActionRefrTrackExecute() {
    QTreeWidgetItem *row = SelectedRow();
    if (!Map || !Map() || !TrackParamsFrm || !row)
        return;
    const quint32 pathId = PathId(*row);
    // Detached before the path is touched, so the old load cannot write alongside the changes
    // below.
    StopLoader(pathId);
    TTrackContainer &path = *PathEntry(pathId);
    RepaintWindow();
    const TSMovePoint *object = FindObject(path.ObjectId);
    if (!object)
        return;
    row->setText(0, object->MapText);
    path.PeriodFrom = TrackParamsFrm->GetFrom();
    path.PeriodTo = TrackParamsFrm->GetTo();
    SetPeriodTexts(*row, path);
    TakeSensors(path, *object);
    // The flag selects the refresh progress callback; the path's RefreshCache stays as it was.
    StartLoader(pathId, true);
}

void TPathsList::ActionRemoveTrackExecute() {
    QTreeWidgetItem *row = SelectedRow();
    TIMapShowForm *map = Map ? Map() : nullptr;
    if (!row || !map)
        return;
    // Copied out now, because the row is deleted before the identifier is last used.
    const quint32 pathId = PathId(*row);
    if (!map->Tracks.count(pathId))
        return;
    StopLoader(pathId);
    delete row;
    map->Tracks.erase(pathId);
    map->RedrawMap();
    // The playback shares ownership of the path it was given, so it is told to let go with an
    // empty title and a null path.
    if (SetPlaybackTrack)
        SetPlaybackTrack(QString(), nullptr);
    // If another row is current after the deletion, selecting it runs the selection handler, which
    // shows that path. With the list empty nothing is selected, so the actions are updated
    // explicitly below.
    if (QTreeWidgetItem *focused = RequestListView->currentItem())
        focused->setSelected(true);
    UpdateActions();
}

// Does nothing for a path without an entry. The entry goes even if its loader has already been
// destroyed, so LoaderOf gives null right after this call.
void TPathsList::StopLoader(quint32 pathId) {
    const auto found = loaders_.find(pathId);
    if (found == loaders_.end())
        return;
    if (found->second)
        found->second->Detach();
    loaders_.erase(found);
}

// Any earlier loader of this path must have been stopped, because its entry in loaders_ is
// overwritten here and it could no longer be detached. Map() must not be null.
void TPathsList::StartLoader(quint32 pathId, bool refresh) {
    TIMapShowForm *map = Map();
    std::shared_ptr<TTrackContainer> path = PathEntry(pathId);
    path->LoadFailed = false;
    // The path keeps its period in local time, while the loader is given UTC. Without a Source it
    // gets a default-constructed one.
    auto *loader = new TSQLThread(path, &map->Objects, pathId, Source ? Source() : TTrackSource{},
                                  LocalToUTC(path->PeriodFrom), LocalToUTC(path->PeriodTo), map->UseHeight);
    loader->SetRetryPause(RetryPause);
    loader->OnProgress = refresh ? OnTrackRefreshProgress : OnTrackProgress;
    loaders_[pathId] = loader;
    // Qt clears QPointers before it emits destroyed, so UpdateActions already sees no loader and
    // can enable saving. Connected before start(), so that the end of a very short load is not
    // missed.
    connect(loader, &QObject::destroyed, this, &TPathsList::UpdateActions);
    loader->start();
    UpdateActions();
}

void TPathsList::RequestListView2SelectItem(QTreeWidgetItem *row, bool selected) {
    if (Panel3)
        Panel3->clear();
    TIMapShowForm *map = Map ? Map() : nullptr;
    // No row, no map window or a deselection all count as nothing selected: the charts are cleared
    // and the playback is left alone.
    if (!row || !map || !selected) {
        if (ClearCharts)
            ClearCharts();
        return;
    }
    const auto found = map->Tracks.find(PathId(*row));
    if (found == map->Tracks.end())
        return;
    const std::shared_ptr<TTrackContainer> path = found->second;
    // The charts and the playback read a path only once its loader let go of it.
    if (path->IsSettled() && !path->Points.empty()) {
        // Each call has its own try block, so a failure while creating the charts is reported but
        // does not stop the filling, nor the hand-over to the playback. QT_TR_NOOP below marks the
        // texts for translation; tr(failure) does the lookup.
        const auto step = [this](const char *failure, const std::function<void(const TTrackContainer &)> &call,
                                 const TTrackContainer &track) {
            try {
                if (call)
                    call(track);
            } catch (const std::exception &error) {
                if (Messenger)
                    Messenger->ShowMessage(tr(failure) + QString::fromUtf8(error.what()));
            }
        };
        step(QT_TR_NOOP("Error in CreateCharts:"), CreateCharts, *path);
        step(QT_TR_NOOP("Error in FillGraphics:"), FillGraphics, *path);
    }
    if (Panel3Resize)
        Panel3Resize();
    if (!SetPlaybackTrack)
        return;
    // The title is built from the row's texts, for example "Truck (01.02.24 08:00 - 01.02.24
    // 17:00)". A path still being loaded is passed as null, so the playback gets the title but
    // nothing to read.
    SetPlaybackTrack(row->text(0) + QStringLiteral(" (") + row->text(1) + QStringLiteral(" - ") + row->text(2) + u')',
                     path->IsSettled() ? path : nullptr);
    map->PlayPoint.Shown = true;
    map->PlayPoint.Name = row->text(0);
    map->PlayPoint.ObjectType = 0;
}

void TPathsList::RequestListView2Click() {
    RequestListView->setFocus();
    TIMapShowForm *map = Map ? Map() : nullptr;
    if (!map)
        return;
    // Brings the map layer in line with the path's own Visible flag. Without a selected row the
    // map is only redrawn.
    if (const QTreeWidgetItem *row = SelectedRow()) {
        const quint32 pathId = PathId(*row);
        map->SetTrackLayerVisible(pathId, PathEntry(pathId)->Visible);
    }
    map->RedrawMap();
}

// Toggles the selected row, not the row at pos. This relies on the press before it, which selects
// the row under the pointer or, through eventFilter, clears the selection over empty space. With a
// width of 25, x = 24 toggles and x = 25 does not.
void TPathsList::RequestListViewMouseUp(const QPoint &pos) {
    TIMapShowForm *map = Map ? Map() : nullptr;
    const QTreeWidgetItem *row = SelectedRow();
    if (pos.x() >= TRequestListView::ToggleWidth || !row || !map)
        return;
    const auto found = map->Tracks.find(PathId(*row));
    if (found == map->Tracks.end())
        return;
    found->second->Visible = !found->second->Visible;
    RepaintList();
    map->RedrawMap();
}

void TPathsList::RequestListViewResize() {
    RequestListView->viewport()->update();
}

// Sees the viewport's events before the tree does. Handled events are not swallowed: they all go
// on to the base class, so the tree's own selection and clicks still work.
bool TPathsList::eventFilter(QObject *watched, QEvent *event) {
    if (watched == RequestListView->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The press selects the row under the pointer, or none.
            if (!RequestListView->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
                RequestListView->clearSelection();
            break;
        case QEvent::MouseButtonRelease:
            RequestListViewMouseUp(static_cast<QMouseEvent *>(event)->position().toPoint());
            break;
        case QEvent::Resize:
            RequestListViewResize();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
