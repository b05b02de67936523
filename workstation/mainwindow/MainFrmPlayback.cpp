#include "workstation/mainwindow/DispMainForm.h"

#include "workstation/map/MapWindow2.h"
#include "workstation/map/SimObjUnit.h"
#include "workstation/paths/PathsList.h"
#include "workstation/paths/PlaybackSteps.h"
#include "workstation/paths/Simulator.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

void TMainFrm::CreateSimForm() {
    SimForm = new TSimForm(this);
    SimForm->OnPlaybackStart = [this] { OnSimulationCenter(); };
    SimForm->OnPlaybackClose = [this] { HidePlaybackMarker(); };
    SimForm->PlaybackStep = [this] { OnSimulationMove(); };
    SimForm->OnPlaybackPoint = [this] { OnSimulationPoint(); };

    ActionPlayTrack = new QAction(this);
    ActionPlayTrack->setObjectName(QStringLiteral("ActionPlayTrack"));
    ActionPlayTrack->setCheckable(true);
    connect(ActionPlayTrack, &QAction::triggered, this, [this] { ActionPlayTrackExecute(); });
    PathsList->TrackListPopupMenu->addAction(ActionPlayTrack);
    connect(PathsList->TrackListPopupMenu, &QMenu::aboutToShow, this, [this] { ActionPlayTrackUpdate(); });
    connect(PathsList->RequestListView, &QTreeWidget::itemSelectionChanged, this,
            [this] { ActionPlayTrackUpdate(); });
    RetranslatePlayback();
    ActionPlayTrackUpdate();
}

void TMainFrm::RetranslatePlayback() {
    if (!ActionPlayTrack)
        return;
    ActionPlayTrack->setText(tr("Simulate"));
    ActionPlayTrack->setToolTip(tr("Show simulator window"));
}

void TMainFrm::ActionPlayTrackExecute() {
    if (!SimForm)
        return;
    const bool shown = !SimForm->isVisible();
    SimForm->setVisible(shown);
    if (MapWindow) {
        MapWindow->PlayPoint.Shown = shown;
        if (MapWindow->SimObject)
            MapWindow->SimObject->setVisible(shown);
    }
    ActionPlayTrackUpdate();
}

void TMainFrm::ActionPlayTrackUpdate() {
    if (!ActionPlayTrack)
        return;
    ActionPlayTrack->setEnabled(PathsList && PathsList->RequestListView->currentItem() &&
                                PathsList->RequestListView->currentItem()->isSelected());
    ActionPlayTrack->setChecked(SimForm && SimForm->isVisible());
}

void TMainFrm::OnSimulationMove() {
    if (!MapWindow || !SimForm)
        return;
    SimForm->StepForward();
    if (SimForm->Playing())
        MovePlayPoint();
}

void TMainFrm::OnSimulationPoint() {
    if (MapWindow && SimForm)
        MovePlayPoint();
}

void TMainFrm::MovePlayPoint() {
    const TTrackPoint *point = SimForm->CurrentPoint();
    if (!point)
        return;
    TSMovePoint &play = MapWindow->PlayPoint;
    play.X = point->O_X;
    play.Y = point->O_Y;
    play.Course = point->O_CUR;
    if (!PlaybackSteps::IsStanding(point->O_VEL) && !MapWindow->IsPointInView(play.Y, play.X))
        MapWindow->ViewSelected(play.Y, play.X);
    MapWindow->MoveSimObject();
}

void TMainFrm::OnSimulationCenter() {
    if (!MapWindow || !SimForm || !SimForm->CurrentPoint())
        return;
    const TTrackPoint &point = *SimForm->CurrentPoint();
    try {
        MapWindow->ViewSelected(point.O_Y, point.O_X);
    } catch (const std::exception &) {
        MapWindow->ViewAll();
    }
}
