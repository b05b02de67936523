/*
 * Builds the dispatcher's main window and starts the program behind it. The constructor makes the
 * widgets first, then StartSession loads the settings and opens the data module, and StartWindows
 * makes the map and what depends on it; a failure in either stage is reported and ends the
 * construction early. FormCreate is a later step that loads the lists and connects the remaining
 * actions, so it needs both stages done. The saved panel state travels through interface_, the
 * options through optionsModel_, and the session through dm_.
 */
#include "workstation/mainwindow/DispMainForm.h"

#include "platform/db/DbConnection.h"
#include "platform/db/ServiceSettings.h"
#include "platform/folders/DataFolders.h"
#include "platform/http/SwinHttp.h"
#include "platform/i18n/Translation.h"
#include "platform/settingsfile/ConnectionText.h"
#include "platform/theme/Theme.h"
#include "workstation/core/DispDM.h"
#include "workstation/core/FuelHelpers.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/NameAsFileName.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/Registration.h"
#include "workstation/core/RouteLoader.h"
#include "workstation/core/Splash.h"
#include "workstation/core/WorkstationErrors.h"
#include "workstation/map/addresses/AddressSearch.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/map/addresses/ReverseGeocoder.h"
#include "workstation/mainwindow/Heartbeat.h"
#include "workstation/mainwindow/messages/MessageCache.h"
#include "workstation/mainwindow/messages/MessageForm.h"
#include "workstation/mainwindow/eventlog/MessageWindow.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"
#include "workstation/mainwindow/options/OptionsFrm.h"
#include "workstation/mainwindow/options/OptionsModel.h"
#include "workstation/mainwindow/options/OptionsSequence.h"
#include "workstation/mainwindow/options/ProxySetup.h"
#include "workstation/mainwindow/options/ServerAddress.h"
#include "workstation/mainwindow/link/ServerLink.h"
#include "workstation/mainwindow/StartFolders.h"
#include "workstation/mainwindow/TrackProgress.h"
#include "workstation/mainwindow/ModalWindowsOnTop.h"
#include "workstation/mainwindow/WindowTitles.h"
#include "workstation/mainwindow/WorkstationId.h"
#include "workstation/paths/PathsList.h"
#include "workstation/paths/Simulator.h"
#include "workstation/reports/framework/ReportViewer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTableView>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int ToolButtonWidth = 36;
// The agent the command gateway has always been asked with.
const QString BrowserAgent = QStringLiteral("Mozilla/5.0 (Windows NT 5.1; rv:43.0) Gecko/20100101 Firefox/43.0");

// An EAbort gives an empty text here, which FailStart takes as nothing to show. The text of other
// exceptions is read as UTF-8.
QString ErrorText(const std::exception &error) {
    if (const auto *workstation = dynamic_cast<const EWorkstationError *>(&error))
        return workstation->Message();
    return QString::fromUtf8(error.what());
}

} // namespace

TMainFrm::TMainFrm(TMainFrmServices services, QWidget *parent)
    : QMainWindow(parent), services_(std::move(services)), messenger_(*services_.Messenger),
      theme_(std::make_unique<TThemeManager>()) {
    MainFrm = this;
    SplForm = nullptr;
    BuildLayout();
    CreateObjectTree();
    CreateSmallCommands();
    CreateCommands();
    CreateStateList();
    CreateTimers();
    // The map window is passed as a function because it does not exist yet: StartWindows makes it
    // later, and the function returns the pointer as it is at the time of the call.
    trackProgress_ = std::make_unique<TTrackProgress>(*PathsList, *Panel3, [this] { return MapWindow; }, messenger_);
    CreateCharts();

    try {
        // The two stages have separate handlers because they report differently: this one may end
        // silently, while a failure in StartWindows is followed by the notice that the application
        // will close.
        StartSession();
    } catch (const std::exception &error) {
        FailStart(ErrorText(error));
        return;
    }
    try {
        StartWindows();
    } catch (const std::exception &error) {
        FailWindows(ErrorText(error));
        return;
    }
    // Reached only when both stages have finished, as each handler returns before it.
    started_ = true;
}

