// The main window's map commands: showing objects and groups on the map,
// the map file, printing the map or the charts, the object search, the
// reloads from the server, help, the event log's "go to" and the map keys.

#include "workstation/mainwindow/DispMainForm.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/folders/DataFolders.h"
#include "workstation/core/DispDM.h"
#include "workstation/core/MapActionGeometry.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/mainwindow/MapShortcuts.h"
#include "workstation/mainwindow/eventlog/MessageWindow.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"
#include "workstation/mainwindow/options/OptionsModel.h"
#include "workstation/mainwindow/search/SearchForm.h"
#include "workstation/map/MapWindow2.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

void TMainFrm::CreateMapActions() {
    ActionFindGroupByIDFromObjectList = new QAction(this);
    // Inserting before the first action puts the command at the top. For an empty menu value(0) is
    // null, and insertAction then appends.
    ListPopupMenu->insertAction(ListPopupMenu->actions().value(0), ActionFindGroupByIDFromObjectList);
    SelectMap = MapMenuN42->addAction(QString());
    MapMenuN42->addSeparator();
    ActionSearch = new QAction(this);
    ActionSearch->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    ActionUpdateObjectsList = new QAction(this);
    ActionUpdateObjectsList->setShortcut(QKeySequence(Qt::Key_F3));
    // Sitting in a menu of the menu bar is also what lets the two shortcuts work while the menu is
    // closed.
    Groups1->addActions({ActionSearch, ActionUpdateObjectsList});
    ActionUpdateReactions = Additional1->addAction(QString());
    ActionShowHelp = Additional1->addAction(QString());
    ActionPrintReport = new QAction(QIcon::fromTheme(QStringLiteral("document-print")), QString(), this);
    // Action 3 is the spacer that BuildLayout placed after the three buttons, so the print button
    // lands right behind them. Adding a button there would shift this index.
    if (auto *tools = findChild<QToolBar *>(QStringLiteral("ToolBar")))
        tools->insertAction(tools->actions().value(3), ActionPrintReport);
    const std::pair<QAction *, const char *> names[] = {
        {ActionFindGroupByIDFromObjectList, "ActionFindGroupByIDFromObjectList"},
        {SelectMap, "SelectMap"},
        {ActionSearch, "ActionSearch"},
        {ActionUpdateObjectsList, "ActionUpdateObjectsList"},
        {ActionUpdateReactions, "ActionUpdateReactions"},
        {ActionShowHelp, "ActionShowHelp"},
        {ActionPrintReport, "ActionPrintReport"}};
    for (const auto &[action, name] : names)
        action->setObjectName(QString::fromLatin1(name));

    connect(ActionFindGroupByIDFromObjectList, &QAction::triggered, this,
            &TMainFrm::ActionFindGroupByIDFromObjectListExecute);
    connect(SelectMap, &QAction::triggered, this, &TMainFrm::SelectMapExecute);
    connect(ActionPrintReport, &QAction::triggered, this, &TMainFrm::ActionPrintReportExecute);
    connect(ActionSearch, &QAction::triggered, this, &TMainFrm::ActionSearchExecute);
    connect(ActionUpdateObjectsList, &QAction::triggered, this, &TMainFrm::ActionUpdateObjectsListExecute);
    connect(ActionUpdateReactions, &QAction::triggered, this, &TMainFrm::ActionUpdateReactionsExecute);
    connect(ActionShowHelp, &QAction::triggered, this, &TMainFrm::ActionShowHelpExecute);
    // The state is worked out both when the menu opens and when the current node changes. The
    // direct call further down sets it for the time before either signal.
    connect(ListPopupMenu, &QMenu::aboutToShow, this, &TMainFrm::ActionFindGroupByIDFromObjectListUpdate);
    connect(ObjectsTree, &QTreeWidget::currentItemChanged, this, &TMainFrm::ActionFindGroupByIDFromObjectListUpdate);
    connect(Groups1, &QMenu::aboutToShow, this, &TMainFrm::ActionUpdateObjectsListUpdate);
    connect(Additional1, &QMenu::aboutToShow, this, &TMainFrm::ActionUpdateObjectsListUpdate);
    ActionFindGroupByIDFromObjectListUpdate();
    // Passes a function rather than the pointer, so the shortcuts see whatever map window exists
    // when a key is pressed.
    Shortcuts = new TMapShortcuts(*this, [this] { return MapWindow; });
}

void TMainFrm::RetranslateMapActions() {
    ActionFindGroupByIDFromObjectList->setText(tr("Show object on map"));
    SelectMap->setText(tr("Open map from file"));
    ActionSearch->setText(tr("Find"));
    ActionUpdateObjectsList->setText(tr("Settings"));
    ActionUpdateObjectsList->setToolTip(tr("Load settings from server"));
    ActionUpdateReactions->setText(tr("Set-up of responses with events"));
    ActionShowHelp->setText(tr("Help"));
    ActionPrintReport->setText(tr("Print"));
    if (ActionEditMapsList) // made with the map window's menu
        ActionEditMapsList->setText(tr("Edit the map set"));
}

