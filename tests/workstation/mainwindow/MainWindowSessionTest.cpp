#include "MainWindowFixture.h"
#include "platform/chart/ChartSeries.h"
#include "platform/datetime/DateTime.h"
#include "platform/db/DbConnection.h"
#include "platform/inifile/IniFile.h"
#include "platform/signals/QuitOnSignals.h"
#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/RouteLoader.h"
#include "workstation/core/Splash.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/paths/PathCharts.h"
#include "workstation/paths/PathsList.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QSignalSpy>
#include <csignal>

namespace {

class MainWindowSession : public MainWindowTest {
protected:
    MainWindowSession() : database(FirebirdSandbox::Instance().StandinDatabase()) {
        WriteSettings(FirebirdSandbox::Instance().ThroughServer(database));
    }

    QString database;

    // Reads what the program stored in the registry, not a value in memory. A missing key gives
    // -1, which differs from the counters expected here.
    static int StoredCounter(const char *name) {
        TRegistry registry(HKEY_CURRENT_USER);
        return registry.OpenKeyReadOnly(OptionsBaseKey + "\\Link") ? registry.ReadInteger(name) : -1;
    }

    // The colour of the connection label's text is the link's state: lime while the database is
    // reachable, red while it is not.
    static bool Lime(const QLabel &label) {
        return label.palette().color(QPalette::WindowText) == QColor(0x00, 0xff, 0x00);
    }
};

TEST_F(MainWindowSession, TheDispatcherLogsInWithEveryFolderAndTheListsAndTheirCounters) {
    auto window = Start({North});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    EXPECT_TRUE(messenger.errors.isEmpty() && messenger.messages.isEmpty());
    EXPECT_EQ(window->DispatcherName->text(), "Диспетчер Север");
    EXPECT_EQ(window->StatusPanel0->text(), TMainFrm::tr(" Manager:") + " Диспетчер Север");
    EXPECT_EQ(window->StatusPanel1->text(), TMainFrm::tr(" Group:") + " Северный парк");
    EXPECT_TRUE(Lime(*window->ConnLabel));
    // The signal is sent by hand, so the server keeps running; true means that the link is lost.
    emit dm->LinkStateChanged(true);
    EXPECT_EQ(window->ConnLabel->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(window->ConnLabel->toolTip(), TMainFrm::tr("Connection with base is absent!"));
    emit dm->LinkStateChanged(false);
    EXPECT_TRUE(Lime(*window->ConnLabel));
    EXPECT_TRUE(window->Timer3->isActive());
    window->show();
    EXPECT_TRUE(window->ToolButton39->isVisible());
    EXPECT_TRUE(window->TripsPanel->isVisible());
    EXPECT_TRUE(window->RouteLoader.isNull()); // nothing to pre-load at the first run
    EXPECT_EQ(window->GatewayUrl.toString(), "http://127.0.0.1:8080/");
    for (const char *folder : {"QuorvReports", "Groups", "Objects", "CarImages", "Commands", "Reactions", "Zones",
                               "Sensors", "Drivers", "Messages", "RoutesCash6", "Zones/Диспетчер Север"})
        EXPECT_TRUE(QFileInfo(UserFolder() + "/" + folder).isDir()) << folder;
    EXPECT_TRUE(QFileInfo(CommonFolder() + "/Map/AdrCash").isDir());

    window->FormCreate();
    EXPECT_EQ(SplForm, nullptr);
    EXPECT_EQ(window->MapWindow->Objects.size(), 3u);
    // These stored counters are what lets a later start take unchanged lists from its caches.
    EXPECT_EQ(StoredCounter("REACT_CH_ID"), 3);
    EXPECT_EQ(StoredCounter("OBJ_CH_ID"), 7);

    // A first start: one group with every object, and no groups file until
    // something changes; the state save writes every object, 0 included.
    ASSERT_EQ(window->ObjectsTree->topLevelItemCount(), 1);
    EXPECT_EQ(window->ObjectsTree->topLevelItem(0)->text(0), TMainFrm::tr("My cars"));
    EXPECT_EQ(window->ObjectsTree->topLevelItem(0)->childCount(), 3);
    EXPECT_FALSE(QFile::exists(window->GroupsFilePath()));
    // Indexing with 0 adds an entry to the three counted above, so the file gets 3 + 1 = 4
    // sections.
    window->MapWindow->Objects[0].Name = "*Navigator";
    ASSERT_TRUE(window->SaveObjectStates());
    EXPECT_EQ(TMemIniFile(window->ObjectStateFilePath()).ReadSections().size(), 4);
}

TEST_F(MainWindowSession, ASecondStartWithUnchangedCountersTakesTheListsFromTheCaches) {
    // The window is a temporary and is destroyed at the end of this statement, so its caches and
    // counters are on disk before the second start begins.
    Start({North})->FormCreate();
    QStringList statements; // outlives the window, whose end still runs statements
    auto window = Start({North});
    ASSERT_TRUE(window->Started());
    // Set before FormCreate, which loads the lists; set later, it would miss the very statements
    // the test looks for.
    dm->HesperBase->OnStatement = [&statements](const QString &sql) { statements << sql; };
    window->FormCreate();
    EXPECT_EQ(window->MapWindow->Objects.size(), 3u);
    EXPECT_TRUE(statements.filter("GET_OBJECTS1585").isEmpty()) << statements.join('\n').toStdString();
    EXPECT_TRUE(statements.filter("reactions", Qt::CaseInsensitive).isEmpty());
    // A statement that must be found also proves that the recording works, without which the two
    // empty results above would mean nothing.
    EXPECT_FALSE(statements.filter("ODRIVERS", Qt::CaseInsensitive).isEmpty()); // always from the server
}

TEST_F(MainWindowSession, ThePreloaderLoadsTheTreesObjectsAndStopsWithTheWindow) {
    StoreOptions(1);
    auto window = Start({North});
    ASSERT_TRUE(window->Started());
    // The QPointer turns null when the loader is destroyed, so it can still be asked after the
    // window is gone.
    QPointer<TRouteLoader> loader = window->RouteLoader;
    ASSERT_FALSE(loader.isNull());
    // The loader asks for the objects once the event loop runs.
    auto *group = new QTreeWidgetItem(window->ObjectsTree);
    ObjectTreeNodes::SetGroupNode(*group, 1, true);
    // The second id is 2^53 + 1, the first whole number a double cannot hold, so it survives only
    // where ids stay integers.
    for (quint64 id : {1001ull, 9007199254740993ull})
        ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(group), id, 2);
    const QString cache = UserFolder() + "/RoutesCash6/";
    // The folder's appearance shows that loading has begun, so the window is closed on a loader
    // that has started its work.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QDir(cache + "1001").exists(); }, 30000));
    QElapsedTimer closing;
    closing.start();
    window.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return loader.isNull(); }, 5000));
    EXPECT_LT(closing.elapsed(), 20000);
    EXPECT_LT(QDir(cache + "1001").entryList(QDir::Files).size(), 24 + 1);
}