TMainFrm::~TMainFrm() {
    FormDestroy();
    delete MessageForm; // before the cache it walks
    MessageForm = nullptr;
    // Cleared only if it still points to this form, so a main form made since then keeps its
    // place.
    if (MainFrm == this)
        MainFrm = nullptr;
}

void TMainFrm::StartSession() {
    setWindowTitle(tr("Manager workstation"));
    Titles = new TWindowTitles([] { return tr("Manager workstation"); }, this);
    new TModalWindowsOnTop(this);
    WorkstationValue = WorkstationId();
    const DataFolders folders = FindDataFolders();
    UserFolder = folders.user;
    CommonFolder = folders.common;
    StartFolders::CreateUserFolders(UserFolder);

    LoadInterfaceSettings(interface_);
    ApplyInterfaceSettings();
    Translation::SetLanguage(Language());
    Retranslate();

    theme_->SetSkinsFolder(ProgramFolder() + QStringLiteral("/Skins"));
    // The options window below is built on this model and on theme_, so both have to exist before
    // it.
    optionsModel_ = std::make_unique<TOptionsModel>(TOptionDeployment::Load(ProgramFolder(), CommonFolder),
                                                    *services_.Ports, *services_.OptionsKeyring, messenger_);
    Options = new TOptions(*optionsModel_, *theme_, this);
    // Both callbacks are set before FormCreate and LoadSettings, so they are in place if either of
    // these calls them.
    Options->OnApplySkin = [this] { ApplySkinClick(); };
    Options->OnStartUpdate = [this] { UpdateItemExecute(); };
    StartFolders::CreateAddressCache(CommonFolder);
    Options->FormCreate();
    Options->LoadSettings();

    CreateDataModule();
    // The factor is stored in the data module's lists, so it can be passed on only after
    // CreateDataModule; without dm_ the setter does nothing.
    SetFuelSensitivity(optionsModel_->FuelSensitivity());
    // Working offline is a valid session, not a failure. Otherwise a base that is not connected
    // stops the start with EAbort, whose empty text makes FailStart close the login form without a
    // message.
    if (dm_->Offline)
        ShowOfflineSession();
    else if (!dm_->HesperBase->Connected())
        throw EAbort();
    CreateMessageForm();
    // Has to follow ShowOfflineSession, which replaces the rights with Monitoring alone; applied
    // earlier, the elements would follow the rights from before that change.
    ApplyRights(RightsTable(), dm_->Rights);
    GatewayUrl = ServerAddress::GatewayUrl(ServerParameter(), optionsModel_->GatewayPort());
    CreateHttpClient();
    BuildReportsMenu();
}

void TMainFrm::CreateHttpClient() {
    HttpClient = new TSwinHttp(this);
    HttpClient->Silent = false;
    HttpClient->InThread = true;
    // The network layer asks for compressed answers and decodes them itself.
    HttpClient->RequestHeaders = {QStringLiteral("Accept-Language: ru-ru,ru;q=0.8,en-us;q=0.5,en;q=0.3"),
                                  QStringLiteral("Accept-Charset: windows-1251,utf-8;q=0.7,*;q=0.7"),
                                  QStringLiteral("User-Agent: ") + BrowserAgent};
    HttpClient->Agent = BrowserAgent;
    // At this stage of the start the map window is not made yet, so only this client gets the
    // proxy. The tiles get theirs when StartWindows sets up the map's clients.
    SetupHttpProxy(*HttpClient);
}

void TMainFrm::CreateDataModule() {
    dm_ = services_.NewDataModule(services_.SettingsPath, UserFolder);
    DM = dm_;
    // Connected before DataModuleCreate, so a change of the link during the opening already
    // reaches the label.
    connect(dm_, &TDM::LinkStateChanged, this, &TMainFrm::ShowLinkState);
    if (!dm_->DataModuleCreate())
        throw EAbort();
    ShowSession();
    // ShowSession has just repeated the state last shown; this replaces it with the module's own.
    ShowLinkState(dm_->LinkLost());
    // In an offline session ShowOfflineSession starts this timer instead.
    if (!dm_->Offline)
        Timer3->start();
}