// The map window stays docked, and the event log's "go to" leads to it.
void TMainFrm::BindMapActions() {
    // The map window must exist by now, while the event log is optional.
    MapWindow->OnCloseQuery = [this] { return MapWindowCloseQuery(); };
    if (MessageFrm) {
        MessageFrm->GoToSourceHandler = [this](const TEventLogRec &place, const QString &source,
                                               const QString &text) { GoToSource(place, source, text); };
        MessageFrm->ActionGoToSourceUpdate();
    }
}

void TMainFrm::ActionFindGroupByIDFromObjectListUpdate() {
    ActionFindGroupByIDFromObjectList->setEnabled(ObjectsTree->currentItem() != nullptr);
}

// One command for both kinds of node: an object is selected on the map, any other node is shown as
// a group. Nothing happens while the map is hidden.
void TMainFrm::ActionFindGroupByIDFromObjectListExecute() {
    QTreeWidgetItem *node = ObjectsTree->currentItem();
    if (!node || !MapWindow || !MapWindow->isVisible())
        return;
    if (ObjectTreeNodes::Kind(*node) == ObjectTreeNodes::TNodeKind::Object)
        MapWindow->SelectObject(SelectedObjectId());
    else
        ShowGroupOnMap();
}

// Collects the positions of the group's direct children and lets GroupView choose among the whole
// map, one centre point and an area.
void TMainFrm::ShowGroupOnMap() {
    QTreeWidgetItem *group = ObjectsTree->currentItem();
    if (!group || !MapWindow)
        return;
    std::vector<TGroupPosition> positions;
    for (int i = 0; i < group->childCount(); ++i) {
        // Children the map has no entry for are passed over. The list may thus end up empty, and
        // GroupView has to answer for that case as well.
        const auto found = MapWindow->Objects.find(ObjectTreeNodes::NodeId(*group->child(i)));
        if (found != MapWindow->Objects.end())
            positions.push_back({float(found->second.X), float(found->second.Y)});
    }
    const TGroupView view = GroupView(positions);
    switch (view.Kind) {
    case TGroupView::All:
        MapWindow->ViewAll();
        break;
    case TGroupView::Centre:
        MapWindow->CenterOnPoint(view.Lat, view.Lon);
        break;
    case TGroupView::Area:
        // The one case that uses Size; Centre needs only the point, and All needs neither.
        MapWindow->ViewSelectedArea(view.Size, view.Lat, view.Lon);
        break;
    }
}

void TMainFrm::SelectMapExecute() {
    const QStringList parts = tr("Map files (*.pck)|*.pck|Map files (*.til)|*.til|Ingit map files (*.chart)|*.chart|"
                                 "Ingit map catalogs (*.mcat)|*.mcat|Map files (*.mp)|*.mp")
                                  .split(u'|');
    QStringList filters;
    // Labels stand at the even places and bare patterns at the odd ones, so the ten parts give
    // five filters.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i];
    const QString defaultMap = optionsModel_ ? optionsModel_->Values().DefaultMapFile : QString();
    // The upper-case suffix is looked up in a list that runs parallel to the filters, so both must
    // keep the same order. A default of "city.til" gives ".TIL", index 1, the second filter. An
    // empty or unknown suffix gives -1, which is raised to 0, the first filter.
    const QString suffix = u'.' + QFileInfo(defaultMap).suffix().toUpper();
    const QStringList suffixes{QStringLiteral(".PCK"), QStringLiteral(".TIL"), QStringLiteral(".CHART"),
                               QStringLiteral(".MCAT"), QStringLiteral(".MP")};
    QFileDialog dialog(this, QString(), QFileInfo(defaultMap).path());
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(std::max<qsizetype>(0, suffixes.indexOf(suffix))));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || !MapWindow)
        return;
    // repaint() draws at once instead of waiting for the event loop, so the area the dialog
    // covered is redrawn before the map file is opened.
    PageControl1->repaint();
    MapWindow->ToolBar1->repaint();
    MapWindow->OpenMapFile(dialog.selectedFiles().value(0));
    MapWindow->show();
    MapWindow->MapWindowExtentsChanged();
    // The current node has not changed and the tree sends no signal, so its handler is called
    // directly for the new map.
    if (QTreeWidgetItem *node = ObjectsTree->currentItem())
        ObjectTreeOps->ObjectsTreeChange(node);
}

