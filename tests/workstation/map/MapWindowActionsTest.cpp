/*
 * Drives the map window through its actions and checks the modes, flags, button states and redraws
 * that follow, then full screen in and out of a dock, and last the pre-loading of tiles. Action
 * states are refreshed by UpdateActions, so a test calls it or waits before reading them. The
 * pre-load tests fill two hooks of the window: ExecDialog answers the level dialog in code, and
 * NewFetchThread supplies a thread that counts levels in a TFetchLog. The last test clears the
 * second hook to run the real download against a loopback server.
 */
#include "tests/platform/http/LoopbackListener.h"
#include "tests/support/Eventually.h"
#include "tests/workstation/map/MapWindowFixture.h"

#include "platform/mapcontrol/MapTiles.h"
#include "workstation/map/view/MapFullScreen.h"
#include "workstation/map/view/MapTilePreload.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Counts the redraws that the view switches ask for.
class TCountingMap : public TIMapShowForm {
public:
    using TIMapShowForm::TIMapShowForm;
    int redraws = 0;
    // Counts the call and passes it on, so the window still draws as usual.
    void RedrawMap() override {
        ++redraws;
        TIMapShowForm::RedrawMap();
    }
};

class MapWindowActionsTest : public MapSourcesFixture {};

TEST_F(MapWindowActionsTest, OneLevelZoomsFollowTheLevelLimits) {
    auto window = NewWindow();
    window->MapWindow->SetCurrentZoom(2);
    // The button state follows the zoom after a delay, hence the wait. Once it has arrived, the
    // opposite button can be read directly.
    ASSERT_EVENTUALLY(!window->ActionCurZoomOut->isEnabled());
    EXPECT_TRUE(window->ActionCurZoomIn->isEnabled());
    const int top = window->MapWindow->Tiles().MaxZoom();
    window->MapWindow->SetCurrentZoom(top);
    ASSERT_EVENTUALLY(!window->ActionCurZoomIn->isEnabled());
    EXPECT_TRUE(window->ActionCurZoomOut->isEnabled());
    // Triggering zoom-in at the top level must leave the level as it is.
    window->ActionCurZoomIn->trigger();
    EXPECT_EQ(window->MapWindow->CurrentZoom(), top);
    window->MapWindow->SetCurrentZoom(2); // every change of the view, not only the first
    ASSERT_EVENTUALLY(!window->ActionCurZoomOut->isEnabled());
}

TEST_F(MapWindowActionsTest, TheToolBarShowsEveryButtonInANarrowDock) {
    auto window = NewWindow();
    window->resize(900, 600);
    window->show();
    ASSERT_EVENTUALLY(window->ToolBar1->widgetForAction(window->ActionSelect)->isVisible());
    for (QAction *action : window->ToolBar1->actions()) {
        SCOPED_TRACE(action->objectName().toStdString());
        EXPECT_FALSE(action->icon().isNull());
        // A button that did not fit would be hidden although its action is visible. An action
        // hidden on purpose must have a hidden button, so the two are compared instead of
        // expecting all to be visible.
        EXPECT_EQ(window->ToolBar1->widgetForAction(action)->isVisible(), action->isVisible());
    }
    // This is the object name Qt gives a tool bar's overflow button. A bar that has none passes as
    // well.
    auto *overflow = window->ToolBar1->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    EXPECT_TRUE(overflow == nullptr || !overflow->isVisible());
}

TEST_F(MapWindowActionsTest, DistanceMeasurementIsCheckedOnlyInItsModeWithTheControl) {
    // The argument false asks for a window without the map control, where measuring cannot be
    // offered.
    auto bare = NewWindow(false);
    bare->UpdateActions();
    EXPECT_FALSE(bare->ActionRuleMode->isEnabled());
    auto window = NewWindow();
    window->ActionRuleMode->trigger();
    window->UpdateActions();
    EXPECT_EQ(window->MapMode, 1);
    EXPECT_TRUE(window->ActionRuleMode->isChecked());
    window->ActionMeasureArea->trigger();
    window->UpdateActions();
    // The modes exclude each other: measuring an area (5) replaces measuring a distance (1), and
    // triggering the same action again returns to mode 0.
    EXPECT_EQ(window->MapMode, 5);
    EXPECT_FALSE(window->ActionRuleMode->isChecked());
    window->ActionMeasureArea->trigger();
    EXPECT_EQ(window->MapMode, 0);
}

