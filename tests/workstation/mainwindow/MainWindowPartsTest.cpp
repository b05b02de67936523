/*
 * Tests pieces that the main window is put together from, each without the window itself. The
 * progress tests build a paths list, a caption and a map by hand, feed percentages to
 * TTrackProgress and compare the recorded calls, the caption and the map's position. The proxy,
 * folder and workstation number tests run tables of inputs against expected values, and one sends
 * real requests through a local proxy. The report window is filled from a menu built in its test.
 */
#include "tests/workstation/mainwindow/options/OptionsFixture.h"
#include "tests/support/ScopedDataHome.h"
#include "platform/http/SwinHttp.h"
#include "tests/platform/http/TestHttpServer.h"
#include "tests/platform/http/TestProxy.h"
#include "workstation/core/NameAsFileName.h"
#include "workstation/core/WorkstationErrors.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/mainwindow/options/ProxySetup.h"
#include "workstation/mainwindow/StartFolders.h"
#include "workstation/mainwindow/TrackProgress.h"
#include "workstation/mainwindow/WorkstationId.h"
#include "workstation/paths/PathsList.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "platform/theme/Theme.h"

#include <QListWidget>
#include <QMenu>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

namespace {

// The paths list recording the steps the progress asks of it, with the
// charts' unzoom, which fails when asked to.
class TFailingPathsList : public TPathsList {
public:
    using TPathsList::TPathsList;
    bool fail = false;
    // The order is part of what the tests compare, so each override records its step after the
    // base class has done its work.
    QStringList Calls;
    // The path's id travels in the first column's user data; the row belongs to the list widget.
    void AddRow(quint32 pathId, const QString &object, const QString &from, const QString &to) {
        (new QTreeWidgetItem(RequestListView, {object, from, to}))->setData(0, Qt::UserRole, pathId);
    }
    void RequestListView2SelectItem(QTreeWidgetItem *row, bool selected) override {
        TPathsList::RequestListView2SelectItem(row, selected);
        // The row may be null, which is recorded as "none": that is how a cleared selection
        // appears in the expected calls.
        Calls << QStringLiteral("RequestListView2SelectItem %1 %2")
                     .arg(row ? QString::number(PathId(*row)) : QStringLiteral("none"),
                          selected ? QStringLiteral("true") : QStringLiteral("false"));
    }
    void RepaintList() override {
        TPathsList::RepaintList();
        Calls << QStringLiteral("RepaintList");
    }
    void Unzoom() {
        // Recorded before the throw, so a failed unzoom still shows in the list of calls.
        Calls << QStringLiteral("Unzoom");
        if (fail)
            throw EWorkstationError("The charts cannot be built");
    }
};

class TrackProgressTest : public ::testing::Test {
protected:
    TrackProgressTest() {
        // The tile cache is led into the temporary data home before InitMap runs.
        map.TileCacheFolders = {dataHome.FilePath("common")};
        map.InitMap(2);
        map.MapWindow->Resize(800, 600);
        map.MapWindow->ZoomToTileLevel(8);
        paths.AddRow(5, "Газель", "01.03.2024 08:00", "01.03.2024 18:00");
        paths.AddRow(7, "КамАЗ", "01.03.2024 08:00", "01.03.2024 18:00");
        paths.RequestListView->setCurrentItem(paths.RequestListView->topLevelItem(0));
        // Selecting the row above can itself record calls; clearing afterwards leaves the tests
        // only their own.
        paths.Calls.clear();
        caption.setText("before");
        progress.Unzoom = [this] { paths.Unzoom(); };
    }

    // The map far from the box, no redraw asked for yet.
    void ResetMap() {
        map.CenterOnPoint(0, 0);
        // Zeroed after the centring, which may ask for a redraw of its own.
        map.LastRedrawTick = 0;
    }
    // The expected point is the middle of `box`: (55.5 + 55.625) / 2 = 55.5625 in latitude and
    // (37.5 + 37.75) / 2 = 37.625 in longitude.
    bool ShowsTheBox() const {
        return std::abs(map.MapWindow->Latitude() - 55.5625) < 0.01 &&
               std::abs(map.MapWindow->Longitude() - 37.625) < 0.01;
    }

