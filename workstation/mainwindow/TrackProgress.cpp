/*
 * Translates the progress number of a path load into changes of the paths list, the charts caption
 * and the map. Both public handlers pass it to Step, which reads it as a phase: up to 0 is the
 * start, below 101 loading, from 101 analysed and from 102 finished. They differ in how they treat
 * exceptions and in the wait cursor.
 */
#include "workstation/mainwindow/TrackProgress.h"

#include "workstation/core/Messenger.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/paths/PathsList.h"

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>
#include <cmath>
#include <exception>
#include <optional>

namespace {

// The hourglass while the charts are built.
class TWaitCursor {
public:
    // Override cursors form a stack, so each set needs exactly one restore; tying the pair to an
    // object's lifetime keeps that true when an exception passes.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

constexpr float AnalysedPercent = 101;
constexpr float FinishedPercent = 102;

} // namespace

TTrackProgress::TTrackProgress(TPathsList &paths, QLabel &chartsCaption, std::function<TIMapShowForm *()> map,
                               TMessenger &messenger)
    : paths_(paths), chartsCaption_(chartsCaption), map_(std::move(map)), messenger_(messenger) {}

// Rounds to the nearest whole number: 33.4 shows 33% and 99.5 shows 100%.
QString TTrackProgress::DownloadedText(float percent) {
    return tr("Downloaded:") + u' ' + QString::number(std::lround(percent)) + u'%';
}

// False as well when no path is selected, since the id is compared only after SelectedPathId
// succeeds.
bool TTrackProgress::IsSelected(quint32 pathId) const {
    quint32 selected = 0;
    return paths_.SelectedPathId(selected) && selected == pathId;
}

void TTrackProgress::OnTrackProgress(quint32 pathId, const QString &, const QString &, float percent,
                                     const TTrackBox &box) {
    try {
        // Filled only for the analysed phase, where Step selects the path again. If Step throws,
        // the cursor is restored before the handler below shows its message box.
        std::optional<TWaitCursor> wait;
        if (percent >= AnalysedPercent && percent < FinishedPercent)
            wait.emplace();
        Step(pathId, percent, box, false);
        wait.reset();
        paths_.RepaintList();
    } catch (const std::exception &error) {
        messenger_.ShowMessage(QString::fromUtf8(error.what()));
    }
}

void TTrackProgress::OnTrackRefreshProgress(quint32 pathId, const QString &, const QString &, float percent,
                                            const TTrackBox &box) {
    // Nothing is caught here, so a throw from Step also skips the repaint.
    Step(pathId, percent, box, true);
    paths_.RepaintList();
}

// Every phase but the last acts only on the selected path; loads of other paths leave the caption
// and the charts alone.
void TTrackProgress::Step(quint32 pathId, float percent, const TTrackBox &box, bool refresh) {
    if (percent <= 0) {
        if (IsSelected(pathId)) {
            paths_.RequestListView2SelectItem(nullptr, true);
            chartsCaption_.setText(tr("Downloading..."));
        }
    } else if (percent < AnalysedPercent) {
        // A percentage of exactly 100 still counts as loading; the caption stays until the
        // analysed phase clears it.
        if (IsSelected(pathId))
            chartsCaption_.setText(DownloadedText(percent));
    } else if (percent < FinishedPercent) {
        if (IsSelected(pathId)) {
            paths_.RequestListView2SelectItem(paths_.RequestListView->selectedItems().first(), true);
            if (Unzoom)
                Unzoom();
            // The map is asked for at each use because the window may not exist at that moment.
            if (TIMapShowForm *map = map_())
                map->ZoomToBox(false, box.MaxLat, box.MinLat, box.MaxLon, box.MinLon);
            if (refresh)
                paths_.RepaintList();
            chartsCaption_.clear();
        }
    } else if (TIMapShowForm *map = map_()) {
        // Runs for unselected paths too, as the map can draw any loaded path.
        map->RedrawMap();
    }
}