TEST_F(MapWindowActionsTest, InertiaFromTheAutomaticStateTurnsOn) {
    auto window = NewWindow();
    // The setting has three states, and automatic does not count as on: the first trigger gives
    // on, the second off.
    window->MapWindow->SetInertiaOnPanning(TMapWinMap::asAuto);
    window->ActionInertiaOnPanning->trigger();
    EXPECT_EQ(window->MapWindow->InertiaOnPanning(), TMapWinMap::asOn);
    window->ActionInertiaOnPanning->trigger();
    EXPECT_EQ(window->MapWindow->InertiaOnPanning(), TMapWinMap::asOff);
    window->UpdateActions();
    EXPECT_FALSE(window->ActionInertiaOnPanning->isChecked());
}

TEST_F(MapWindowActionsTest, TheTailWaitsForTheNextRedrawWhileTheOtherSwitchesRedraw) {
    // Built here and not by NewWindow, because the counting subclass is needed; the messenger,
    // cache folder and map control are therefore set up by hand.
    TCountingMap window(nullptr, nullptr);
    window.Messenger = &boxes;
    window.TileCacheFolders = {dataHome.FilePath("cache")};
    window.InitMap(2);
    const bool tail = window.ShowTail;
    // Taken after InitMap, so that redraws made while setting up do not count.
    int redraws = window.redraws;
    window.ActionShowTail->trigger();
    EXPECT_EQ(window.ShowTail, !tail);
    EXPECT_EQ(window.redraws, redraws);
    struct Switch {
        QAction *action;
        // A reference, so that after the trigger it shows the window's new value, while the copy
        // in before keeps the old one.
        bool &flag;
    };
    for (const Switch &item : {Switch{window.ActionShowZones, window.ShowZones},
                               Switch{window.ActionShowVector, window.ShowVectors},
                               Switch{window.ActionShowIcons, window.ShowEventIcons}}) {
        const bool before = item.flag;
        redraws = window.redraws;
        item.action->trigger();
        EXPECT_EQ(item.flag, !before) << item.action->objectName().toStdString();
        // Exactly one redraw for one switch; a second would be wasted work and none would leave
        // the old picture.
        EXPECT_EQ(window.redraws, redraws + 1) << item.action->objectName().toStdString();
        window.UpdateActions();
        EXPECT_EQ(item.action->isChecked(), item.flag);
    }
}

TEST_F(MapWindowActionsTest, FindTheAddressIsOfferedOnlyWhileMovingAndAMenuItemChecksWithItsAction) {
    auto window = NewWindow();
    window->ActionZoomIn->trigger();
    window->UpdateActions();
    EXPECT_FALSE(window->ActionAddress->isVisible());
    window->ActionPan->trigger();
    window->UpdateActions();
    EXPECT_TRUE(window->ActionAddress->isVisible());
    EXPECT_TRUE(window->PopupMenu1->actions().contains(window->ActionAddress));

    QMenu mainMenu;
    mainMenu.addAction(window->ActionShowZones);
    const bool shown = window->ShowZones;
    // The menu holds the same QAction as the window, so choosing the entry flips the window's flag
    // and the check mark together.
    mainMenu.actions().constFirst()->trigger();
    ASSERT_EVENTUALLY_EQ(window->ActionShowZones->isChecked(), !shown);
    EXPECT_EQ(window->ShowZones, !shown);

    // "Geofences" is checked by the same rules, whoever switched the flag.
    window->ShowGeofences = !window->ShowGeofences;
    window->UpdateActions();
    EXPECT_EQ(window->ActionShowCPoints->isChecked(), window->ShowGeofences);
    // The count also catches an action put into the pop-up twice.
    EXPECT_EQ(window->PopupMenu1->actions().count(window->ActionAddUserPointAtCursor), 1);
}

