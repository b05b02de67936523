#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/mainwindow/options/InterfaceSettings.h"
#include "workstation/mainwindow/MainRights.h"
#include "workstation/mainwindow/options/OptionsHost.h"
#include "workstation/mainwindow/eventlog/StartTables.h"
#include "workstation/mainwindow/objecttree/TimedPanel.h"
#include "workstation/mainwindow/link/LiveUpdatesSink.h"

#include <QMainWindow>
#include <QPointer>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QImage;
class QPrinter;
class QCloseEvent;
class QComboBox;
class QHeaderView;
class QLabel;
class QListWidget;
class QMenu;
class QSplitter;
class QPushButton;
class QSplitterHandle;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class TAddressSearch;
class TDM;
struct TReportDataValues;
class THeartbeat;
class THeartbeatHost;
class TMessageCache;
class TMessageForm;
class TIMapShowForm;
class TLiveUpdates;
class TMapShortcuts;
class TWindowTitles;
class TSrchForm;
class TMessenger;
class TModalCloser;
class TNavigator;
class TObjectCommands;
class TObjectTree;
class TOptions;
class TPanelFolding;
class TOptionsModel;
class TPasswordStore;
class TPathsList;
class TPathCharts;
class TChart;
class TTrackParamsFrm;
class TEndOnDisplayLoss;
class TQuitOnSignals;
class TReportForm;
class TRouteLoader;
class TSerialPortSource;
class TServerLink;
class TSwinHttp;
class TThemeManager;
class TTreeColumns;
class TZonesListForm;
class TLocalMapEdit;
class TTrackProgress;
class QTreeWidgetItem;
struct TDriverInfo;
struct TGeocoderSettings;
struct TSMovePoint;
struct TSensorInfo;
struct TStateSources;
struct TTrackBox;

// What the main window is given for its start, so that tests can play the
// login and the windows it creates.
struct TMainFrmServices {
    QString SettingsPath;
    TMessenger *Messenger = nullptr;
    TPasswordStore *LoginPasswords = nullptr; // the login form's keyring
    TPasswordStore *OptionsKeyring = nullptr; // the options' secrets
    TSerialPortSource *Ports = nullptr;
    // Makes the data module for the settings file and the user folder.
    std::function<TDM *(const QString &settingsPath, const QString &userFolder)> NewDataModule;
    // Makes the map window in the main window for its "Map" menu.
    std::function<TIMapShowForm *(QWidget *owner, QMenu *mapMenu)> NewMapWindow;
};

// Where the live link's effects go that other windows show: the event log,
// its sounds and the driver photo panel.
struct TLiveEffects {
    std::function<void(const TEventLogRec &)> AddEvent;
    std::function<void()> PlayEventSound;
    std::function<void(TSMovePoint &)> ShowDriverPhoto;
};

// The dispatcher's main window. Its constructor builds the running
// workstation in a fixed order (folders, layout and language, options, data
// module with the login, rights, map window, playback form, sound tables,
// cache pre-loader); Started() tells whether it got through. FormCreate then
// loads the lists and closes the login form.
class TMainFrm : public QMainWindow, public TOptionsHost, public TLanguageHost, public TLiveUpdatesSink {
    Q_OBJECT

public:
    explicit TMainFrm(TMainFrmServices services, QWidget *parent = nullptr);
    ~TMainFrm() override;

    // False when the start ended early: the reason has been shown (a
    // cancelled login shows none), and the window must not be used.
    bool Started() const { return started_; }
    // Shows the window maximised when it was left so, else at its last size.
    void ShowAsLeft();
    void FormCreate();

    QString UserFolder;
    QString CommonFolder;
    // The language and the messages panel's switch as they are now: the
    // layout values hold them, so that a confirmed close keeps what the
    // dispatcher chose during the run.
    const QString &Language() const { return interface_.Language; }
    bool ShowMessagesWindow() const { return interface_.ViewMessagesWin; }
    quint32 WorkstationValue = 0;
    bool IsWindowsNT = true;
    QUrl GatewayUrl;
    TSwinHttp *HttpClient = nullptr; // the commands' client
    TIMapShowForm *MapWindow = nullptr;
    TReportForm *ReportForm = nullptr;
    // The zones list window, while it exists; the map window's zones are
    // written to its folder's default list when it closes.
    QPointer<TZonesListForm> ZonesForm;
    QString ZonesFolder; // <user folder>/Zones/<dispatcher>
    TEventSoundTable SoundFiles;
    TEventSoundTable BeepPatterns;
    QPointer<TRouteLoader> RouteLoader;
    bool ShowNotMovingState = false;
    TDateTime LastReceptionTime = 0;
    // Not 0: closing asks nothing and leaves the layout unsaved (the program
    // update, or a close the system asked for).
    int Tag = 0;
    static constexpr int SystemCloseTag = 2;
    // A close agreed to while a report was building, printing or exporting:
    // the window closes, without asking again, once the report window is idle.
    bool CloseWhenReportsIdle = false;
    bool UpdateWanted = false; // set by the heartbeat's update offer
    // The socket link to the monitoring server; made with the map window.
    TServerLink *ServerLink = nullptr;
    // The map's find box; made with the map window.
    std::unique_ptr<TAddressSearch> AddressSearch;
    TLiveEffects LiveEffects;
    // The object tree's commands and moves, and the GPS receiver as object 0.
    TObjectCommands *ObjectCommands = nullptr;
    TNavigator *Navigator = nullptr;