void TMainFrm::ActionPrintReportExecute() {
    const int page = PageControl1->currentIndex();
    // Page 0 needs the map window, page 1 does not, and any other index, such as -1 for no page,
    // ends the command.
    if ((page == 0 && !MapWindow) || (page != 0 && page != 1))
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The page is first drawn into an image and then scaled to the paper, so both pages share
    // PrintBitmap.
    QImage bitmap;
    if (page == 0)
        MapWindow->PaintMapTo(bitmap);
    else
        PaintChartsTo(bitmap);
    PrintBitmap(bitmap, printer);
    QApplication::restoreOverrideCursor();
}

// Redraws the charts page into an image of the panel's size: the visible charts in rows of equal
// height from the top, then the summary lines at the foot.
void TMainFrm::PaintChartsTo(QImage &bitmap) {
    bitmap = QImage(Panel3->size(), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    std::vector<QWidget *> charts;
    // The slots hold guarded pointers that turn null when a chart is deleted, so each is tested
    // before it is asked whether it is visible.
    for (const QPointer<QWidget> &chart : ChartSlots)
        if (chart && chart->isVisible())
            charts.push_back(chart);
    // Without a chart the result is a plain white image, with no summary either.
    if (charts.empty())
        return;
    const int rowHeight = ChartRowHeight(Panel3->height(), InfoBox->height(), int(charts.size()));
    QPainter painter(&bitmap);
    for (size_t k = 0; k < charts.size(); ++k) {
        // With a row height of 200, three charts start at 0, 200 and 400.
        const QRect row(0, int(k) * rowHeight, Panel3->width(), rowHeight);
        // Saving and restoring keeps one chart's shift and scale from adding to the next one's,
        // and leaves plain pixel coordinates for the summary.
        painter.save();
        painter.translate(row.topLeft());
        // Stretches the chart to fill its row in both directions: one 400 wide in a panel 800 wide
        // is drawn at twice its width. The lower bound of 1 prevents a division by zero.
        painter.scale(double(row.width()) / std::max(1, charts[k]->width()),
                      double(row.height()) / std::max(1, charts[k]->height()));
        charts[k]->render(&painter);
        painter.restore();
    }
    const int top = Panel3->height() - InfoBox->height();
    const int lineHeight = painter.fontMetrics().height() + 1;
    painter.setFont(InfoBox->font());
    const QColor ground = InfoBox->palette().color(QPalette::Base);
    painter.setBrush(ground);
    // Pen and brush share the colour, so the rectangle has no visible border. It begins 3 pixels
    // above the text.
    painter.setPen(ground);
    painter.drawRect(QRect(QPoint(0, top - 3), QPoint(Panel3->width(), Panel3->height())));
    painter.setPen(InfoBox->palette().color(QPalette::Text));
    // drawText takes the baseline, so the ascent is added to place the top of line i at top + i *
    // lineHeight.
    for (int i = 0; i < InfoBox->count(); ++i)
        painter.drawText(QPoint(0, top + i * lineHeight + painter.fontMetrics().ascent()), InfoBox->item(i)->text());
}

// The target rectangle is worked out from the image size, the printable area in device pixels and
// the printer's resolution.
void TMainFrm::PrintBitmap(const QImage &bitmap, QPrinter &printer) {
    const QRect target = PrintedRect(bitmap.size(), printer.pageLayout().paintRectPixels(printer.resolution()).size(),
                                     printer.logicalDpiX(), printer.logicalDpiY());
    repaint();
    QPainter painter;
    // A printer that cannot be started leaves only a line in the log; the user sees no message
    // from here.
    if (!painter.begin(&printer)) {
        DebugLog(QStringLiteral("Printing failed: the printer could not be started"));
        return;
    }
    // With nothing to draw the job is still ended in the normal way.
    if (!target.isEmpty() && !bitmap.isNull())
        painter.drawImage(target, bitmap);
    if (!painter.end())
        DebugLog(QStringLiteral("Printing failed: the print job could not be finished"));
}

// The form is made once and then reused. Its two lists are filled again at every opening, so they
// follow changes of language and of the groups.
void TMainFrm::ActionSearchExecute() {
    if (!SrchForm) {
        SrchForm = new TSrchForm(this, MapWindow, [this] { return &ObjectTreeOps->ObjectGroups; });
        SrchForm->OnGoTo = [this](QObject *sender) { GoToFoundObject(sender); };
    }
    SrchForm->TypeCombo->clear();
    for (int i = 0; i < TypeBox->count(); ++i)
        SrchForm->TypeCombo->addItem(TypeBox->itemText(i));
    // Chooses the first entry, or -1, no selection, when the list is empty.
    SrchForm->TypeCombo->setCurrentIndex(SrchForm->TypeCombo->count() > 0 ? 0 : -1);
    SrchForm->GrComboBox->clear();
    for (int i = 0; i < ObjectsTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *group = ObjectsTree->topLevelItem(i);
        // The group's id travels as item data, because the text is only for display.
        SrchForm->GrComboBox->addItem(group->text(0), int(ObjectTreeNodes::NodeId(*group)));
    }
    SrchForm->GrComboBox->setCurrentIndex(SrchForm->GrComboBox->count() > 0 ? 0 : -1);
    SrchForm->show();
    // Centres the form over the window. With the window's centre at (600, 400) and a form of 300
    // by 200, whose own centre is (149, 99), the corner goes to (451, 301).
    SrchForm->move(geometry().center() - SrchForm->rect().center());
    SrchForm->raise();
    SrchForm->activateWindow();
}

// Offline there is no server to load from.
void TMainFrm::ActionUpdateObjectsListUpdate() {
    // A running load of the objects blocks another one, but the reactions can still be loaded on
    // their own.
    const bool enabled = dm_ && !dm_->Offline && !dm_->Lists->LoadingObjects;
    ActionUpdateObjectsList->setEnabled(enabled);
    ActionUpdateReactions->setEnabled(dm_ && !dm_->Offline);
}

void TMainFrm::ActionUpdateObjectsListExecute() {
    // Repeats the test of the update method: the action's state is refreshed only when a menu
    // opens, so F3 may arrive with an old one.
    if (!dm_ || dm_->Offline || dm_->Lists->LoadingObjects)
        return;
    // Cleared so that the message below cannot show an error from an earlier load.
    dm_->FirstErrorText.clear();
    // Each result goes into its own variable so that all three loads run even if one fails; joined
    // by && in one expression, they would stop at the first failure.
    const bool reactions = dm_->Lists->LoadReactions();
    const bool objects = dm_->Lists->LoadObjects(false);
    const bool drivers = dm_->Lists->LoadDrivers();
    if (!(reactions && objects && drivers))
        messenger_.ShowError(tr("The settings could not be loaded from the server.") + u'\n' + dm_->FirstErrorText);
}

void TMainFrm::ActionUpdateReactionsExecute() {
    if (dm_ && !dm_->Offline)
        dm_->Lists->LoadReactions();
}

// A missing manual gets the desktop's own answer.
void TMainFrm::ActionShowHelpExecute() {
    // The path is relative to the program's folder, and cleanPath resolves the "..": from
    // "/app/bin" it leads to "/app/Docs".
    const QString manual = QDir(ProgramFolder()).absoluteFilePath(QStringLiteral("../Docs/TovrinMarobDsp.pdf"));
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::cleanPath(manual)));
}

