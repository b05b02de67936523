/*
 * Starts the main window with settings that lead to no server and checks what it builds, shows and
 * remembers on its own. Whatever a test wants to change, such as stored options, the settings file
 * or the map factory, is set before Start, and Started() then tells whether the start succeeded.
 * FormCreate and show come after it, where a test needs the window's state or visibility. The
 * later tests cover rights, object ids, language and panel sizes, the last of them across two
 * windows in a row.
 */
#include "MainWindowFixture.h"
#include "tests/support/Eventually.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/Splash.h"
#include "workstation/mainwindow/link/ServerLink.h"
#include "workstation/paths/PathsList.h"
#include "workstation/paths/Simulator.h"

#include <QComboBox>

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class MainWindowOffline : public MainWindowTest {
protected:
    MainWindowOffline() { WriteSettings("127.0.0.1:None"); }
};

TEST_F(MainWindowOffline, StartsWithTheNavigatorAloneAndNoPreloader) {
    // The 3 must come back as LoadDepth below, which shows that stored options are read without a
    // server too.
    StoreOptions(3);
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    window->FormCreate();
    window->show();
    EXPECT_TRUE(messenger.errors.isEmpty() && messenger.messages.isEmpty());
    // Rights are a bit mask, and 1 is the navigator's bit alone: the navigator's panels show,
    // while the buttons that need bits 2 and 8 stay hidden.
    EXPECT_EQ(dm->Rights, 1);
    EXPECT_FALSE(window->TripsPanel->isVisible());
    EXPECT_TRUE(window->PageControl1->isVisible());
    EXPECT_TRUE(window->Panel4->isVisible());
    EXPECT_FALSE(window->ToolButton36->isVisible());
    EXPECT_FALSE(window->ToolButton39->isVisible());
    EXPECT_EQ(window->StatusPanel0->text(), TMainFrm::tr(" Manager:") + " " + TMainFrm::tr("Navigator"));
    EXPECT_EQ(window->StatusPanel1->text(), TMainFrm::tr("Offline mode"));
    EXPECT_FALSE(window->N15->isEnabled());
    EXPECT_FALSE(window->Updating1->isEnabled());
    EXPECT_EQ(window->MessageForm, nullptr) << "no server to fetch messages from";
    EXPECT_FALSE(window->ActionShowMessages->isEnabled());
    EXPECT_TRUE(window->Timer3->isActive());
    EXPECT_TRUE(window->Timer2->isActive());
    EXPECT_TRUE(window->RouteLoader.isNull());
    EXPECT_EQ(window->OptionsModel().Values().LoadDepth, 3);
    // SplForm is a global, so the start itself has to clear it; the failed start below is held to
    // the same.
    EXPECT_EQ(SplForm, nullptr);
    EXPECT_EQ(window->ConnLabel->palette().color(QPalette::WindowText), QColor(Qt::gray));
    // Offline there is no server to link to, whatever the heartbeat asks.
    window->ConnectServerLink();
    EXPECT_EQ(window->ServerLink->ClientSocket1->state(), QAbstractSocket::UnconnectedState);
}

TEST_F(MainWindowOffline, WithoutItsSettingsFileTheStartEndsAfterOneBox) {
    // The fixture's constructor has just written this file.
    QFile::remove(folder.filePath("settings.ini"));
    auto window = Start({});
    // Start still returns a window after a failure, so Started() has to be asked before the window
    // is used further.
    EXPECT_FALSE(window->Started());
    EXPECT_EQ(messenger.errors.size(), 1);
    EXPECT_TRUE(messenger.messages.isEmpty());
    EXPECT_EQ(SplForm, nullptr);
    EXPECT_FALSE(window->Timer3->isActive());
}

