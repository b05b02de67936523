#pragma once

#include "workstation/core/TrackAnalysis.h"

#include <QCoreApplication>
#include <functional>

class QLabel;
class TIMapShowForm;
class TMessenger;
class TPathsList;

// Keeps the paths list, the charts caption and the map in step with path
// loads: the selected path shows "Downloading..." and its percentage, gets
// its charts and the map's zoom when its analysis is done, and every path
// lets the map draw it when its load ends. Main thread only.
class TTrackProgress {
    Q_DECLARE_TR_FUNCTIONS(TTrackProgress)

public:
    // map gives the map window, or null while there is none.
    TTrackProgress(TPathsList &paths, QLabel &chartsCaption, std::function<TIMapShowForm *()> map,
                   TMessenger &messenger);

    // The progress of "Add path" and of changed path properties: a failure
    // is shown in a box and ends the step before the list is repainted.
    void OnTrackProgress(quint32 pathId, const QString &status, const QString &result, float percent,
                         const TTrackBox &box);
    // The progress of "Refresh path": a failure goes back to the loader.
    void OnTrackRefreshProgress(quint32 pathId, const QString &status, const QString &result, float percent,
                                const TTrackBox &box);

    // Resets the charts' time window when the selected path's analysis is done.
    std::function<void()> Unzoom;

    // The caption of a percentage while loading: "Downloaded: 33%".
    static QString DownloadedText(float percent);

private:
    void Step(quint32 pathId, float percent, const TTrackBox &box, bool refresh);
    bool IsSelected(quint32 pathId) const;

    TPathsList &paths_;
    QLabel &chartsCaption_;
    std::function<TIMapShowForm *()> map_;
    TMessenger &messenger_;
};
