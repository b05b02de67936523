/*
 * Ties the playback window to the paths list and the map. A checkable action in the list's popup
 * menu shows or hides the window, and the window's callbacks pass each step, picked point and
 * centring request on to the map code. CreateSimForm comes first and needs the paths list with its
 * menu. The action's enabled and checked states are worked out afresh from the selection and the
 * window's visibility, not stored.
 */
#include "workstation/mainwindow/DispMainForm.h"

#include "platform/theme/Theme.h"
#include "workstation/paths/PathsList.h"
#include "workstation/paths/Simulator.h"
#include "workstation/paths/SimulatorMap.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

void TMainFrm::CreateSimForm() {
    SimForm = new TSimForm(this);
    SimForm->OnPlaybackStart = [this] { OnSimulationCenter(); };
    SimForm->OnPlaybackClose = [this] { HidePlaybackMarker(); };
    SimForm->PlaybackStep = [this] { OnSimulationMove(); };
    SimForm->OnPlaybackPoint = [this] { OnSimulationPoint(); };
    SimForm->EditColor = [this] { return theme_->GetActiveEditColor(); };
    SimForm->EditFontColor = [this] { return theme_->GetActiveEditFontColor(); };

    ActionPlayTrack = new QAction(this);
    ActionPlayTrack->setObjectName(QStringLiteral("ActionPlayTrack"));
    ActionPlayTrack->setCheckable(true);
    connect(ActionPlayTrack, &QAction::triggered, this, [this] { ActionPlayTrackExecute(); });
    PathsList->TrackListPopupMenu->addAction(ActionPlayTrack);
    // Refreshed again as the menu opens, because the window can be closed without this action and
    // the check mark would then be out of date.
    connect(PathsList->TrackListPopupMenu, &QMenu::aboutToShow, this, [this] { ActionPlayTrackUpdate(); });
    connect(PathsList->RequestListView, &QTreeWidget::itemSelectionChanged, this,
            [this] { ActionPlayTrackUpdate(); });
    RetranslatePlayback();
    ActionPlayTrackUpdate();
}

void TMainFrm::RetranslatePlayback() {
    // Lets a change of language come before CreateSimForm has made the action.
    if (!ActionPlayTrack)
        return;
    ActionPlayTrack->setText(tr("Simulate"));
    ActionPlayTrack->setToolTip(tr("Show simulator window"));
}

void TMainFrm::ActionPlayTrackExecute() {
    if (!SimForm)
        return;
    // Goes by the window, not by the action's check mark, which Qt has already flipped by the time
    // triggered arrives.
    const bool shown = !SimForm->isVisible();
    SimForm->setVisible(shown);
    SimulatorMap::ShowMarker(MapWindow, shown);
    ActionPlayTrackUpdate();
}

void TMainFrm::ActionPlayTrackUpdate() {
    if (!ActionPlayTrack)
        return;
    // In Qt an item can stay current after it is deselected, so both are asked.
    ActionPlayTrack->setEnabled(PathsList && PathsList->RequestListView->currentItem() &&
                                PathsList->RequestListView->currentItem()->isSelected());
    ActionPlayTrack->setChecked(SimForm && SimForm->isVisible());
}

void TMainFrm::OnSimulationMove() {
    if (SimForm)
        SimulatorMap::Step(*SimForm, MapWindow);
}

void TMainFrm::OnSimulationPoint() {
    if (SimForm)
        SimulatorMap::PointPicked(*SimForm, MapWindow);
}

void TMainFrm::OnSimulationCenter() {
    if (SimForm)
        SimulatorMap::Center(*SimForm, MapWindow);
}