TEST_F(MainWindowOffline, BuildsTheMapPathsAndPlaybackInTheirPlaces) {
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    TIMapShowForm *map = window->MapWindow;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->parentWidget(), window->MapTab);
    EXPECT_TRUE(map->ShowObjects && map->ShowTracks);
    EXPECT_EQ(map->MapKind, 2);
    ASSERT_TRUE(map->MapControlExists());
    EXPECT_EQ(map->MapWindow->parentWidget(), map);
    EXPECT_EQ(map->HatchZones, window->OptionsModel().Values().ToFillZonesCP);
    EXPECT_EQ(map->EventLabelZoom, window->OptionsModel().IconZoom());
    EXPECT_EQ(map->Messenger, &messenger);
    // In spite of its extension this is a folder, not a database file.
    EXPECT_TRUE(QFileInfo(CommonFolder() + "/mwtiles.db3").isDir());
    EXPECT_FALSE(map->ActionSelect->isVisible());
    // The same QAction object, not a copy: the main menu and the map share one checked and enabled
    // state.
    EXPECT_EQ(window->Showmovetail1, map->ActionShowTail);
    EXPECT_EQ(window->StopLoggingItem, map->ActionStopHTTPLog);
    EXPECT_TRUE(window->ViewItem->actions().contains(map->ActionShowTail));
    EXPECT_TRUE(window->MapMenuN42->actions().contains(map->ActionMapSourceBoth));
    EXPECT_NE(SimForm, nullptr);
    // The window's pointer is only another name for the paths list's own widget.
    EXPECT_EQ(window->RequestListView, window->PathsList->RequestListView);
    EXPECT_EQ(window->TypeBox->count(), 33);
    EXPECT_EQ(window->SaveDialog1Filters.size(), 5);
    EXPECT_EQ(window->SoundFiles[15], CommonFolder() + "/Sounds/15.wav");
    // Number 15 has its file while 0 and 16 are empty, so sounds are indexed by their number, with
    // no shift by one.
    EXPECT_TRUE(window->SoundFiles[0].isEmpty() && window->SoundFiles[16].isEmpty());
    EXPECT_EQ(window->BeepPatterns[15], "1500,100;500,100;2500,100;");
    EXPECT_TRUE(QFileInfo(CommonFolder() + "/Map/AdrCash").isDir());
    // The playback form is reached through a global, so destroying the window must also clear it,
    // or the next test would find a dead pointer.
    window.reset();
    EXPECT_EQ(SimForm, nullptr);
}

TEST_F(MainWindowOffline, AFailureAfterTheMapStartsShowsTwoBoxesAndGivesNoWindow) {
    // The factory is replaced before Start, so the exception comes out of the middle of the start.
    newMapWindow = [](QWidget *, QMenu *) -> TIMapShowForm * { throw EWorkstationError("The map cannot start"); };
    auto window = Start({});
    EXPECT_FALSE(window->Started());
    // The lists compare in order: the reason comes first, after its line break, and the general
    // notice second. Both go to messages, none to errors.
    EXPECT_EQ(messenger.messages,
              (QStringList{"\nThe map cannot start",
                           TMainFrm::tr("It was not possible to make initialization! Application will be closed...")}));
    EXPECT_TRUE(messenger.errors.isEmpty());
}

TEST_F(MainWindowOffline, RightsShowAndHideTheirParts) {
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    TMainFrm &w = *window;
    // QWidget::isVisible is true only when the parents are shown as well, so without this the
    // widgets would read as hidden whatever the rights.
    window->show();
    // A QMenu is a QWidget too, but as a widget it is visible only while popped up. It is
    // therefore tried first and asked through its menu action. The last cast is not checked, so
    // each element must be a menu, an action or a widget.
    const auto shown = [](QObject *element) {
        if (auto *menu = qobject_cast<QMenu *>(element))
            return menu->menuAction()->isVisible();
        if (auto *action = qobject_cast<QAction *>(element))
            return action->isVisible();
        return qobject_cast<QWidget *>(element)->isVisible();
    };
    // The order here is the order of the columns in the cases below.
    QObject *const elements[] = {w.PageControl1, w.Panel4,  w.Groups1,      w.MapMenuN42,
                                 w.ToolButton36, w.Add1,    w.ActionAddGroup, w.ControloftheobjectMenu,
                                 w.ToolButton39, w.ReportsItem, w.Reports1};
    // Bit 1 shows the first four elements, 2 the next three, 4 the control menu, and 8
    // ToolButton39 and ReportsItem. Reports1 needs 1 and 8 together: with 8 it is hidden, with 9 =
    // 1 + 8 it shows.
    const struct {
        int rights;
        std::vector<bool> shown;
    } cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  {1, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
        {2, {0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0}},  {4, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {8, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}},  {9, {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1}},
        {15, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rights);
        // The cases run on one window, so each call must also hide what the last one showed: going
        // from 1 to 2 turns the first four off.
        ApplyRights(w.RightsTable(), c.rights);
        QCoreApplication::processEvents(); // the tool bar lays its buttons out
        for (std::size_t i = 0; i < std::size(elements); ++i)
            EXPECT_EQ(shown(elements[i]), c.shown[i]) << elements[i]->objectName().toStdString();
    }
}