TEST_F(MapWindowActionsTest, FullScreenLeavesTheDockAndComesBackByTheActionAndByEscape) {
    QWidget dock;
    auto *dockLayout = new QVBoxLayout(&dock);
    auto window = NewWindow();
    dockLayout->addWidget(window.get());
    dock.resize(800, 600);
    dock.show();
    // Both ways back are tried on one window, so the second round also shows that returning to the
    // dock leaves full screen usable again.
    for (const bool byEscape : {false, true}) {
        window->ActionFullScreen->trigger();
        // In full screen the window is a top-level one, without the dock as parent.
        ASSERT_EQ(window->parentWidget(), nullptr);
        EXPECT_TRUE(window->ActionFullScreen->isChecked());
        EXPECT_EQ(window->sPanel1->height(), TMapFullScreen::FoldedPanelHeight);
        QEvent enter(QEvent::Enter);
        // Events are sent directly, so the real cursor does not matter: entering the folded panel
        // opens it, and a move over the map at y = 200 folds it again.
        QApplication::sendEvent(window->sPanel1, &enter);
        EXPECT_EQ(window->sPanel1->maximumHeight(), TMapFullScreen::PanelHeight);
        QMouseEvent move(QEvent::MouseMove, QPointF(50, 200), QPointF(50, 200), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(window->MapWindow, &move);
        EXPECT_EQ(window->sPanel1->maximumHeight(), TMapFullScreen::FoldedPanelHeight);
        if (byEscape) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(window.get(), &escape);
        } else {
            window->ActionFullScreen->trigger();
        }
        ASSERT_EQ(window->parentWidget(), &dock);
        // The window has to come back to its old place in the layout, not merely to the same
        // parent.
        EXPECT_EQ(dockLayout->indexOf(window.get()), 0);
        EXPECT_EQ(window->sPanel1->maximumHeight(), TMapFullScreen::PanelHeight);
        window->UpdateActions();
        EXPECT_FALSE(window->ActionFullScreen->isChecked());
    }
    // Taken out of the dock, so that the unique_ptr is its only owner when the locals are
    // destroyed.
    window->setParent(nullptr);
}

// Levels fetched, counted outside the thread that frees itself.
struct TFetchLog {
    // Atomic because the fetch thread raises it while the test reads it.
    std::atomic_int calls{0};
    std::mutex lock;
    std::condition_variable released;
    // Set before the fetch thread starts and left alone while it runs.
    bool hold = false;
};

class TCountingFetch : public TFetchMapThread {
public:
    // The log is kept by reference and has to outlive the thread; it is a member of the test
    // fixture.
    explicit TCountingFetch(TFetchLog &log) : log_(log) {}

protected:
    int PrefetchLevel(int) override {
        ++log_.calls;
        // As the real pre-fetch does, a stop is noticed without being signalled.
        std::unique_lock guard(log_.lock);
        // While hold is set the level does not finish. The wait ends at least every 20 ms to look
        // at the stop flag again, so a missed notification costs no more than that.
        while (log_.hold && !StopFlag())
            log_.released.wait_for(guard, std::chrono::milliseconds(20));
        return 0;
    }

private:
    TFetchLog &log_;
};

class MapTilePreloadTest : public MapSourcesFixture {
protected:
    std::unique_ptr<TIMapShowForm> PreloadWindow(int from, int to, bool ok = true) {
        auto window = NewWindow();
        // Stands in for the user at the level dialog. The first entry of both lists is level 12,
        // so level 14 is index 2. Cancelling leaves before OKButtonClick, which is the step that
        // accepts the values.
        window->ExecDialog = [from, to, ok](QDialog &dialog) {
            auto &form = static_cast<TMapLoadForm &>(dialog);
            form.FromComboBox->setCurrentIndex(from - 12);
            form.ToComboBox->setCurrentIndex(to - 12);
            if (!ok)
                return int(QDialog::Rejected);
            form.OKButtonClick();
            return dialog.result();
        };
        window->NewFetchThread = [this] { return new TCountingFetch(log); };
        return window;
    }
    TFetchLog log;
};

TEST_F(MapTilePreloadTest, TheDialogRemembersItsValuesAndStartsAboveTheMapsLevel) {
    {
        TMapLoadForm form;
        form.FromComboBox->setCurrentIndex(2);
        form.ToComboBox->setCurrentIndex(5);
        form.SetLoadMode(2);
        form.DayEdit->setValue(90);
        form.OKButtonClick();
    }
    TMapLoadForm again;
    // Index 2 is level 14 and index 5 is level 17. The first form is already gone, so the values
    // come from what its OK click stored.
    EXPECT_EQ(again.GetFromLevel(), 14);
    EXPECT_EQ(again.GetToLevel(), 17);
    EXPECT_EQ(again.GetLoadMode(), 2);
    EXPECT_EQ(again.DayEdit->value(), 90);
    again.SetLevels(10, 20);
    // Level 10 lies below the first entry and is raised to 12, while 20 is in the list and stays.
    EXPECT_EQ(again.GetFromLevel(), 12);
    EXPECT_EQ(again.GetToLevel(), 20);
    again.SetLoadMode(7);
    // A mode outside the known ones falls back to 0.
    EXPECT_EQ(again.GetLoadMode(), 0);
}