    // Members are built in this order and destroyed in reverse. The data home has to outlive the
    // map that caches in it, and `progress` comes after the list, caption and messenger it is
    // given.
    TScopedDataHome dataHome;
    QLabel caption;
    TFailingPathsList paths{&caption};
    TIMapShowForm map{nullptr, nullptr};
    TRecordingMessenger messenger;
    TTrackProgress progress{paths, caption, [this] { return &map; }, messenger};
    // West, east, south, north, in degrees.
    TTrackBox box{37.5f, 37.75f, 55.5f, 55.625f};
};

TEST_F(TrackProgressTest, TheSelectedPathShowsItsLoadAndGetsItsChartsAndZoom) {
    // Path 5 is the current row. 0 clears the selection, values up to 100 show a rounded
    // percentage (33.3 gives 33%, 99.6 already gives 100%), 101 selects the path again, unzooms
    // the charts and moves the map, and 102 only redraws the map.
    const struct {
        float percent;
        QString caption;
        QStringList pathCalls;
        bool zoomed, redrawn;
    } steps[] = {
        {0, TTrackProgress::tr("Downloading..."), {"RequestListView2SelectItem none true", "RepaintList"}, false, false},
        {33.3f, TTrackProgress::tr("Downloaded:") + " 33%", {"RepaintList"}, false, false},
        {99.6f, TTrackProgress::tr("Downloaded:") + " 100%", {"RepaintList"}, false, false},
        {101, "", {"RequestListView2SelectItem 5 true", "Unzoom", "RepaintList"}, true, true},
        {102, "", {"RepaintList"}, false, true},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.percent);
        paths.Calls.clear();
        // The map is moved away before every step, so a zoom or redraw seen afterwards belongs to
        // this step and not to an earlier one.
        ResetMap();
        progress.OnTrackProgress(5, "status", "result", step.percent, box);
        EXPECT_EQ(caption.text(), step.caption);
        EXPECT_EQ(paths.Calls, step.pathCalls);
        EXPECT_EQ(ShowsTheBox(), step.zoomed);
        EXPECT_EQ(map.LastRedrawTick != 0, step.redrawn);
    }
    EXPECT_TRUE(messenger.messages.isEmpty());
    // A null override cursor means that a cursor set during the work has been taken off again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TrackProgressTest, AnotherPathOnlyRepaintsTheListAndRedrawsTheMapAtItsEnd) {
    for (float percent : {0.0f, 50.0f, 101.0f, 102.0f}) {
        SCOPED_TRACE(percent);
        paths.Calls.clear();
        ResetMap();
        // Path 7 is in the list but is not the current row, so even 101 leaves the caption, the
        // charts and the map's position alone.
        progress.OnTrackProgress(7, "", "", percent, box);
        EXPECT_EQ(caption.text(), "before");
        EXPECT_EQ(paths.Calls, QStringList{"RepaintList"});
        EXPECT_FALSE(ShowsTheBox());
        EXPECT_EQ(map.LastRedrawTick != 0, percent == 102);
    }
}