    // The layout, by the names the other parts use.
    QMenu *N8;
    QMenu *MapMenuN42;
    QMenu *Groups1;
    QMenu *ViewItem;
    QMenu *Reports1;
    QMenu *Additional1;
    QMenu *LanguageMenu;
    QAction *N2; // Russian
    QAction *N3; // English
    QAction *ActionShowOptions;
    QAction *ActionExit;
    QAction *ActionHold;
    QAction *ActionViewMessagesWin;
    QAction *ActionViewAddInfo;
    QAction *ActionAddGroup;
    QAction *ActionAddObject;
    QAction *ActionEditGroup;
    QAction *ActionDeleteGroup;
    QAction *N15;      // refresh the object list
    QAction *Updating1;
    QAction *ActionShowZonesList;
    QAction *UpdateItem;          // "Upgrade"
    QAction *ActionShowMessages;  // "Messages"
    // The menu items bound to the map window's actions.
    QAction *Showmovetail1;
    QAction *ShowZonesItem;
    QAction *ShowVectorItem;
    QAction *ShowIcons;
    QAction *MenuCache;
    QAction *MenuInternet;
    QAction *MenuBoth;
    QAction *MenuActionInertiaOnPanning;
    QAction *MenuAnimationOnZoom;
    QAction *MenuActionShowZoomBar;
    QAction *MenuActionShowZoomScale;
    QAction *StartLoggingItem;
    QAction *StopLoggingItem;
    QAction *ActionEditMapsList = nullptr; // "Map set": the map catalogue editor
    void ActionEditMapsListExecute();
    // The object tree's pop-up menu.
    QMenu *ListPopupMenu;
    QAction *Add1;
    QAction *MoveMenu;
    QAction *ControloftheobjectMenu;
    QAction *N5;
    QMenu *ReportsItem;
    QMenu *ReportsPopupMenu; // the "Reports" tool button's drop-down
    // Small dialogs and service commands, in MainFrmSmallCommands.cpp.
    QMenu *HelpMenu;
    QAction *ActionShowAbout;
    QAction *ActionShowChartLegend = nullptr; // in the charts' pop-up menu
    QAction *ActionSayAboutTrouble;
    QMenu *RefreshMenu;
    QAction *ActionUpdateLocalList;
    QMenu *ServiceMenu; // hidden: its commands are reached by their shortcuts
    QAction *ActionShowTempFolder;
    QAction *ActionClearTempObj;
    QAction *ActionClearRoutes;
    QMenu *PopupMenu2; // the state list's
    QAction *N23;      // copy the object's identifier
    QAction *NameCopyItem;

    QToolButton *ToolButton36; // add group
    QToolButton *ToolButton39; // reports
    QToolButton *ShowInButton;
    QLabel *DispatcherName;
    QPushButton *UpdateNotifyPanel; // the update notice strip

    QSplitter *Splitter1Area; // the object panel beside the pages
    QSplitterHandle *Splitter1;
    QWidget *Panel4;
    QWidget *MobilePanel;
    QLabel *sPanel3;
    QTreeWidget *ObjectsTree;
    QHeaderView *sHeaderControl1;
    QTableWidget *StateList;
    TTimedPanel *ShowPanel;
    TTimedPanel *DrvPanel;
    QWidget *TripsPanel;
    QLabel *sPanel2;
    TPathsList *PathsList;
    QTreeWidget *RequestListView;
    TTrackParamsFrm *TrackParamsFrm = nullptr; // the path request dialog, made once

    QTabWidget *PageControl1;
    QWidget *MapTab;
    QWidget *VelocityTab;
    QLabel *Panel3; // the charts' panel; its caption tells a path's loading
    QListWidget *InfoBox;