TEST_F(MainWindowSession, ADispatcherNamedAsAPathStaysInsideTheZonesFolder) {
    // Committed before the start, because the login reads the name over another connection, which
    // would not see an open transaction.
    FirebirdSandbox::Instance().RunIsql({database}, "update DISPATCHERS set DNAME = '../x' where DISP_ID = 'NORTH';\n"
                                                    "commit;\n");
    auto window = Start({North});
    ASSERT_TRUE(window->Started());
    EXPECT_EQ(window->DispatcherName->text(), "../x");
    // The slash becomes an underscore. Left as it is, "Zones/../x" would lead to "x" beside the
    // Zones folder, which the next check rules out.
    EXPECT_TRUE(QFileInfo(UserFolder() + "/Zones/.._x").isDir());
    EXPECT_FALSE(QFileInfo::exists(UserFolder() + "/x"));
    EXPECT_EQ(dm->Lists->GroupsFile, UserFolder() + "/Groups/.._x.ini");
}

TEST_F(MainWindowSession, ACancelledLoginEndsTheStartWithoutABox) {
    auto window = Start({std::nullopt});
    EXPECT_FALSE(window->Started());
    EXPECT_TRUE(messenger.errors.isEmpty());
    EXPECT_TRUE(messenger.messages.isEmpty());
    EXPECT_EQ(SplForm, nullptr);
}

} // namespace

TEST_F(MainWindowSession, ATerminateSignalClosesWithoutAskingAndUnregisters) {
    TQuitOnSignals quitOnSignals;
    QStringList statements; // outlives the window, whose end runs the unregistration
    auto window = Start({North});
    ASSERT_TRUE(window->Started());
    window->FormCreate();
    window->CloseOnSystemRequests(quitOnSignals);
    quitOnSignals.Arm(); // the database client took the signals at its attachment
    window->show();
    dm->HesperBase->OnStatement = [&statements](const QString &sql) { statements << sql; };
    ::raise(SIGTERM);
    // Hiding is only the first half of the end: the window object still lives here, and the
    // unregistration is looked for after its destruction.
    ASSERT_EVENTUALLY(!window->isVisible());
    EXPECT_TRUE(messenger.questions.isEmpty());
    window.reset();
    EXPECT_FALSE(statements.filter("UNREGISTER_DISP").isEmpty()) << statements.join('\n').toStdString();
}