TEST_F(TrackProgressTest, AFailingStepShowsItsBoxAndSkipsTheRepaint) {
    paths.fail = true;
    progress.OnTrackProgress(5, "", "", 101, box);
    EXPECT_EQ(messenger.messages, QStringList{"The charts cannot be built"});
    // The exception leaves the step before RepaintList, which is why that call is missing here
    // although it ends the same step above.
    EXPECT_EQ(paths.Calls, (QStringList{"RequestListView2SelectItem 5 true", "Unzoom"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TrackProgressTest, ARefreshRepaintsAfterTheZoomAndPassesFailuresOn) {
    progress.OnTrackRefreshProgress(5, "", "", 101, box);
    // The first four steps of a finished load end with one repaint; the refresh then adds a
    // second, after the zoom.
    EXPECT_EQ(paths.Calls,
              (QStringList{"RequestListView2SelectItem 5 true", "Unzoom", "RepaintList", "RepaintList"}));
    EXPECT_EQ(caption.text(), "");
    paths.fail = true;
    // OnTrackProgress turns this exception into a message box, while the refresh lets it reach the
    // caller and shows none.
    EXPECT_THROW(progress.OnTrackRefreshProgress(5, "", "", 101, box), EWorkstationError);
    EXPECT_TRUE(messenger.messages.isEmpty());
}

TEST(ProxySetup, TheStoredOptionsBecomeTheClientsProxy) {
    // Without a manual proxy the HTTP client gets no proxy addresses but keeps the name and
    // password, as the last case shows, while the tiles get plain defaults. In the tiles' struct
    // the password stands before the user name.
    const struct {
        TProxyOptions options;
        THttpProxyOptions client;
        TTilesProxy tiles;
    } cases[] = {
        {{true, "proxy.lan", 3128, false, "", ""},
         {{ppHttp, "proxy.lan", 3128}, {ppHttps, "proxy.lan", 3128}, "", ""},
         {false, "proxy.lan", "KALV", "", "", 3128}},
        {{true, "proxy.lan", 3128, true, "ivan", "pw"},
         {{ppHttp, "proxy.lan", 3128}, {ppHttps, "proxy.lan", 3128}, "ivan", "pw"},
         {false, "proxy.lan", "KALV", "pw", "ivan", 3128}},
        {{false, "proxy.lan", 3128, false, "", ""}, {{}, {}, "", ""}, {}},
        {{false, "", 8080, true, "ivan", "pw"}, {{}, {}, "ivan", "pw"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options.Host.toStdString());
        EXPECT_EQ(HttpProxyFor(c.options), c.client);
        EXPECT_TRUE(TilesProxyFor(c.options) == c.tiles);
    }
}

// A real request through a proxy that wants credentials: they go along
// exactly while "Authorisation needed" is ticked, with a manual proxy and with
// the one the system names.
TEST(ProxySetup, CredentialsReachTheProxyExactlyWhenAuthorisationIsNeeded) {
    TTestHttpServer origin;
    origin.SetAnswer("/DoCommand", TAnswer{200, "OK"});
    TTestProxy proxy(origin.Port(), "dispatcher:secret");
    const QByteArray proxyUrl = "http://127.0.0.1:" + QByteArray::number(proxy.Port());
    for (bool manual : {true, false}) {
        for (bool authorisation : {true, false}) {
            // The trace reads 11, 10, 1 or 0: manual in the tens, authorisation in the units.
            SCOPED_TRACE(manual * 10 + authorisation);
            if (!manual)
                qputenv("http_proxy", proxyUrl);
            TSwinHttp client;
            client.Proxy = HttpProxyFor({manual, "127.0.0.1", proxy.Port(), authorisation, "dispatcher", "secret"});
            bool ended = false;
            client.OnWorkEnd = [&ended](TSwinHttp *) { ended = true; };
            const int before = proxy.Requests().size();
            // Names under .invalid never resolve, so in the system proxy rounds the request can
            // get through only by way of the proxy.
            client.Get(QStringLiteral("http://%1:%2/DoCommand?cmd=x")
                           .arg(manual ? "127.0.0.1" : "gateway.invalid")
                           .arg(origin.Port()));
            ASSERT_TRUE(QTest::qWaitFor([&ended] { return ended; }, 20000));
            qunsetenv("http_proxy");
            // The proxy must have seen something new; otherwise the client went straight to the
            // origin and the header check would read an older request.
            ASSERT_GT(proxy.Requests().size(), before);
            EXPECT_EQ(client.StatusCode(), authorisation ? 200 : 407);
            // The last request is examined because a client may be refused once and ask again with
            // credentials. Without authorisation the header is absent, which reads as an empty
            // array, and the answer is 407.
            EXPECT_EQ(proxy.Requests().last().Headers.value("proxy-authorization"),
                      authorisation ? "Basic " + QByteArray("dispatcher:secret").toBase64() : QByteArray());
        }
    }
}

TEST(StartFolders, ADispatchersNameNeverLeadsOutOfItsFolder) {
    // Both slashes become underscores, so "../x" turns into ".._x", one plain name. Dots are
    // replaced only in "." and "..", which would mean a folder itself or its parent; "..." is an
    // ordinary name and stays. An empty name becomes "_", since otherwise the path would end at
    // the parent folder.
    const struct {
        QString name, file;
    } cases[] = {{"Диспетчер Север", "Диспетчер Север"}, {"../x", ".._x"}, {"..", "__"}, {".", "_"},
                 {"", "_"},  {"a\\b/c", "a_b_c"}, {"...", "..."}};
    for (const auto &c : cases)
        EXPECT_EQ(NameAsFileName(c.name), c.file) << c.name.toStdString();

    QTemporaryDir user;
    ASSERT_TRUE(StartFolders::CreateUserFolders(user.path()));
    const QString zones = StartFolders::CreateDispatcherZones(user.path(), "../x");
    EXPECT_EQ(QFileInfo(zones).canonicalFilePath(), QDir(user.filePath("Zones/.._x")).canonicalPath());
    // The canonical path of a missing folder is empty, so two missing ones would compare equal
    // above; this rules that out.
    EXPECT_TRUE(QFileInfo(zones).isDir());
    // entryList sorts by name, and the full comparison also catches a folder made beside the
    // expected ones.
    EXPECT_EQ(QDir(user.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"CarImages", "Commands", "Drivers", "Groups", "Messages", "Objects", "QuorvReports",
                           "Reactions", "RoutesCash6", "Sensors", "Zones"}));
}

TEST(ReportWindow, ListsTheReportsOfTheMenuAndNeedsASkinManager) {
    QMenu reports;
    reports.addAction("Trips and parkings")->setData(3);
    reports.addSeparator();
    reports.addAction("Fuel")->setData(8);
    TThemeManager skins;
    TReportForm form(nullptr, &skins, nullptr, "/u", "%ADDR%");
    form.AddReportsMenu(&reports);
    // The separator is left out of both the list and the popup, so "Fuel" has index 1 although it
    // is the menu's third action.
    ASSERT_EQ(form.ReportList->count(), 2);
    ASSERT_EQ(form.ReportsPopupMenu->actions().size(), 2);
    EXPECT_EQ(form.ReportsPopupMenu->actions()[1]->text(), "Fuel");
    EXPECT_EQ(form.ReportsPopupMenu->actions()[1]->data(), 8);
    // The 1 is the row in the list, not the 8 that the menu action carries.
    form.OpenReport(1, 1001);
    EXPECT_EQ(form.ReportList->currentRow(), 1);
    EXPECT_EQ(form.EntryForm(1), nullptr) << "no report family is registered";
    EXPECT_THROW(TReportForm(nullptr, nullptr, nullptr, "", ""), EWorkstationError);
}

TEST(WorkstationId, AddsTheAddressesLastByteToTheMachineNumber) {
    // The first eight hex digits are read as a 32-bit number, and the address's last byte, 77, is
    // added.
    EXPECT_EQ(WorkstationIdOf("0a1b2c3d4e5f60718293a4b5c6d7e8f9", "192.168.1.77"), 0x0a1b2c3du + 77);
    // The sum wraps at 32 bits: 0xffffffff + 5 gives 4.
    EXPECT_EQ(WorkstationIdOf("ffffffff00000000", "10.0.0.5"), 4u);
    EXPECT_EQ(WorkstationIdOf("", "10.0.0.5"), 5u);
    // Text that is not hex counts as 0, and so does a missing address.
    EXPECT_EQ(WorkstationIdOf("not hex", ""), 0u);
}

} // namespace
