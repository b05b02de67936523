/*
 * Builds the main window's fixed widgets in code and gives them their words in a separate step.
 * The menus come first because the toolbar and the later map commands take actions and menus from
 * them; then follow the toolbar, the object panel beside the tabbed pages, the message area below
 * and the status bar. Most items start with an empty text and an object name. Retranslate fills in
 * the texts, and can do so again after a language change. It uses the widgets without null checks,
 * so the layout must be complete before it runs.
 */
#include "workstation/mainwindow/DispMainForm.h"

#include "workstation/core/DispDM.h"
#include "workstation/core/ObjectTypes.h"
#include "workstation/mainwindow/reportsmenu/ReportsMenu.h"
#include "workstation/paths/PathsList.h"

#include <QFileDialog>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Works on its own copy of the font, so the caller has to set the result on the widget. The size
// must be given in points, as pointSize() is -1 for a font sized in pixels. A 9 point font with
// larger = 4 comes back bold at 13 points.
QFont Bold(QFont font, int larger = 0) {
    font.setBold(true);
    font.setPointSize(font.pointSize() + larger);
    return font;
}

// Passing the owner to the constructor installs the layout on it, so callers with nothing to add
// yet may drop the result. MSGPanel and MapTab do so, and MapWindowCloseQuery later fetches the
// latter's layout through layout().
QVBoxLayout *Column(QWidget *owner, int margin = 0) {
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(2);
    return layout;
}

