// The GPS receiver as object 0: the build's real libgpsfeed.so reading a
// pseudo-terminal, in an offline main window.

#include "MainWindowFixture.h"
#include "tests/gpsfeed/GpsFeedTestSupport.h"
#include "tests/support/Eventually.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/mainwindow/Navigator.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"

#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <dlfcn.h>
#include <thread>

using namespace ObjectTreeNodes;

namespace {

// Built from the same GPSFEED_FOLDER that the tests put into LibraryFolder, so LibraryInMemory
// asks about the very file the navigator loads.
const QString LibraryPath = QStringLiteral(GPSFEED_FOLDER "/libgpsfeed.so");

// RTLD_NOLOAD makes dlopen answer with a handle if the library is already resident and with null
// otherwise, so asking does not load it.
bool LibraryInMemory() {
    void *handle = dlopen(LibraryPath.toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    // A successful dlopen takes a reference even with RTLD_NOLOAD. Unless it is given back, the
    // library would stay mapped and the later unload checks would fail.
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// Time (1 March 2026, 09:30 UTC) and latitude (55.5) are the same in each fix, so tests tell fixes
// apart by longitude. The speed is in knots.
TSendedData Fix(double longitude, float knots, quint16 course, int satellites, bool valid) {
    TSendedData fix{};
    fix.time = EncodeDateTime(QDate(2026, 3, 1), QTime(9, 30));
    fix.longitude = longitude;
    fix.latitude = 55.5;
    fix.speed = knots;
    fix.course = course;
    fix.satellites = uint8_t(satellites);
    fix.valid = valid;
    return fix;
}

// The fix as the library's reader thread hands it over.
void FromReaderThread(const TSendedData &fix) { std::thread([fix] { TNavigator::OnNavigatorFix(fix); }).join(); }

// Works on a bare record, without window or library. The first fix has 15 satellites, which are
// cut to 12; the second has 5, which stay 5.
TEST(NavigatorFix, TheRecordTakesTheFixWithKilometresPerHourAndAtMostTwelveSatellites) {
    TSMovePoint object;
    // One point is put in beforehand, so the size check notices a tail that was cleared as well as
    // one that was extended.
    object.Tail.push_back({1, 2, 3});
    const TSendedData fix = Fix(-37.625, 10, 359, 15, true);
    ApplyNavigatorFix(object, fix);
    EXPECT_EQ(object.X, -37.625);
    EXPECT_EQ(object.Y, 55.5);
    // 10 knots times 1.852 is 18.52 km/h; the tolerance allows for float rounding.
    EXPECT_NEAR(object.Speed, 18.52, 0.005);
    EXPECT_EQ(object.Course, 359);
    EXPECT_EQ(object.Satellites, 12);
    EXPECT_EQ(object.NavValid, 1);
    // The fix carries UTC and the record keeps local time. Converting the expected value the same
    // way lets the test pass in any time zone.
    EXPECT_EQ(object.LastTime, UTCToLocal(fix.time));
    EXPECT_EQ(object.Tail.size(), 1u) << "the tail is the live link's";
    // An older fix still replaces the position.
    ApplyNavigatorFix(object, Fix(30, 0, 0, 5, false));
    // The second fix is marked invalid, yet its position is taken: X goes from -37.625 to 30 while
    // NavValid drops from 1 to 0.
    EXPECT_EQ(object.X, 30);
    EXPECT_EQ(object.Satellites, 5);
    EXPECT_EQ(object.NavValid, 0);
}

// A binding alone, for its failures.
class NavigatorFailure : public ::testing::Test {
protected:
    NavigatorFailure() : navigator(TNavigatorParts{&messenger, nullptr, [] { return nullptr; }, {}, {}, {}}) {
        navigator.LibraryFolder = GPSFEED_FOLDER;
    }

    // The text of the failure; empty when none.
    QString Failure(const QString &port) {
        // SetupNavigator reports failure by throwing. Turning the exception into text lets a test
        // compare it in one expression; an exception of another type still escapes and fails the
        // test.
        try {
            navigator.SetupNavigator({true, port, 4800});
        } catch (const EWorkstationError &error) {
            return error.Message();
        }
        return {};
    }

    // Must stay declared before the navigator, which is given its address: members are destroyed
    // in reverse order, so the messenger outlives it.
    TRecordingMessenger messenger;
    TNavigator navigator;
};

// Two reports are expected: the loader's own text goes to the messenger, and the thrown error
// carries the general one. The fresh temporary folder guarantees that the file is absent.
TEST_F(NavigatorFailure, AMissingLibraryGivesTheLoadersTextFirst) {
    QTemporaryDir empty;
    navigator.LibraryFolder = empty.path();
    EXPECT_EQ(Failure("/dev/ttyS0"), TNavigator::tr("Could not load library NMEA Interface"));
    ASSERT_EQ(messenger.messages.size(), 1);
    EXPECT_TRUE(messenger.messages[0].contains(empty.path() + "/libgpsfeed.so")) << messenger.messages[0].toStdString();
    EXPECT_FALSE(navigator.LibraryLoaded());
}

// This library loads but lacks the needed functions, so the loader has nothing to report and the
// thrown error is the whole message.
TEST_F(NavigatorFailure, ALibraryWithoutTheExportsIsRefused) {
    navigator.LibraryFolder = NO_EXPORTS_FOLDER;
    EXPECT_EQ(Failure("/dev/ttyS0"), TNavigator::tr("Error in NMEA interface library"));
    EXPECT_TRUE(messenger.messages.isEmpty());
}

// The library is loaded before the port is judged, so both failures leave it loaded but unbound.
TEST_F(NavigatorFailure, APortMustBeChosenAndOpen) {
    EXPECT_EQ(Failure(""), TNavigator::tr("You have not selected any port for Navigator! The list of available "
                                          "ports is empty. \nPerhaps, the Navigator is not already connected to "
                                          "the computer."));
    EXPECT_EQ(Failure("/dev/no-such-gps"),
              TNavigator::tr("The communication port of Navigator (") + "/dev/no-such-gps" +
                  TNavigator::tr(") is not available now!\nPerhaps he is busy with another program."));
    EXPECT_TRUE(navigator.LibraryLoaded()) << "kept for the next attempt";
    EXPECT_FALSE(navigator.Bound());
    // One unload after two failed attempts must free the library, so a repeated attempt may not
    // pile up loader references.
    navigator.UnloadNavigator();
    EXPECT_FALSE(LibraryInMemory());
}

class NavigatorWindow : public MainWindowTest {
protected:
    NavigatorWindow() { WriteSettings("127.0.0.1:None"); }

    void StoreNavigatorOptions(bool on, const QString &port) {
        StoreOptions(0);
        ports.ports = {port};
        WriteOptions(HKEY_CURRENT_USER, "\\Link", [&](TRegistry &r) {
            r.WriteInteger("UseNavigator", on);
            r.WriteString("GPSCOMPort", port);
        });
    }

    std::unique_ptr<TMainFrm> StartWindow() {
        auto window = Start({});
        if (window->Started()) {
            // Set before FormCreate and show, so that a receiver switched on in the options is
            // bound from the build's library during start-up.
            window->Navigator->LibraryFolder = GPSFEED_FOLDER;
            window->FormCreate();
            window->show();
        }
        return window;
    }

    // Returns a list rather than one node, so a test can notice a duplicate as well as a missing
    // node.
    static std::vector<QTreeWidgetItem *> NavigatorNodes(const TMainFrm &window) {
        std::vector<QTreeWidgetItem *> nodes;
        for (QTreeWidgetItem *node : ObjectNodes(*window.ObjectsTree))
            if (NodeId(*node) == 0)
                nodes.push_back(node);
        return nodes;
    }
};

TEST_F(NavigatorWindow, OffAtStartNothingIsLoaded) {
    StoreNavigatorOptions(false, "/dev/ttyS0");
    auto window = StartWindow();
    ASSERT_TRUE(window->Started());
    EXPECT_FALSE(window->Navigator->LibraryLoaded());
    EXPECT_FALSE(LibraryInMemory());
    EXPECT_TRUE(NavigatorNodes(*window).empty());
    EXPECT_FALSE(window->MapWindow->Objects.contains(0));
}

TEST_F(NavigatorWindow, TheReceiverMovesObjectZeroUntilTheOptionGoesOff) {
    // Declared before the window, so it is destroyed after it and the port stays open for as long
    // as the navigator may read it.
    gpsfeed::testing::PseudoTerminal receiver;
    StoreNavigatorOptions(true, QString::fromStdString(receiver.SlavePath()));
    auto window = StartWindow();
    ASSERT_TRUE(window->Started());
    EXPECT_TRUE(messenger.errors.isEmpty()) << messenger.errors.join('|').toStdString();
    ASSERT_EQ(NavigatorNodes(*window).size(), 1u);
    EXPECT_EQ(NavigatorNodes(*window)[0]->text(0), TObjectTree::tr("*Navigator"));
    EXPECT_TRUE(window->Navigator->Bound());

    std::vector<std::pair<quint64, bool>> refreshes; // the id, on the main thread
    TNavigatorParts &parts = window->Navigator->Parts();
    // The capture copies the old callback before the assignment replaces it; the wrapper therefore
    // forwards to the original and not to itself.
    parts.RefreshSelectedState = [&, refresh = parts.RefreshSelectedState](quint64 id) {
        refreshes.emplace_back(id, QThread::currentThread() == qApp->thread());
        refresh(id);
    };

    // A receiver at 4 Hz; the library hands over its newest fix after 5 s.
    QTimer receiverClock;
    // Degrees and minutes run together: 5530.000 is 55 + 30/60 = 55.5, and 03737.500 is 37 +
    // 37.5/60 = 37.625. The date 010326 is 1 March 2026, and 010.0 is the speed in knots.
    const std::string sentence =
        gpsfeed::testing::Sentence("GNRMC,093000.00,A,5530.000,N,03737.500,E,010.0,045.0,010326,,,A");
    QObject::connect(&receiverClock, &QTimer::timeout, [&] { receiver.Write(sentence); });
    receiverClock.start(250);
    TSMovePointSet &objects = window->MapWindow->Objects;
    ASSERT_EVENTUALLY_WITHIN(objects.at(0).LastTime > 0, 20000);
    // Further sentences could put 37.625 back over the longitudes that the hand-made fixes below
    // set and wait for.
    receiverClock.stop();
    // Refers into the set, so it must not be read once the option goes off and object 0 is erased.
    const TSMovePoint &navigator = objects.at(0);
    EXPECT_NEAR(navigator.X, 37.625, 1e-9);
    EXPECT_NEAR(navigator.Y, 55.5, 1e-9);
    EXPECT_NEAR(navigator.Speed, 18.52, 0.005);
    EXPECT_EQ(navigator.Course, 45);
    EXPECT_EQ(navigator.NavValid, 1);
    EXPECT_EQ(navigator.LastTime, UTCToLocal(EncodeDateTime(QDate(2026, 3, 1), QTime(9, 30))));
    ASSERT_FALSE(refreshes.empty()) << "nothing selected";
    // The true says that the refresh ran on the main thread, although the fix came from the
    // library's reader thread.
    EXPECT_EQ(refreshes[0], std::make_pair(quint64(0), true));

    // Another object selected: its state stays; object 0 selected: refreshed.
    QTreeWidgetItem *other = window->ObjectTreeOps->AddObjectNode(window->ObjectsTree->topLevelItem(0), "Другой", 7, 2);
    window->ObjectsTree->setCurrentItem(other);
    refreshes.clear();
    FromReaderThread(Fix(30.25, 0, 90, 4, true));
    // The fix is applied when the main thread handles its events, not inside OnNavigatorFix, hence
    // the wait.
    ASSERT_EVENTUALLY(objects.at(0).X == 30.25);
    EXPECT_TRUE(refreshes.empty());
    window->ObjectsTree->setCurrentItem(NavigatorNodes(*window)[0]);
    FromReaderThread(Fix(30.5, 0, 90, 4, true));
    ASSERT_EVENTUALLY(objects.at(0).X == 30.5);
    // Exactly one: selecting the node does not go through this callback, the fix does.
    EXPECT_EQ(refreshes.size(), 1u);

    // A fix handed over just before the option goes off does not bring it back.
    FromReaderThread(Fix(31, 0, 90, 4, true));
    // No events have run since the fix was handed over, so it is still waiting when the navigator
    // is taken down.
    window->OptionsModel().Values().UseNavigator = false;
    window->SetupNavigator();
    EXPECT_TRUE(NavigatorNodes(*window).empty());
    EXPECT_FALSE(objects.contains(0));
    EXPECT_FALSE(window->Navigator->LibraryLoaded());
    EXPECT_FALSE(LibraryInMemory());
    // Delivers the waiting fix now; it must find the navigator gone and not create object 0 again.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(objects.contains(0));
    EXPECT_TRUE(messenger.errors.isEmpty()) << messenger.errors.join('|').toStdString();
}

} // namespace