TEST_F(MainWindowOffline, CollectsTheObjectNodesInTreeOrderAsSignedDecimals) {
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    QTreeWidget &tree = *window->ObjectsTree;
    // The tree owns the node from its construction on, so nothing here deletes it.
    const auto group = [&tree](int number) {
        auto *node = new QTreeWidgetItem(&tree);
        ObjectTreeNodes::SetGroupNode(*node, number, true);
        return node;
    };
    const auto object = [](QTreeWidgetItem *parent, quint64 id) {
        ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(parent), id, 2);
    };
    QTreeWidgetItem *first = group(1);
    object(first, 1001);
    // This is 2^53 + 1, the first whole number a double cannot hold; an id that passed through one
    // would come out ending in 992.
    object(first, 9007199254740993ull);
    // A group without objects adds nothing, and the group numbers 1, 2 and 3 are not collected
    // either.
    group(2);
    // Read as a signed 64-bit number this is -2, the form expected in the list.
    object(group(3), 0xFFFFFFFFFFFFFFFEull);
    QStringList ids;
    window->CollectObjectIds(ids);
    EXPECT_EQ(ids, (QStringList{"1001", "9007199254740993", "-2"}));
}

TEST_F(MainWindowOffline, TheLanguageMenuRetranslatesTheWindowAndKeepsTheChoiceForSaving) {
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    window->FormCreate();
    window->N3->trigger();
    // Qt posts the language change to the windows instead of delivering it at once. With a null
    // receiver this sends it to all of them now, so the texts can be read on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(window->windowTitle(), "Fleet dispatcher's workstation");
    EXPECT_EQ(window->Groups1->title(), "Objects");
    EXPECT_EQ(window->StatusPanel1->text(), "Offline mode");
    EXPECT_EQ(window->Language(), "en");
    EXPECT_EQ(window->PanelSettings().Language, "en");
    window->N2->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(window->Groups1->title(), "Объекты");
    EXPECT_EQ(window->PanelSettings().Language, "ru");
}

TEST_F(MainWindowOffline, TheMessagesPanelComesBackAtLeastUsableHigh) {
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    window->show();
    window->FormCreate();
    window->ActionViewMessagesWin->trigger();
    EXPECT_TRUE(window->MSGPanel->isHidden());
    EXPECT_FALSE(window->ActionViewMessagesWin->isChecked());
    EXPECT_FALSE(window->ShowMessagesWindow());
    // While the panel is hidden, the height given for saving is the status bar's.
    EXPECT_EQ(window->PanelSettings().MessagesPanelH, window->statusBar()->height());
    window->ActionViewMessagesWin->trigger();
    EXPECT_FALSE(window->MSGPanel->isHidden());
    EXPECT_TRUE(window->ActionViewMessagesWin->isChecked());
    // Shown again, the panel takes the height kept in the interface settings. value(1) gives 0
    // instead of failing if the splitter had no second part.
    EXPECT_EQ(window->MessagesArea->sizes().value(1), window->Interface().MessagesPanelH);
}

// Left maximised with its own panel sizes, the window comes back so on the
// next start: the panels' pixels belong to the window they were left in.
// KALVISTO_RESTART_SCREENSHOT=<file.png> keeps the window after the restart.
TEST_F(MainWindowOffline, ARestartKeepsTheMaximisedWindowAndItsPanels) {
    // Declared outside the block because it is compared with the second window after the first is
    // destroyed.
    TInterfaceSettings left;
    {
        auto window = Start({});
        ASSERT_TRUE(window->Started());
        window->FormCreate();
        window->ShowAsLeft();
        EXPECT_FALSE(window->isMaximized()) << "the first start is not maximised";
        EXPECT_EQ(window->StateList->height(), TInterfaceSettings().ObjectsTreeH) << "the tree takes the rest";
        window->showMaximized();
        ASSERT_EVENTUALLY(window->isMaximized());
        // The second part gets what is left of the width; the 260 is what Panel4 must have after
        // the restart.
        window->Splitter1Area->setSizes({260, window->width() - 260});
        // Taken while the window is still maximised, so that the flag and the panel sizes belong
        // together.
        left = window->PanelSettings();
        EXPECT_TRUE(left.Maximized);
        SaveInterfaceSettings(left); // as the confirmed close does
    }
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    window->FormCreate();
    window->ShowAsLeft();
    // The window system may maximise with a delay, so the sizes below are read only once the state
    // has arrived.
    ASSERT_EVENTUALLY(window->isMaximized());
    EXPECT_EQ(window->Panel4->width(), 260);
    EXPECT_EQ(window->StateList->height(), left.ObjectsTreeH);
    EXPECT_EQ(window->TripsPanel->height(), left.TripsPanelH);
    const QString screenshot = qEnvironmentVariable("KALVISTO_RESTART_SCREENSHOT");
    if (!screenshot.isEmpty())
        window->grab().save(screenshot);
}

} // namespace