    QSplitter *MessagesArea; // the pages above the messages panel
    QWidget *MSGPanel;
    QSplitterHandle *Splitter2;
    QLabel *StatusPanel0;
    QLabel *StatusPanel1;
    QLabel *ConnLabel;
    QLabel *Shape1;

    QComboBox *TypeBox;
    // The file types the path export offers ("Description (*.ext)").
    QStringList SaveDialog1Filters;
    QTimer *Timer2;
    QTimer *Timer3;

    TOptions *Options = nullptr;

    // The path loaders' progress handlers and the pre-loader's object list.
    void OnTrackProgress(quint32 pathId, const QString &status, const QString &result, float percent,
                         const TTrackBox &box);
    void OnTrackRefreshProgress(quint32 pathId, const QString &status, const QString &result, float percent,
                                const TTrackBox &box);
    // The identifiers of the tree's object nodes, in tree order, as signed decimal texts.
    void CollectObjectIds(QStringList &ids) const;

    // The object tree and its groups; the members below are its face.
    TObjectTree *ObjectTreeOps = nullptr;
    quint64 SelectedObjectId() const;
    void RebuildObjectTree();
    QString GroupsFilePath() const;
    QString ObjectStateFilePath() const;
    bool SaveGroups(const QString &path);
    bool SaveObjectStates();
    TSMovePoint *FindObjectOfNode(const QTreeWidgetItem *node) const;
    bool IsNodeShown(const QTreeWidgetItem *node) const;
    void SetObjectShown(QTreeWidgetItem *node, int stateImage, bool redraw);
    void MoveSelectedToGroup(QTreeWidgetItem *group);
    const TDriverInfo *FindDriverOfObject(const TSMovePoint &object) const;
    void FillSensorStateText(TSensorInfo &sensor) const;
    void ShowDriverPhoto(const TSMovePoint &object);
    // The state list and the tree's state icons, in MainFrmStateList.cpp.
    void ShowObjectState(TSMovePoint *object, quint64 id);
    void ShowGroupSummary(QTreeWidgetItem *group);
    void UpdateStateIcons(bool lock);
    void sPanel2Click();
    void sPanel3Click();
    void HidePlaybackMarker();
    // The playback window's link to the map, in MainFrmPlayback.cpp.
    QAction *ActionPlayTrack = nullptr; // "Simulate"
    void CreateSimForm();
    void RetranslatePlayback();
    void ActionPlayTrackExecute();
    void ActionPlayTrackUpdate();
    void OnSimulationMove();
    void OnSimulationPoint();
    void OnSimulationCenter();
    // Live objects and paths in Google Earth, in MainFrmGoogleEarth.cpp.
    QAction *ActionShowInGoogle = nullptr; // "Show in Google Earth"
    void CreateGoogleEarth();
    void RetranslateGoogleEarth();
    void ShowInButtonClick();
    void ExportObjectsToKML(const QTreeWidgetItem *node, int mode);
    void RefreshObjectsKml(); // the periodic rewrite of the objects document
    void ActionShowInGoogleExecute();
    void ActionShowInGoogleUpdate();
    TPanelFolding *Folding = nullptr;
    // The map commands, search and shortcuts, in MainFrmMapActions.cpp.
    QAction *ActionFindGroupByIDFromObjectList; // "Show object on map"
    QAction *SelectMap;
    QAction *ActionPrintReport;
    QAction *ActionSearch;
    QAction *ActionUpdateObjectsList;
    QAction *ActionUpdateReactions;
    QAction *ActionShowHelp;
    TSrchForm *SrchForm = nullptr;
    TMapShortcuts *Shortcuts = nullptr;
    TWindowTitles *Titles = nullptr; // the program's name in every window title, in the current language
    // The charts page's slots, in the order they stack; empty slots are null.
    std::array<QPointer<QWidget>, 10> ChartSlots;
    // The path charts in the slots, in MainFrmCharts.cpp.
    TPathCharts *Charts = nullptr;
    void CreateCharts();
    void ClearCharts();
    void SyncChartTimeAxes(TChart &chart);
    void Unzoom();
    void ActionFindGroupByIDFromObjectListExecute();
    void ActionFindGroupByIDFromObjectListUpdate();
    void ShowGroupOnMap();
    void SelectMapExecute();
    void ActionPrintReportExecute();
    void PaintChartsTo(QImage &bitmap);
    void PrintBitmap(const QImage &bitmap, QPrinter &printer);
    void ActionSearchExecute();
    void ActionUpdateObjectsListExecute();
    void ActionUpdateObjectsListUpdate();
    void ActionUpdateReactionsExecute();
    void ActionShowHelpExecute();
    void GoToSource(const TEventLogRec &place, const QString &source, const QString &text);
    void GoToFoundObject(QObject *sender);
    bool MapWindowCloseQuery();