TEST_F(MainWindowSession, TheEndSavesChangedGroupsAndTheObjectStates) {
    auto window = Start({North});
    ASSERT_TRUE(window->Started());
    window->FormCreate();
    const QString groups = window->GroupsFilePath();
    const QString states = window->ObjectStateFilePath();
    // Both files are removed first, so those found at the end can only come from the window's
    // destruction.
    QFile::remove(groups);
    QFile::remove(states);
    // Stands for an edit of the tree; without a change no groups file is to be expected.
    window->ObjectTreeOps->GroupsChanged = true;
    window.reset();
    EXPECT_TRUE(QFileInfo(groups).size() > 0) << groups.toStdString();
    EXPECT_TRUE(QFileInfo(states).size() > 0) << states.toStdString();
    EXPECT_TRUE(QDir(UserFolder()).entryList({"*_OutErrors.txt"}, QDir::Files).isEmpty());
}

// The options store cut short (a crash, a full disk): the start names it and
// takes the options before the cut, and the close writes nothing over it.
TEST_F(MainWindowSession, ACutOptionsStoreIsNamedReadUpToTheCutAndKeptThroughTheClose) {
    {
        auto window = Start({North});
        ASSERT_TRUE(window->Started());
        window->FormCreate();
        window->OptionsModel().Values().LinkPort = "2090";
        window->OptionsModel().Apply();
    }
    const QString store = RegistryFile(HKEY_CURRENT_USER);
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    // Cut inside a line, whatever the length of the paths the store holds.
    qsizetype at = whole.size() * 55 / 100;
    // Steps back over line ends so that the last line stays unfinished: "a\nb\n" cut at 4 becomes
    // "a\nb".
    while (whole[at - 1] == '\n')
        --at;
    const QByteArray cut = whole.left(at);
    ASSERT_NE(cut.back(), '\n');
    // The port must lie before the cut, or reading it back later would prove nothing.
    ASSERT_GT(cut.indexOf("LinkPort=int:2090\n"), 0);
    ASSERT_TRUE(file.resize(cut.size()));
    file.close();
    messenger.errors.clear();

    auto window = Start({North});
    ASSERT_TRUE(window->Started());
    window->FormCreate();
    ASSERT_EQ(messenger.errors.size(), 1);
    // In the dispatcher's language: the file, and the line as a number of its own.
    const QRegularExpression line(QStringLiteral("\\D%1\\D").arg(cut.count('\n') + 1));
    EXPECT_TRUE(messenger.errors[0].contains(store) && QString(messenger.errors[0]).remove(store).contains(line))
        << messenger.errors[0].toStdString();
    EXPECT_EQ(window->OptionsModel().LinkPortNumber(), 2090);
    window.reset();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, since even a well-formed rewrite would lose what could still be
    // recovered by hand.
    EXPECT_EQ(file.readAll(), cut);
    EXPECT_EQ(messenger.errors.size(), 1);
}

TEST_F(MainWindowSession, SelectingASettledPathFillsTheChartsAndNoSelectionClearsThem) {
    auto window = Start({North});
    ASSERT_TRUE(window->Started());
    window->FormCreate();
    // The last entry has the highest id, which steers clear of the object numbered 0.
    const auto object = window->MapWindow->Objects.rbegin();
    ASSERT_NE(object->first, 0u);
    auto path = std::make_shared<TTrackContainer>();
    path->ObjectId = object->first;
    path->LoadState = TTrackLoadState::Ready;
    const TDateTime start = EncodeDateTime(QDate(2024, 3, 5), QTime(10, 0));
    for (int minute = 0; minute < 10; ++minute) {
        TTrackPoint point;
        // TDateTime counts in days, so 1/1440 is one minute.
        point.REG_TIME = start + minute / 1440.0;
        point.O_X = 37.6f + minute * 0.001f;
        point.O_Y = 55.7f;
        point.O_VEL = 40;
        path->Points.push_back(point);
    }
    window->MapWindow->Tracks[1] = path;
    auto *row = new QTreeWidgetItem(window->PathsList->RequestListView, {object->second.Name, "", ""});
    row->setData(0, Qt::UserRole, 1u);

    window->PathsList->RequestListView->setCurrentItem(row);
    EXPECT_EQ(window->Charts->VelGraph->Count(), 10);
    // Qt keeps the current item when the selection is cleared, so the charts must follow the
    // selection and not just the current row.
    window->PathsList->RequestListView->clearSelection();
    EXPECT_EQ(window->Charts->VelGraph->Count(), 0);
}
