// "Simulate" from the paths list: the playback window over the main window's
// map, its marker shown and hidden with it, and the steps moving it.
#include "MainWindowFixture.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/map/overlay/SimObjUnit.h"
#include "workstation/paths/PathsList.h"
#include "workstation/paths/Simulator.h"

#include <QAction>
#include <QSlider>
#include <QTreeWidget>

namespace {

// Each test gets a started window and one ready path of five points, placed by hand both in the
// map's Tracks and in the paths list, so no track has to be loaded. The number 3 ties the two
// together: the key in Tracks and the row's user data must stay equal, or selecting the row would
// not lead to this path.
class PlaybackSession : public MainWindowTest {
protected:
    PlaybackSession() { WriteSettings(FirebirdSandbox::Instance().ThroughServer(FirebirdSandbox::Instance().StandinDatabase())); }

    void SetUp() override {
        window = Start({North});
        ASSERT_TRUE(window->Started()) << (messenger.messages + messenger.errors).join('|').toStdString();
        window->FormCreate();
        const QTreeWidgetItem *object = window->ObjectsTree->topLevelItem(0)->child(0);
        path->ObjectId = ObjectTreeNodes::NodeId(*object);
        path->LoadState = TTrackLoadState::Ready;
        for (int minute = 0; minute < 5; ++minute) {
            TTrackPoint point;
            point.REG_TIME = EncodeDateTime(QDate(2024, 3, 5), QTime(10, minute));
            point.O_X = 37.5 + minute * 0.002;
            point.O_Y = 55.75;
            point.O_VEL = 40;
            // The course grows by 10 with each point, so its value tells which point the marker
            // stands on: 20 belongs to index 2.
            point.O_CUR = float(10 * minute);
            path->Points.push_back(point);
        }
        window->MapWindow->Tracks[3] = path;
        row = new QTreeWidgetItem(window->PathsList->RequestListView, {object->text(0), "10:00", "10:04"});
        row->setData(0, Qt::UserRole, 3u);
    }

    bool MarkerShown() const { return !window->MapWindow->SimObject->isHidden(); }

    std::shared_ptr<TTrackContainer> path = std::make_shared<TTrackContainer>();
    std::unique_ptr<TMainFrm> window;
    // The tree widget given as its parent owns the row, so the fixture never deletes it.
    QTreeWidgetItem *row = nullptr;
};

TEST_F(PlaybackSession, SimulateShowsTheSelectedPathWithItsMarkerThatEachStepMoves) {
    ASSERT_NE(SimForm, nullptr);
    EXPECT_FALSE(window->ActionPlayTrack->isEnabled());
    window->PathsList->RequestListView->setCurrentItem(row);
    ASSERT_TRUE(window->ActionPlayTrack->isEnabled());
    // The slider's maximum is the count of points, 5, and not the last index, 4.
    EXPECT_EQ(SimForm->MoveScroll->maximum(), 5);
    EXPECT_EQ(SimForm->windowTitle(), TSimForm::tr("Simulation for ") + row->text(0) + " (10:00 - 10:04)");

    window->ActionPlayTrack->trigger();
    EXPECT_TRUE(SimForm->isVisible());
    EXPECT_TRUE(window->ActionPlayTrack->isChecked());
    EXPECT_TRUE(MarkerShown());

    SimForm->ActionPlay->trigger();
    window->OnSimulationMove();
    window->OnSimulationMove();
    EXPECT_EQ(SimForm->Index(), 2);
    EXPECT_EQ(window->MapWindow->PlayPoint.X, path->Points[2].O_X);
    EXPECT_EQ(window->MapWindow->SimObject->Course(), 20.0f);
    double x = 0, y = 0;
    // Latitude goes first here, so O_Y comes before O_X. The expected pixel is taken from the
    // map's own conversion and cut to whole numbers, which frees the check from a fixed map size
    // or zoom.
    ASSERT_TRUE(window->MapWindow->LatLonToPixel(path->Points[2].O_Y, path->Points[2].O_X, x, y));
    EXPECT_EQ(window->MapWindow->SimObject->geometry().center(), QPoint(int(x), int(y)));

    // Simulate again hides both; closing the window hides the marker too.
    window->ActionPlayTrack->trigger();
    EXPECT_FALSE(SimForm->isVisible());
    EXPECT_FALSE(MarkerShown());
    window->ActionPlayTrack->trigger();
    EXPECT_TRUE(MarkerShown());
    SimForm->close();
    EXPECT_FALSE(MarkerShown());
    // Playing began with ActionPlay above and must not go on behind a closed window.
    EXPECT_FALSE(SimForm->Playing());

    // The path closed in the list leaves the window empty.
    window->PathsList->ActionRemoveTrackExecute();
    EXPECT_EQ(SimForm->MoveScroll->maximum(), 0);
    EXPECT_FALSE(SimForm->ActionPlay->isEnabled());
}

} // namespace