    // The zones list, in MainFrmZones.cpp.
    void CreateZonesList(bool load);
    void ActionShowZonesListExecute();
    void RefreshZonesList();
    void SelectLastZoneRow();
    void ZonesListClose(TZonesListForm &form);

    // The local layers editor, in MainFrmLocalMaps.cpp: made once and kept.
    QAction *ActionLocalMaps = nullptr; // "Local layers editor"
    QPointer<TLocalMapEdit> LocalMapEdit;
    void CreateLocalMapsAction();
    void RetranslateLocalMaps();
    void ActionLocalMapsExecute();
    void LocalMapsChanged();

    void ShowMessagesPanel(bool show);
    // The messages for dispatchers, in MainFrmMessages.cpp: the window's own
    // messages form (none offline) and the temporary one of "Messages".
    TMessageForm *MessageForm = nullptr;
    void ActionShowMessagesExecute();
    // The program update, in MainFrmUpdate.cpp.
    void UpdateItemExecute();
    void UpdateNotifyPanelClick();
    // The Reports menus and the report window, in MainFrmReports.cpp. A
    // negative position docks the window with no report chosen.
    void BuildReportsMenu();
    void ShowReportWindow(int position);
    void ToolButton14Click();
    void ActionShowAboutExecute();
    void ActionShowChartLegendExecute();
    void ActionSayAboutTroubleExecute();
    void ActionSayAboutTroubleUpdate();
    void ActionUpdateLocalListExecute();
    void ActionUpdateLocalListUpdate();
    void ActionShowTempFolderExecute();
    void ActionClearTempObjExecute();
    void ActionClearRoutesExecute();
    // Empties the folder, keeping it; links are removed, never followed.
    static void ClearFolderContents(const QString &folder);
    void N23Click();
    void DoNameCopy();
    void PopupMenu2Popup();
    void MSGPanelResize();
    void MobilePanelResize();
    // The state list's height once the object tree has been squeezed out.
    static int MobileStateListHeight(int objectsPanelHeight);
    void CloseLoginForm();
    // In MainFrmHeartbeat.cpp.
    void Timer3Timer();
    void Timer2Timer();
    // In MainFrmShutdown.cpp.
    void FormClose(QCloseEvent *event);
    void FormDestroy();
    // Closes with SystemCloseTag on a quit signal or the desktop logging out.
    void CloseOnSystemRequests(TQuitOnSignals &quitOnSignals);
    // Ends as far as a close can without a display once the display has gone.
    void EndOnDisplayLoss(TEndOnDisplayLoss &displayLoss);
    // How long the program's end waits for the loader threads.
    static constexpr int WorkerStopMs = 10000;
    static void RemoveFolderTree(const QString &folder);
    TOptionsModel &OptionsModel() { return *optionsModel_; }
    TThemeManager &Theme() { return *theme_; }
    const TInterfaceSettings &Interface() const { return interface_; }
    // The layout values as the panels show them now.
    TInterfaceSettings PanelSettings() const;
    TRightsTable RightsTable() const;
    // In MainFrmSearch.cpp: the find button's click, and the geocoding
    // options as the map window reads them at each request.
    void sButton1Click(QObject *sender);
    TGeocoderSettings GeocoderSettings() const;

    // TOptionsHost
    QString DatabaseName() const override;
    QString ServerParameter() const override;
    void SetGatewayUrl(const QUrl &url) override { GatewayUrl = url; }
    // In MainFrmLink.cpp.
    int LinkSocketPort() const override;
    bool LinkConnected() const override;
    void SendLinkByte(bool goodbye) override;
    void CloseLink() override;
    void SetLinkSocketPort(int port) override;
    void ConnectServerLink() override;
    void ApplySkinClick() override;
    void SetupHttpProxy(THttpClientRole client, const TProxyOptions &proxy) override;
    // The stored proxy options to a client, and to the map's tile loader.
    void SetupHttpProxy(TSwinHttp &client);
    bool MapWindowExists() const override { return MapWindow != nullptr; }
    void ApplyMapViewOptions(const TMapViewOptions &options) override;
    void SetMapUseHeight(bool use) override;
    void SetFuelSensitivity(float factor) override;
    bool ReportWindowExists() const override { return ReportForm != nullptr; }
    void SetReportAddressFormat(const QString &format) override;
    void SetupNavigator() override; // shows a failure
    void UnloadNavigator();
    void SetShowNotMovingState(bool show) override;

