// The main window's paths list: the request dialog, made once, and what the
// list takes from the session, the map window, the theme and the playback.
#include "workstation/mainwindow/DispMainForm.h"

#include "platform/db/DbConnection.h"
#include "platform/db/ServiceSettings.h"
#include "platform/theme/Theme.h"
#include "workstation/core/DataLists.h"
#include "workstation/core/DispDM.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"
#include "workstation/paths/PathCharts.h"
#include "workstation/paths/PathsList.h"
#include "workstation/paths/Simulator.h"
#include "workstation/paths/TrackDlg.h"

// The map window, the paths list and the data module must exist already, since they are
// dereferenced here. The theme, the charts and the object tree are reached only when their
// callbacks run.
void TMainFrm::CreatePathsList() {
    TrackParamsFrm = new TTrackParamsFrm(MapWindow->Objects, this);
    TPathsList &paths = *PathsList;
    paths.TrackParamsFrm = TrackParamsFrm;
    paths.Panel3 = Panel3;
    paths.Map = [this] { return MapWindow; };
    paths.MainObjectsTree = ObjectsTree;
    // Built anew at each call: the settings file is loaded again, so a changed setting counts from
    // the next request on.
    paths.Source = [this] {
        return TTrackSource{dm_->HesperBase->DatabaseName(),
                            ServiceSettings::Load(services_.SettingsPath).Workstation(),
                            UserFolder + QStringLiteral("/RoutesCash6")};
    };
    // Hands out the address of the data module's own map, not a copy, so it is good only while the
    // module lives.
    paths.Reactions = [this]() -> const TReactionInfoMap * { return &dm_->Lists->ReactionMap; };
    paths.EarliestDate = dm_->PassToDate;
    // Raw pointers into the data module's shift arrays: those must neither be freed nor move while
    // the paths list uses them.
    paths.ShiftStarts = dm_->ShiftStarts.data();
    paths.ShiftEnds = dm_->ShiftEnds.data();
    paths.RefreshCash = interface_.RefreshCash;
    // Only raises the flag; the group file itself is written at shutdown, which asks
    // GroupsNeedSaving.
    paths.OnGroupsChanged = [this] { ObjectTreeOps->GroupsChanged = true; };
    paths.OnTrackProgress = [this](quint32 pathId, const QString &status, const QString &result, float percent,
                                   const TTrackBox &box) { OnTrackProgress(pathId, status, result, percent, box); };
    paths.OnTrackRefreshProgress = [this](quint32 pathId, const QString &status, const QString &result, float percent,
                                          const TTrackBox &box) {
        OnTrackRefreshProgress(pathId, status, result, percent, box);
    };
    paths.Messenger = &messenger_;
    paths.RequestListView->HighlightColor = [this] { return theme_->GetHighlightColor(); };
    paths.RequestListView->EditColor = [this] { return theme_->GetActiveEditColor(); };
    // The charts look the path's object up without adding it.
    const auto objectOf = [this](const TTrackContainer &path) -> const TSMovePoint * {
        // An unknown id gives null, which goes on to the charts as the object; operator[] would
        // have put an empty object on the map instead.
        const auto found = MapWindow->Objects.find(path.ObjectId);
        return found == MapWindow->Objects.end() ? nullptr : &found->second;
    };
    // objectOf is captured by value because it is a local, and this callback outlives the
    // function.
    paths.CreateCharts = [this, objectOf](const TTrackContainer &path) {
        Charts->CreateCharts(path, objectOf(path), dm_->Lists->ReactionMap);
    };
    paths.FillGraphics = [this, objectOf](const TTrackContainer &path) { Charts->FillGraphics(path, objectOf(path)); };
    paths.ClearCharts = [this] { ClearCharts(); };
    paths.Panel3Resize = [this] { Charts->Panel3Resize(); };
    // SimForm is tested at each call, so a track chosen while there is no playback window is
    // simply dropped.
    paths.SetPlaybackTrack = [](const QString &title, std::shared_ptr<TTrackContainer> path) {
        if (SimForm)
            SimForm->SetTrack(title, std::move(path));
    };
}