void TMainFrm::ShowOfflineSession() {
    // An assignment, not a mask: whatever other rights the module held are dropped for the offline
    // session.
    dm_->Rights = DispatcherRights::Monitoring;
    TripsPanel->hide();
    Timer3->start();
    N15->setEnabled(false);
    Updating1->setEnabled(false);
    ShowSession();
}

void TMainFrm::ShowSession() {
    if (!dm_)
        return;
    if (dm_->Offline) {
        StatusPanel0->setText(tr(" Manager:") + u' ' + tr("Navigator"));
        StatusPanel1->setText(tr("Offline mode"));
    } else {
        StatusPanel0->setText(tr(" Manager:") + u' ' + dm_->DispatcherName);
        StatusPanel1->setText(tr(" Group:") + u' ' + dm_->GroupName);
        // StartWindows later reads this text to name the dispatcher's zone folder and picture
        // file, so the session must be shown before the windows are started.
        DispatcherName->setText(dm_->DispatcherName);
    }
    // Repeats the last known state, because the label's text and colour also depend on the offline
    // flag.
    ShowLinkState(linkLostShown_);
}

// The order matters: the map window comes first because the lists, the menus, the proxies and the
// map tab all refer to it. An exception on the way leaves the later parts unmade and goes to
// FailWindows.
void TMainFrm::StartWindows() {
    MapWindow = services_.NewMapWindow(this, MapMenuN42);
    MapWindow->SetObjectsLayerVisible(true);
    MapWindow->SetTracksLayerVisible(true);
    MapWindow->EventLabelZoom = optionsModel_->IconZoom();
    MapWindow->EventTextZoom = optionsModel_->LabelZoom();
    MapWindow->AddressFormat = optionsModel_->GetAddrFormat();
    // The lists keep a pointer into the map window, not a copy, so it holds only as long as that
    // window lives.
    dm_->Lists->Objects = &MapWindow->Objects;
    BindMapWindow();
    MapWindow->UseHeight = optionsModel_->Values().UseHeight;
    MapWindow->HatchZones = optionsModel_->Values().ToFillZonesCP;
    MapWindow->Messenger = &messenger_;
    MapWindow->ServiceKeys = {optionsModel_->Values().BingMapsAPIkey, optionsModel_->Values().HereMapsApiID,
                              optionsModel_->Values().HereMapsApiCode};
    ShowNotMovingState = optionsModel_->Values().ShowNotMoveState;

    ZonesFolder = StartFolders::CreateDispatcherZones(UserFolder, DispatcherName->text());
    LoadDispatcherZones();
    MapWindow->SetCarImagesFile(UserFolder + QStringLiteral("/CarImages/") + NameAsFileName(DispatcherName->text()) +
                                QStringLiteral(".img"));
    MapWindow->TownEdit->setText(optionsModel_->Values().TownText);
    AdvanceGauge();
    MapWindow->InitMap(2);
    MapWindow->LoadViewOptions();
    MapWindow->BuildMapsMenu(MapMenuN42, 0);
    MapWindow->DumpTileProviders(Language());
    // The map's clients exist only now. Each call also passes the proxy to the tiles, since
    // MapWindow is set.
    SetupHttpProxy(*MapWindow->AsyncClient);
    SetupHttpProxy(*MapWindow->SyncClient);
    // An address that arrives is shown when its object is still the one on show.
    connect(MapWindow->ReverseGeocoder, &TReverseGeocoder::Arrived, this, [this] { RefreshSelectedState(); });
    AdvanceGauge();
    MapTab->layout()->addWidget(MapWindow);
    MapWindow->ActionSelect->setVisible(false);
    StartAddressSearch();
    CreatePathsList();

    StartServerLink();
    CreateSimForm();
    CreateGoogleEarth();
    CreateMessageWindow();
    BindMapActions();
    ShowMessagesPanel(ShowMessagesWindow());
    SoundFiles = SoundFilesFor(CommonFolder);
    BeepPatterns = DefaultBeepPatterns();
    StartRouteLoader();
    AdvanceGauge();
    // Started last, when the windows and loaders made above are in place.
    Timer2->start();
}