    // TLanguageHost
    void SetTileProviderLanguage(const QString &code) override;
    void RefreshSelectedState() override;

    // TLiveUpdatesSink, in MainFrmLink.cpp.
    quint64 SelectedId() const override;
    void RefreshSelectedState(quint64 id) override;
    void ShowDriverPhoto(TSMovePoint &object) override;
    void AddEvent(const TEventLogRec &event) override;
    void PlayEventSound() override;
    int NodeStateImage(QTreeWidgetItem *node) const override;
    void SetNodeStateImage(QTreeWidgetItem *node, int image) override;
    TColor ActiveEditColor() const override;
    TColor ActiveEditFontColor() const override;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override { FormClose(event); }

private:
    // The tree node whose objects go to Google Earth, by identifier.
    struct TKmlNode {
        ObjectTreeNodes::TNodeKind Kind;
        quint64 Id;
    };
    std::optional<TKmlNode> kmlNode_;
    const QTreeWidgetItem *KmlNode() const;
    class HeartbeatHost;
    class ShutdownHost;
    void EndWithoutDisplay();
    void RunShutdown(bool freeWindows);
    // The periodic and the final saves; a failure throws. In MainFrmShutdown.cpp.
    bool GroupsNeedSaving() const;
    void SaveGroupsFile();
    void SaveObjectStateFile();
    // In MainFrmLayout.cpp.
    void BuildLayout();
    void BuildMenus();
    QWidget *BuildObjectPanel();
    QWidget *BuildPages();
    void BuildStatusBar();
    void Retranslate();
    void ApplyInterfaceSettings();
    void ApplyPanelSizes();

    void CreateTimers(); // in MainFrmHeartbeat.cpp
    void StartSession();  // steps up to the gateway address
    void StartWindows();  // the map window and what follows it
    void FailStart(const QString &message);
    void FailWindows(const QString &message);
    void CreateDataModule();
    void CreateHttpClient();
    void ApplyProxy(TSwinHttp &client, const TProxyOptions &proxy);
    void ShowOfflineSession();
    void ShowSession();
    void BindMapWindow();
    void LoadDispatcherZones(); // in MainFrmZones.cpp
    void StartRouteLoader();
    void StartServerLink(); // in MainFrmLink.cpp
    void StartAddressSearch(); // in MainFrmSearch.cpp
    void CreatePathsList();    // in MainFrmPaths.cpp
    void ShowLinkState(bool lost);
    void AdvanceGauge();
    void FormShow();
    void CreateObjectTree();
    void CreateCommands(); // in MainFrmCommands.cpp
    void CreateStateList();                // in MainFrmStateList.cpp
    TStateSources StateSources();
    void CreateMessageWindow();            // in MainFrmEvents.cpp
    void CreateMessageForm();              // in MainFrmMessages.cpp
    void CreateSmallCommands();
    void RetranslateSmallCommands();
    void CopyStateValue(int row);
    std::vector<QMenu *> ReportMenus() const;
    QString ReportsFolder() const;
    quint64 SelectedReportObjectId() const;
    // The data module's values the report forms use.
    TReportDataValues ReportDataValues() const;
    void CreateMapActions();               // in MainFrmMapActions.cpp
    void BindMapActions();
    void RetranslateMapActions();
    void PlayQueuedSound();

    TMainFrmServices services_;
    TMessenger &messenger_;
    // Made when a close is decided.
    TModalCloser *modalCloser_ = nullptr;
    // The shutdown sequence runs once, whichever end starts it.
    bool shutdownBegun_ = false;
    std::unique_ptr<TThemeManager> theme_;
    TTreeColumns *treeColumns_ = nullptr;
    std::unique_ptr<TOptionsModel> optionsModel_;
    std::unique_ptr<TTrackProgress> trackProgress_;
    std::unique_ptr<THeartbeatHost> heartbeatHost_;
    std::unique_ptr<THeartbeat> heartbeat_;
    std::unique_ptr<TLiveUpdates> liveUpdates_;
    std::unique_ptr<TMessageCache> messageCache_;
    TDM *dm_ = nullptr;
    TInterfaceSettings interface_;
    bool started_ = false;
    bool linkLostShown_ = false;
    // The object on show and the place (longitude, latitude) whose address is
    // being looked up for it: a moving object gets the answer for where it
    // was when asked.
    quint64 addressObject_ = 0;
    std::optional<std::pair<double, double>> addressAsked_;
};

// The one main window; null when there is none.
inline TMainFrm *MainFrm = nullptr;