void TMainFrm::GoToSource(const TEventLogRec &place, const QString &source, const QString &text) {
    if (!MapWindow)
        return;
    // A reference, so the assignments change the map window's own marker.
    TSMovePoint &marker = MapWindow->Marker;
    marker.X = place.X;
    marker.Y = place.Y;
    MapWindow->StartMarkTimer();
    marker.Name = source;
    marker.MapText = source;
    marker.Description = text;
    // Y goes first here, the reverse of the order in which the marker's fields are set.
    MapWindow->ViewSelected(place.Y, place.X);
}

void TMainFrm::GoToFoundObject(QObject *sender) {
    // The form is found through the window of the button that sent the signal. Any other sender
    // gives null and ends the search.
    auto *button = qobject_cast<QWidget *>(sender);
    auto *form = button ? qobject_cast<TSrchForm *>(button->window()) : nullptr;
    const QTreeWidgetItem *row = form ? form->ListView1->currentItem() : nullptr;
    // A row can be current without being selected, and only a selected one counts.
    if (!row || !row->isSelected())
        return;
    const std::optional<quint64> id = SearchRowId(row->text(0));
    if (!id)
        return;
    for (QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(*ObjectsTree)) {
        if (ObjectTreeNodes::NodeId(*node) != *id)
            continue;
        // Must be noted before setCurrentItem. If the node changes, the tree's own signal reports
        // it; if it was current already, no signal comes and the handler is called directly.
        const bool changed = ObjectsTree->currentItem() != node;
        ObjectsTree->setCurrentItem(node);
        ObjectsTree->expandRecursively(ObjectsTree->indexFromItem(node->parent()));
        if (!changed)
            ObjectTreeOps->ObjectsTreeChange(node);
        form->close();
        ObjectsTree->setFocus();
        return;
    }
}

// Answers an attempt to close the map window by putting it back into its tab.
bool TMainFrm::MapWindowCloseQuery() {
    // Turns a floating window back into an ordinary child widget. Changing the flags hides it,
    // which is why show() follows.
    MapWindow->setWindowFlags(Qt::Widget);
    MapTab->layout()->addWidget(MapWindow);
    MapWindow->show();
    // False refuses the close, so the window lives on in the tab.
    return false;
}