void TMainFrm::BindMapWindow() {
    // Each pair joins a member of this form with an action of the map. The loop stores the action
    // in the member and adds the same action to the menu, so the menu and the map share one
    // enabled and checked state.
    const std::pair<QAction **, QAction *> view[] = {{&Showmovetail1, MapWindow->ActionShowTail},
                                                      {&ShowZonesItem, MapWindow->ActionShowZones},
                                                      {&ShowVectorItem, MapWindow->ActionShowVector},
                                                      {&ShowIcons, MapWindow->ActionShowIcons}};
    for (const auto &[item, action] : view)
        ViewItem->addAction(*item = action);
    ViewItem->addAction(MapWindow->ActionShowCPoints);
    // Runs each time the menu is about to open, so the zone items are brought up to date before
    // they are seen.
    connect(ViewItem, &QMenu::aboutToShow, MapWindow, &TIMapShowForm::UpdateZoneActions);
    const std::pair<QAction **, QAction *> map[] = {
        {&MenuCache, MapWindow->ActionMapSourceCache},
        {&MenuInternet, MapWindow->ActionMapSourceInternet},
        {&MenuBoth, MapWindow->ActionMapSourceBoth},
        {&MenuActionInertiaOnPanning, MapWindow->ActionInertiaOnPanning},
        {&MenuAnimationOnZoom, MapWindow->ActionZoomAnimation},
        {&MenuActionShowZoomBar, MapWindow->ActionShowZoomBar},
        {&MenuActionShowZoomScale, MapWindow->ActionScalebarVisible},
        {&StartLoggingItem, MapWindow->ActionStartHTTPLog},
        {&StopLoggingItem, MapWindow->ActionStopHTTPLog}};
    for (const auto &[item, action] : map)
        MapMenuN42->addAction(*item = action);
    ActionEditMapsList = MapMenuN42->addAction(QString());
    ActionEditMapsList->setObjectName(QStringLiteral("ActionEditMapsList"));
    RetranslateMapActions();
    connect(ActionEditMapsList, &QAction::triggered, this, &TMainFrm::ActionEditMapsListExecute);
}

void TMainFrm::ActionEditMapsListExecute() {
    MapWindow->ActionEditMapListExecute();
    // The list may have changed in the editor, so the menu is built again with the same arguments
    // as at the start.
    MapWindow->BuildMapsMenu(MapMenuN42, 0);
}

void TMainFrm::StartRouteLoader() {
    // A depth below 1 day means no background loading: 0 returns here, 1 starts the loader.
    // Offline there is no database to load from.
    const int days = optionsModel_->Values().LoadDepth;
    if (days < 1 || dm_->Offline)
        return;
    const TTrackSource source{dm_->HesperBase->DatabaseName(), ServiceSettings::Load(services_.SettingsPath).Workstation(),
                              UserFolder + QStringLiteral("/RoutesCash6")};
    RouteLoader = new TRouteLoader(source, days);
    // Set before Start, so the loader can ask for the object identifiers from its first round.
    RouteLoader->OnFillObjects = [this](QStringList &ids) { CollectObjectIds(ids); };
    RouteLoader->Start();
}

void TMainFrm::FailStart(const QString &message) {
    // The login form goes first, so it is not left on the screen while the message waits for an
    // answer.
    CloseLoginForm();
    if (!message.isEmpty())
        messenger_.ShowMessage(message);
}

void TMainFrm::FailWindows(const QString &message) {
    CloseLoginForm();
    QApplication::beep();
    messenger_.ShowMessage(u'\n' + message);
    messenger_.ShowMessage(tr("It was not possible to make initialization! Application will be closed..."));
}