// Returns the same pointer with its type kept, so that creating, naming and assigning fit in one
// expression. The names also serve lookups: CreateMapActions finds the toolbar by "ToolBar".
template <typename Widget> Widget *Named(Widget *widget, const char *name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

void TMainFrm::BuildLayout() {
    // Must come first: ActionAddGroup is needed for ToolButton36 below, and CreateMapActions and
    // CreateLocalMapsAction add to menus made here.
    BuildMenus();
    auto *tools = Named(addToolBar(QString()), "ToolBar");
    tools->setMovable(false);
    // The loop goes over the addresses of the members so that it can assign them. The order
    // counts: the buttons become toolbar actions 0 to 2 and the spacer action 3, the place where
    // CreateMapActions inserts the print action.
    for (QToolButton **button : {&ToolButton36, &ToolButton39, &ShowInButton}) {
        *button = new QToolButton(tools);
        tools->addWidget(*button);
    }
    ToolButton36->setObjectName(QStringLiteral("ToolButton36"));
    ToolButton39->setObjectName(QStringLiteral("ToolButton39"));
    ShowInButton->setObjectName(QStringLiteral("ShowInButton"));
    ToolButton36->setDefaultAction(ActionAddGroup);
    auto *spacer = new QWidget(tools);
    // The expanding width takes up the free room and pushes the dispatcher's name to the far end
    // of the toolbar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(spacer);
    DispatcherName = Named(new QLabel(tools), "DispatcherName");
    DispatcherName->setFont(Bold(DispatcherName->font(), 4));
    DispatcherName->setContentsMargins(8, 0, 12, 0);
    tools->addWidget(DispatcherName);

    auto *top = new QWidget(this);
    QVBoxLayout *topLayout = Column(top);
    UpdateNotifyPanel = Named(new QPushButton(top), "UpdateNotifyPanel");
    UpdateNotifyPanel->setCursor(Qt::PointingHandCursor);
    UpdateNotifyPanel->setStyleSheet(QStringLiteral("background: #ffffe1; color: #c00000; font-weight: bold; "
                                                    "border: 1px solid #c0c0c0; padding: 5px;"));
    connect(UpdateNotifyPanel, &QPushButton::clicked, this, &TMainFrm::UpdateNotifyPanelClick);
    // While hidden, the notice takes no room in the layout and the splitter fills the whole area.
    UpdateNotifyPanel->hide();
    topLayout->addWidget(UpdateNotifyPanel);
    Splitter1Area = Named(new QSplitter(Qt::Horizontal, top), "Splitter1Area");
    Splitter1Area->addWidget(BuildObjectPanel());
    Splitter1Area->addWidget(BuildPages());
    // Extra width goes to the pages at index 1, while the object panel at index 0 keeps its own.
    Splitter1Area->setStretchFactor(1, 1);
    // Handle 1 lies between the first and second widget, so it can be fetched only after both were
    // added. Handle 0 exists too, but Qt keeps it hidden.
    Splitter1 = Splitter1Area->handle(1);
    topLayout->addWidget(Splitter1Area, 1);

    MessagesArea = Named(new QSplitter(Qt::Vertical, this), "MessagesArea");
    MessagesArea->addWidget(top);
    MSGPanel = Named(new QWidget(MessagesArea), "MSGPanel");
    Column(MSGPanel);
    MessagesArea->addWidget(MSGPanel);
    MessagesArea->setStretchFactor(0, 1);
    // Keeps either part from being dragged down to nothing.
    MessagesArea->setChildrenCollapsible(false);
    Splitter2 = MessagesArea->handle(1);
    setCentralWidget(MessagesArea);

    BuildStatusBar();
    // Needs the toolbar, the popup menu and the objects tree, so it has to follow the steps above.
    // Running it before CreateLocalMapsAction also puts the map file command and its separator
    // ahead of the local layers entry.
    CreateMapActions();
    CreateLocalMapsAction();
    // Never shown by this code: it serves as the list of type names, which Retranslate refills and
    // ActionSearchExecute copies into the search form.
    TypeBox = Named(new QComboBox(this), "TypeBox");
    TypeBox->hide();
    resize(1100, 720);
}

// The order of the calls is the order on screen. Titles stay empty until Retranslate.
void TMainFrm::BuildMenus() {
    N8 = Named(menuBar()->addMenu(QString()), "N8");
    ActionShowOptions = Named(N8->addAction(QString()), "ActionShowOptions");
    UpdateItem = Named(N8->addAction(QString()), "UpdateItem");
    connect(UpdateItem, &QAction::triggered, this, &TMainFrm::UpdateItemExecute);
    N8->addSeparator();
    ActionExit = Named(N8->addAction(QString()), "ActionExit");
    MapMenuN42 = Named(menuBar()->addMenu(QString()), "MapMenuN42");
    Groups1 = Named(menuBar()->addMenu(QString()), "Groups1");
    ActionAddGroup = Named(Groups1->addAction(QString()), "ActionAddGroup");
    ActionAddObject = Named(Groups1->addAction(QString()), "ActionAddObject");
    ActionEditGroup = Named(Groups1->addAction(QString()), "ActionEditGroup");
    ActionDeleteGroup = Named(Groups1->addAction(QString()), "ActionDeleteGroup");
    Groups1->addSeparator();
    N15 = Named(Groups1->addAction(QString()), "N15");
    ViewItem = Named(menuBar()->addMenu(QString()), "ViewItem");
    ActionHold = Named(ViewItem->addAction(QString()), "ActionHold");
    // The check mark itself is the stored state: the heartbeat host reads isChecked() whenever it
    // is asked about holding the view.
    ActionHold->setCheckable(true);
    ActionViewMessagesWin = Named(ViewItem->addAction(QString()), "ActionViewMessagesWin");
    ActionViewMessagesWin->setCheckable(true);
    ActionViewAddInfo = Named(ViewItem->addAction(QString()), "ActionViewAddInfo");
    ActionViewAddInfo->setCheckable(true);
    ViewItem->addSeparator();
    Reports1 = Named(menuBar()->addMenu(QString()), "Reports1");
    Additional1 = Named(menuBar()->addMenu(QString()), "Additional1");
    Updating1 = Named(Additional1->addAction(QString()), "Updating1");
    // Shares its slot with UpdateItem, so both menu entries start the same command.
    connect(Updating1, &QAction::triggered, this, &TMainFrm::UpdateItemExecute);
    ActionShowZonesList = Named(Additional1->addAction(QString()), "ActionShowZonesList");
    connect(ActionShowZonesList, &QAction::triggered, this, &TMainFrm::ActionShowZonesListExecute);
    ActionShowMessages = Named(Additional1->addAction(QString()), "ActionShowMessages");
    ActionShowMessages->setEnabled(false); // until the messages form exists
    connect(ActionShowMessages, &QAction::triggered, this, &TMainFrm::ActionShowMessagesExecute);
    LanguageMenu = Named(menuBar()->addMenu(QString()), "LanguageMenu");
    N2 = Named(LanguageMenu->addAction(QString()), "N2");
    N3 = Named(LanguageMenu->addAction(QString()), "N3");

    // Belongs to no menu in the menu bar. CreateMapActions later inserts one more action ahead of
    // Add1.
    ListPopupMenu = Named(new QMenu(this), "ListPopupMenu");
    Add1 = Named(ListPopupMenu->addAction(QString()), "Add1");
    MoveMenu = Named(ListPopupMenu->addAction(QString()), "MoveMenu");
    ControloftheobjectMenu = Named(ListPopupMenu->addAction(QString()), "ControloftheobjectMenu");
    N5 = Named(ListPopupMenu->addSeparator(), "N5");
    ReportsItem = Named(ListPopupMenu->addMenu(QString()), "ReportsItem");
}

QWidget *TMainFrm::BuildObjectPanel() {
    Panel4 = Named(new QWidget(this), "Panel4");
    QVBoxLayout *layout = Column(Panel4);
    auto *split = Named(new QSplitter(Qt::Vertical, Panel4), "Splitter3");
    layout->addWidget(split);

    MobilePanel = Named(new QWidget(split), "MobilePanel");
    QVBoxLayout *mobile = Column(MobilePanel);
    sPanel3 = Named(new QLabel(MobilePanel), "sPanel3");
    sPanel3->setFont(Bold(sPanel3->font()));
    mobile->addWidget(sPanel3);
    auto *treeSplit = new QSplitter(Qt::Vertical, MobilePanel);
    ObjectsTree = Named(new QTreeWidget(treeSplit), "ObjectsTree");
    ObjectsTree->setColumnCount(4);
    // With this policy the tree only emits customContextMenuRequested and leaves showing a menu to
    // whoever handles the signal.
    ObjectsTree->setContextMenuPolicy(Qt::CustomContextMenu);
    sHeaderControl1 = ObjectsTree->header();
    sHeaderControl1->setObjectName(QStringLiteral("sHeaderControl1"));
    // Stretching would override the width given to the last column below.
    sHeaderControl1->setStretchLastSection(false);
    // Sections 1 to 3 exist only because setColumnCount(4) ran before. The widths are read once,
    // so interface_ has to hold them by the time the layout is built.
    for (int i = 0; i < 4; ++i)
        sHeaderControl1->resizeSection(i, interface_.HeadWidths[i]);
    StateList = Named(new QTableWidget(0, 2, treeSplit), "StateList");
    treeSplit->addWidget(ObjectsTree);
    treeSplit->addWidget(StateList);
    treeSplit->setStretchFactor(0, 1);
    mobile->addWidget(treeSplit, 1);
    // Both panels are children of the table but belong to no layout, so they lie over it instead
    // of taking room from it. The heartbeat host counts the two down together.
    ShowPanel = Named(new TTimedPanel(StateList), "ShowPanel");
    DrvPanel = Named(new TTimedPanel(StateList), "DrvPanel");
    ShowPanel->hide();
    DrvPanel->hide();

    TripsPanel = Named(new QWidget(split), "TripsPanel");
    QVBoxLayout *trips = Column(TripsPanel);
    sPanel2 = Named(new QLabel(TripsPanel), "sPanel2");
    sPanel2->setFont(Bold(sPanel2->font()));
    trips->addWidget(sPanel2);
    PathsList = Named(new TPathsList(nullptr, TripsPanel), "PathsList");
    // A second pointer to a view reached through PathsList, so it must not be used once PathsList
    // is gone.
    RequestListView = PathsList->RequestListView;
    trips->addWidget(PathsList, 1);
    split->addWidget(MobilePanel);
    split->addWidget(TripsPanel);
    split->setStretchFactor(0, 1);
    return Panel4;
}

QWidget *TMainFrm::BuildPages() {
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    MapTab = Named(new QWidget(PageControl1), "MapTab");
    Column(MapTab);
    VelocityTab = Named(new QWidget(PageControl1), "VelocityTab");
    QVBoxLayout *charts = Column(VelocityTab);
    Panel3 = Named(new QLabel(VelocityTab), "Panel3");
    Panel3->setAlignment(Qt::AlignCenter);
    Panel3->setFont(Bold(Panel3->font(), 2));
    // palette() hands out a constant reference that is copied here, so the red text takes effect
    // only through setPalette.
    QPalette red = Panel3->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Panel3->setPalette(red);
    charts->addWidget(Panel3, 1);
    // The summary lies along the panel's foot, under the charts.
    InfoBox = Named(new QListWidget(Panel3), "InfoBox");
    // The order fixes the page numbers, map 0 and charts 1, which Retranslate and
    // ActionPrintReportExecute use as bare numbers.
    PageControl1->addTab(MapTab, QString());
    PageControl1->addTab(VelocityTab, QString());
    return PageControl1;
}

void TMainFrm::BuildStatusBar() {
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    StatusPanel0 = Named(new QLabel(bar), "StatusPanel0");
    StatusPanel1 = Named(new QLabel(bar), "StatusPanel1");
    // Widgets added this way stand on the left and are covered by temporary messages. The
    // permanent ones below stand on the right and stay visible.
    bar->addWidget(StatusPanel0);
    bar->addWidget(StatusPanel1);
    Shape1 = Named(new QLabel(bar), "Shape1");
    Shape1->setFixedSize(12, 12);
    Shape1->setStyleSheet(QStringLiteral("background: #00ff00; border-radius: 6px;"));
    // Starts hidden. StartServerLink hands this label to the server link, so the status bar must
    // be built before that.
    Shape1->hide();
    bar->addPermanentWidget(Shape1);
    ConnLabel = Named(new QLabel(bar), "ConnLabel");
    ConnLabel->setFont(Bold(ConnLabel->font()));
    // Red and lime read best on a dark ground.
    ConnLabel->setAutoFillBackground(true);
    ConnLabel->setContentsMargins(8, 1, 8, 1);
    QPalette dark = ConnLabel->palette();
    // The Window colour shows only because auto-fill is on; a label otherwise lets its parent's
    // background through.
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    ConnLabel->setPalette(dark);
    bar->addPermanentWidget(ConnLabel);
}

void TMainFrm::Retranslate() {
    setWindowTitle(tr("Manager workstation"));
    N8->setTitle(tr("File"));
    MapMenuN42->setTitle(tr("Map"));
    Groups1->setTitle(tr("Objects"));
    ViewItem->setTitle(tr("View"));
    Reports1->setTitle(tr("Reports"));
    Additional1->setTitle(tr("Additional"));
    LanguageMenu->setTitle(tr("Language"));
    N2->setText(tr("Russian"));
    N3->setText(tr("English"));
    ActionShowOptions->setText(tr("Options"));
    ActionExit->setText(tr("Exit"));
    ActionHold->setText(tr("Hold in view"));
    ActionViewMessagesWin->setText(tr("Messages window"));
    ActionViewAddInfo->setText(tr("Status information"));
    ActionAddGroup->setText(tr("Add group"));
    ActionAddObject->setText(tr("Add object"));
    ActionEditGroup->setText(tr("Edit group"));
    ActionDeleteGroup->setText(tr("Delete group"));
    N15->setText(tr("Refresh"));
    Updating1->setText(tr("Updating"));
    ActionShowZonesList->setText(tr("Show zones list"));
    UpdateItem->setText(tr("Upgrade"));
    ActionShowMessages->setText(tr("Messages"));
    Add1->setText(tr("To add"));
    MoveMenu->setText(tr("Move to group..."));
    ControloftheobjectMenu->setText(tr("Control of the object"));
    ReportsItem->setTitle(tr("Reports"));
    RetranslateMapActions();
    RetranslateLocalMaps();
    RetranslatePlayback();
    RetranslateGoogleEarth();
    ToolButton39->setText(tr("Reports"));
    ShowInButton->setText(tr("Show in"));
    UpdateNotifyPanel->setText(tr("Есть обновление программы, для обновления нажмите кнопку"));
    sPanel3->setText(tr("Mobile objects"));
    sPanel2->setText(tr("Trips"));
    StateList->setHorizontalHeaderLabels({tr("Parameter"), tr("Value")});
    PageControl1->setTabText(0, tr("Map"));
    PageControl1->setTabText(1, tr("Charts"));
    // Splitting at the bars gives labels and bare patterns in turn, and the filter keeps the parts
    // with a "(". "Google Earth kml files (*.kml)" stays and "*.kml" goes, which leaves five name
    // filters. A translation must therefore keep the brackets in its labels.
    SaveDialog1Filters =
        tr("'Polish map' files (*.mp)|*.mp|Interbase script files "
           "(*.sql)|*.sql|Google Earth kml files (*.kml)|*.kml|GPS eXchange Format (*.gpx)|*.gpx|Simulator "
           "files (*.dat)|*.dat")
            .split(u'|')
            .filter(QStringLiteral("("));
    PathsList->SaveDialog1->setNameFilters(SaveDialog1Filters);
    // clear() loses the selection, so the index is saved and put back. On the first run it is -1,
    // and restoring it undoes the automatic choice of the first item added.
    const int type = TypeBox->currentIndex();
    TypeBox->clear();
    // The type number goes along as item data, so it does not depend on the language of the text.
    for (int i = 0; i < ObjectTypes::Count; ++i)
        TypeBox->addItem(ObjectTypes::ObjectTypeName(i), i);
    TypeBox->setCurrentIndex(type);
    RetranslateSmallCommands();
    ReportsMenu::Retranslate(ReportMenus());
    ShowSession();
}
