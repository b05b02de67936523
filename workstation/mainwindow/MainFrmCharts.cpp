/*
 * Connects the main window to its speed charts. CreateCharts builds the chart object, gives it a
 * way to find the selected track and adds the legend command to its popup menu. The remaining
 * chart methods pass straight through to that object, so CreateCharts must run before them.
 */
#include "workstation/mainwindow/DispMainForm.h"

#include "workstation/mainwindow/LegendForm.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/paths/PathCharts.h"
#include "workstation/paths/PathsList.h"
#include "workstation/mainwindow/TrackProgress.h"

#include <QAction>
#include <QMenu>

void TMainFrm::CreateCharts() {
    Charts = new TPathCharts(ChartSlots, *Panel3, *InfoBox, messenger_);
    // The reset goes to the selected path's period while the map holds it.
    Charts->SelectedPath = [this]() -> std::shared_ptr<TTrackContainer> {
        quint32 pathId = 0;
        if (!MapWindow || !PathsList->SelectedPathId(pathId))
            return nullptr;
        const auto found = MapWindow->Tracks.find(pathId);
        // A selected path that the map has not loaded gives null, the same answer as no selection.
        return found == MapWindow->Tracks.end() ? nullptr : found->second;
    };
    trackProgress_->Unzoom = [this] { Unzoom(); };
    ActionShowChartLegend = new QAction(this);
    ActionShowChartLegend->setObjectName(QStringLiteral("ActionShowChartLegend"));
    Charts->ChartPopupMenu->addAction(ActionShowChartLegend);
    connect(ActionShowChartLegend, &QAction::triggered, this, &TMainFrm::ActionShowChartLegendExecute);
}

void TMainFrm::ActionShowChartLegendExecute() {
    TLegendForm legend(this);
    // Blocks here until the dialog is closed, so the local object outlives its use.
    legend.exec();
}

void TMainFrm::ClearCharts() { Charts->ClearCharts(); }

void TMainFrm::SyncChartTimeAxes(TChart &chart) { Charts->SyncChartTimeAxes(chart); }

void TMainFrm::Unzoom() { Charts->Unzoom(); }