// Runs after the constructor has succeeded: it uses dm_, Options and the object tree without
// checking them. The groups are loaded and the signals connected before the lists, so that objects
// arriving from LoadListsAtStart find the tree ready for them.
void TMainFrm::FormCreate() {
    FuelDeltaSmoothing = true;
    ObjectTreeOps->LoadGroups(GroupsFilePath(), tr("My cars"));
    connect(dm_, &TDM::ObjectsLoaded, this, &TMainFrm::RebuildObjectTree);
    // Queued, so it runs from the event loop after the code that emitted the signal has returned,
    // not in the middle of the loading.
    connect(dm_, &TDM::ObjectsLoaded, this, &TMainFrm::ActionUpdateLocalListUpdate, Qt::QueuedConnection);
    AdvanceGauge();
    AdvanceGauge();
    SetupNavigator();
    if (!dm_->Offline) {
        TOptionValues &values = optionsModel_->Values();
        // The counters kept from the last run go in, and those returned are stored for the next
        // one.
        const TChangeCounters kept =
            dm_->LoadListsAtStart(values.ObjList == 1, {values.REACT_CH_ID, values.OBJ_CH_ID});
        optionsModel_->StoreChangeCounters(kept.React, kept.Obj);
    }
    AdvanceGauge();
    CloseLoginForm();
    Retranslate();
    if (optionsModel_->Values().CheckUpdates && dm_->VersionAge > 0)
        UpdateNotifyPanel->show();
    for (QToolButton *button : {ToolButton36, ToolButton39, ShowInButton})
        button->setMinimumWidth(ToolButtonWidth);
    Options->ApplySkin(Options->SkinSelector->currentIndex());
    if (MessageFrm) {
        MessageFrm->RefreshAllView();
        MessageFrm->ListGrid->scrollToBottom();
    }
    LastReceptionTime = Now();
    using namespace DispatcherRights;
    // A dispatcher with Reports but without Monitoring starts in the report window, as the main
    // panels in RightsTable are tied to Monitoring. With both rights, or with neither, nothing is
    // opened here.
    if (!(dm_->Rights & Monitoring) && (dm_->Rights & Reports))
        ShowReportWindow(-1);

    connect(ActionShowOptions, &QAction::triggered, this, [this] { ActionShowOptionsExecute(*Options, *this); });
    connect(ActionExit, &QAction::triggered, this, &QWidget::close);
    connect(ActionViewMessagesWin, &QAction::triggered, this, [this] {
        // The stored choice is flipped first; ShowMessagesPanel then sets both the panel and the
        // action's check mark.
        interface_.ViewMessagesWin = !interface_.ViewMessagesWin;
        ShowMessagesPanel(ShowMessagesWindow());
    });
    connect(N2, &QAction::triggered, this, [this] { SwitchLanguage(QStringLiteral("ru"), interface_, *this); });
    connect(N3, &QAction::triggered, this, [this] { SwitchLanguage(QStringLiteral("en"), interface_, *this); });
}

void TMainFrm::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    FormShow();
}

void TMainFrm::FormShow() {
    // The window can be shown many times, but an active timer is left alone. If it was stopped,
    // the unique connection keeps the slot from being called twice per tick. After a failed start
    // there may be no map window.
    if (MapWindow && !MapWindow->Timer1->isActive()) {
        connect(MapWindow->Timer1, &QTimer::timeout, MapWindow, &TIMapShowForm::Timer1Timer, Qt::UniqueConnection);
        MapWindow->Timer1->start();
    }
}

void TMainFrm::AdvanceGauge() {
    if (SplForm)
        SplForm->AdvanceProgress();
}

// The pointer is cleared after the deletion, so a second call, and any later AdvanceGauge, does
// nothing.
void TMainFrm::CloseLoginForm() {
    if (!SplForm)
        return;
    SplForm->close();
    delete SplForm;
    SplForm = nullptr;
}

void TMainFrm::ShowLinkState(bool lost) {
    // Remembered so that ShowSession can draw the label again without asking the data module.
    linkLostShown_ = lost;
    QPalette palette = ConnLabel->palette();
    QColor colour = lost ? QColor(Qt::red) : QColor(0x00, 0xff, 0x00); // lime
    const bool offline = dm_ && dm_->Offline;
    // Offline takes precedence over both link colours, as no connection is expected then.
    if (offline)
        colour = Qt::gray;
    palette.setColor(QPalette::WindowText, colour);
    ConnLabel->setPalette(palette);
    ConnLabel->setText(offline ? tr("Offline") : tr("Database"));
    if (offline)
        ConnLabel->setToolTip(tr("Offline: no database is opened."));
    else
        ConnLabel->setToolTip(lost ? tr("Connection with base is absent!") : tr("Connection to base is OK!"));
}