TEST_F(MapTilePreloadTest, CancelStartsNothing) {
    auto window = PreloadWindow(12, 14, false);
    window->ActionRenewMap->trigger();
    EXPECT_TRUE(window->MapLoadProgress.isNull());
    EXPECT_EQ(log.calls, 0);
    EXPECT_EQ(TMapLoadForm().GetFromLevel(), 12); // nothing stored
}

TEST_F(MapTilePreloadTest, EveryLevelIsFetchedAndTheBarsEndFull) {
    for (const auto &[from, to] : {std::pair{12, 20}, std::pair{15, 15}}) {
        // The log is shared by both rounds, so the count starts again for each.
        log.calls = 0;
        auto window = PreloadWindow(from, to);
        window->ActionRenewMap->trigger();
        auto *progress = window->MapLoadProgress->findChild<QProgressBar *>(QStringLiteral("CommonBar"));
        ASSERT_NE(progress, nullptr);
        ASSERT_EVENTUALLY_EQ(progress->value(), 100);
        // Both ends are included: 12 to 20 makes nine calls, 15 to 15 makes one.
        EXPECT_EQ(log.calls, to - from + 1);
        EXPECT_EQ(window->MapLoadProgress->findChild<QProgressBar *>(QStringLiteral("LayerBar"))->value(), 100);
    }
}

TEST_F(MapTilePreloadTest, ClosingTheProgressWindowStopsTheDownloadAndHearsNothingMore) {
    // Set before the start, so the first of the nine levels stays unfinished and the count must
    // remain 1 after closing.
    log.hold = true;
    auto window = PreloadWindow(12, 20);
    window->ActionRenewMap->trigger();
    ASSERT_EVENTUALLY_EQ(log.calls.load(), 1);
    // Both objects delete themselves after the close, so they are watched through pointers that
    // turn null. The thread is fetched now, while the progress window can still be asked for it.
    QPointer<QWidget> progress = window->MapLoadProgress;
    QPointer<TFetchMapThread> thread = static_cast<TMapLoadPrgForm *>(progress.data())->Thread;
    progress->close();
    // Wakes the held fetch at once instead of at its next 20 ms check.
    log.released.notify_all();
    ASSERT_EVENTUALLY(progress.isNull() && thread.isNull());
    EXPECT_EQ(log.calls, 1);
}

// The real pre-load against a tile server that takes every request and never
// answers: closing its window, or the map window (as the program's end
// does), stops and joins the thread at once, before the map control goes.
TEST_F(MapTilePreloadTest, ClosingDuringAPreloadFromASilentServerEndsAtOnce) {
    std::atomic_int requests{0};
    TLoopbackListener silent([&requests](QTcpSocket *, const TRecordedRequest &) { ++requests; });
    const QString pattern = QStringLiteral("http://127.0.0.1:%1/t/{zoom}/{x}/{y}.png").arg(silent.Port());
    QTemporaryDir cache;
    for (const bool closeMapWindow : {false, true}) {
        SCOPED_TRACE(closeMapWindow ? "the map window closed" : "the progress window closed");
        // The request count runs on through both rounds, so each one waits for growth from its own
        // start.
        const int before = requests;
        auto window = PreloadWindow(14, 16);
        // Drops the counting thread set by PreloadWindow, so that the window runs its real
        // download.
        window->NewFetchThread = nullptr;
        TMapTiles &tiles = window->MapWindow->Tiles();
        ASSERT_TRUE(tiles.Providers().Add(1100, QStringLiteral("Silent"), pattern, 0, 0, 19, QStringLiteral("test")));
        window->MapWindow->SetTileProvider(1100);
        // Each round has its own cache file, mwtiles0.db3 and then mwtiles1.db3, so nothing from
        // the first can serve the second.
        tiles.SetDiskCacheFilename(cache.filePath(QStringLiteral("mwtiles%1.db3").arg(closeMapWindow)));
        window->ActionRenewMap->trigger();
        ASSERT_FALSE(window->MapLoadProgress.isNull());
        QPointer<TFetchMapThread> thread = static_cast<TMapLoadPrgForm *>(window->MapLoadProgress.data())->Thread;
        // Closing starts once a request is waiting for its answer; earlier, the thread might not
        // be in the network call that is under test.
        ASSERT_EVENTUALLY(requests > before);

        QElapsedTimer clock;
        clock.start();
        if (closeMapWindow)
            window.reset();
        else
            window->MapLoadProgress->close();
        // The clock covers the closing call itself, which has to return within a second. The
        // thread object may be deleted a little later, so that is waited for separately.
        EXPECT_LT(clock.elapsed(), 1000);
        ASSERT_EVENTUALLY(thread.isNull());
    }
}

} // namespace