TRightsTable TMainFrm::RightsTable() const {
    using namespace DispatcherRights;
    TRightsTable table;
    // The list's type is written out because the elements are of different classes, from which a
    // braced list alone could not deduce a common type.
    for (QObject *element : std::initializer_list<QObject *>{PageControl1, Panel4, Splitter1, Groups1, ViewItem,
                                                             MapMenuN42, Additional1})
        table.emplace_back(Monitoring, element);
    for (QObject *element : std::initializer_list<QObject *>{ToolButton36, ActionAddGroup, ActionAddObject,
                                                             ActionEditGroup, ActionDeleteGroup, Add1, MoveMenu})
        table.emplace_back(Editing, element);
    table.emplace_back(Commands, ControloftheobjectMenu);
    for (QObject *element : std::initializer_list<QObject *>{ToolButton39, ReportsItem, N5})
        table.emplace_back(Reports, element);
    // Reports1 gets one row with both bits, not a row for each right.
    table.emplace_back(Monitoring | Reports, Reports1);
    return table;
}

void TMainFrm::OnTrackProgress(quint32 pathId, const QString &status, const QString &result, float percent,
                               const TTrackBox &box) {
    trackProgress_->OnTrackProgress(pathId, status, result, percent, box);
}

void TMainFrm::OnTrackRefreshProgress(quint32 pathId, const QString &status, const QString &result, float percent,
                                      const TTrackBox &box) {
    trackProgress_->OnTrackRefreshProgress(pathId, status, result, percent, box);
}

void TMainFrm::CollectObjectIds(QStringList &ids) const {
    // The identifiers are written as signed numbers, with the same cast that TTrackHourQuery uses
    // when it binds an object's identifier.
    for (const QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(*ObjectsTree))
        ids << QString::number(static_cast<qint64>(ObjectTreeNodes::NodeId(*node)));
}

void TMainFrm::ShowAsLeft() {
    if (interface_.Maximized)
        showMaximized();
    else
        show();
    // Sized before the layout gave the panels their room, the splitters would
    // share it out in proportion instead.
    ApplyPanelSizes();
}

void TMainFrm::ShowMessagesPanel(bool show) {
    MSGPanel->setVisible(show);
    ActionViewMessagesWin->setChecked(show);
    const int height = show ? MessagesPanelShownHeight(interface_.MessagesPanelH, statusBar()->height())
                            : statusBar()->height();
    // The message panel gets its height and the part above it the rest: in an area 700 high, a
    // height of 150 gives 550 and 150. If the panel is as high as the area or higher, the upper
    // part still gets 1.
    if (show)
        MessagesArea->setSizes({qMax(MessagesArea->height() - height, 1), height});
}

void TMainFrm::ApplyInterfaceSettings() {
    ActionHold->setChecked(interface_.HoldInView);
    // The panels' sizes are pixels of the window they were left in.
    resize(qMax(interface_.Width, 200), qMax(interface_.Height, 150));
    ApplyPanelSizes();
    // Stops at the shorter of the two counts, so columns without a saved width keep the one they
    // have.
    for (int i = 0; i < sHeaderControl1->count() && i < static_cast<int>(interface_.HeadWidths.size()); ++i)
        sHeaderControl1->resizeSection(i, interface_.HeadWidths[i]);
    PageControl1->setCurrentIndex(interface_.SelPage);
}

void TMainFrm::ApplyPanelSizes() {
    // Before the window is shown the splitter has no real width yet, so the form's own width
    // stands in. With 1000 across and a saved panel of 300, the parts are 300 and 700.
    const int across = Splitter1Area->isVisible() ? Splitter1Area->width() : width();
    Splitter1Area->setSizes({interface_.WinPanel, qMax(across - interface_.WinPanel, 1)});
    // Here the saved height belongs to the lower part and the upper one takes the rest, at least
    // 1. If the parent is not a splitter, the cast gives null and the sizes are left alone.
    if (auto *trees = qobject_cast<QSplitter *>(StateList->parentWidget()))
        trees->setSizes({qMax(trees->height() - interface_.ObjectsTreeH, 1), interface_.ObjectsTreeH});
    if (auto *panels = qobject_cast<QSplitter *>(TripsPanel->parentWidget()))
        panels->setSizes({qMax(panels->height() - interface_.TripsPanelH, 1), interface_.TripsPanelH});
}

TInterfaceSettings TMainFrm::PanelSettings() const {
    // Starts from a copy, so settings that no widget is asked for here, such as ViewMessagesWin,
    // keep their values.
    TInterfaceSettings settings = interface_;
    settings.HoldInView = ActionHold->isChecked();
    settings.RefreshCash = PathsList->RefreshCash;
    settings.WinPanel = Panel4->width();
    settings.ObjectsTreeH = StateList->height();
    // A hidden panel has no useful height of its own, so the status bar's height is recorded in
    // its place.
    settings.MessagesPanelH = MSGPanel->isVisible() ? MSGPanel->height() : statusBar()->height();
    settings.TripsPanelH = TripsPanel->height();
    settings.SelPage = PageControl1->currentIndex();
    settings.Maximized = isMaximized();
    // For a maximized window this is the size it returns to, not the size of the screen. The
    // current size serves only when Qt has no valid normal geometry.
    settings.Width = normalGeometry().isValid() ? normalGeometry().width() : width();
    settings.Height = normalGeometry().isValid() ? normalGeometry().height() : height();
    settings.HeadWidths.resize(sHeaderControl1->count());
    for (int i = 0; i < sHeaderControl1->count(); ++i)
        settings.HeadWidths[i] = sHeaderControl1->sectionSize(i);
    return settings;
}

QString TMainFrm::DatabaseName() const {
    if (!dm_)
        return {};
    // Offline no connection is named, but the settings' name still says so.
    return dm_->Offline ? QString::fromUtf16(OfflineBaseName) : dm_->HesperBase->DatabaseName();
}

QString TMainFrm::ServerParameter() const { return dm_ ? dm_->HesperBase->Server() : QString(); }

// Selecting the current node again refreshes what depends on it. Item views paint on their
// viewports, so these are updated rather than the views themselves.
void TMainFrm::ApplySkinClick() {
    if (QTreeWidgetItem *node = ObjectsTree->currentItem())
        ObjectTreeOps->ObjectsTreeChange(node);
    ObjectsTree->viewport()->update();
    StateList->viewport()->update();
}

void TMainFrm::SetupHttpProxy(THttpClientRole client, const TProxyOptions &proxy) {
    // Any role other than Command means the map's asynchronous client, so the map window must
    // exist by then.
    ApplyProxy(client == THttpClientRole::Command ? *HttpClient : *MapWindow->AsyncClient, proxy);
}

void TMainFrm::SetupHttpProxy(TSwinHttp &client) { ApplyProxy(client, optionsModel_->Proxy()); }

// Besides the given client, the map's tiles get the same proxy on every call once the map window
// exists, so the two do not drift apart.
void TMainFrm::ApplyProxy(TSwinHttp &client, const TProxyOptions &proxy) {
    client.Proxy = HttpProxyFor(proxy);
    if (MapWindow)
        ApplyTilesProxy(*MapWindow, proxy);
}

void TMainFrm::ApplyMapViewOptions(const TMapViewOptions &options) {
    MapWindow->SetAddressBaseFolder(options.AddressBaseFolder);
    MapWindow->EventLabelZoom = options.IconZoom;
    MapWindow->EventTextZoom = options.LabelZoom;
    MapWindow->HatchZones = options.HatchZones;
    MapWindow->AddressFormat = options.AddressFormat;
    // Saved last, after the new values have been handed to the map.
    MapWindow->SaveViewOptions();
}

void TMainFrm::SetMapUseHeight(bool use) { MapWindow->UseHeight = use; }

void TMainFrm::SetFuelSensitivity(float factor) {
    if (dm_)
        dm_->Lists->FuelSensitivity = factor;
}

void TMainFrm::SetReportAddressFormat(const QString &format) { ReportForm->AddrFormatText = format; }

void TMainFrm::SetTileProviderLanguage(const QString &code) { MapWindow->DumpTileProviders(code); }

void TMainFrm::changeEvent(QEvent *event) {
    // Qt sends this event when a translator is installed or removed. The texts are renewed first
    // and the event then goes on to the base class.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QMainWindow::changeEvent(event);
}
