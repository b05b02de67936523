#pragma once

#include "workstation/core/SqlThread.h"
#include "workstation/core/TrackRecords.h"

#include <QPointer>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QDialog;
class QFileDialog;
class QLabel;
class QMenu;
class QToolBar;
class TIMapShowForm;
class TMessenger;
class TTrackParamsFrm;

// The list of requested paths itself: whole rows drawn with the load's
// progress, the visibility mark and the colour sample.
class TRequestListView : public QTreeWidget {
    Q_OBJECT

public:
    static constexpr int TextLeft = 30;
    static constexpr int ToggleWidth = 25; // a click left of it toggles the path on the map

    explicit TRequestListView(QWidget *parent = nullptr);

    // The path of a row; null when it has none.
    std::function<const TTrackContainer *(quint32 pathId)> PathOf;
    // The skin's colours; the palette's Highlight and Base without a skin.
    std::function<QColor()> HighlightColor;
    std::function<QColor()> EditColor;

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The "Trips" list of the main window: every path requested since the start,
// its commands (add, properties, refresh, close, save to file), its loaders
// and what selecting a path shows. The paths live in the map window's Tracks
// under the row's identifier; a running loader is kept by QPointer and
// detached before its path is closed or loaded again, so nothing is written
// into a path or a row after it is gone.
class TPathsList : public QWidget {
    Q_OBJECT

public:
    // chartsCaption is the caption of the charts panel, which a selection empties.
    TPathsList(QLabel *chartsCaption, QWidget *parent = nullptr);
    ~TPathsList() override;

    TRequestListView *RequestListView;
    QMenu *TrackListPopupMenu;
    QAction *ActionAddTrack;
    QAction *ActionRemoveTrack;
    QAction *ActionShowTrackProperty;
    QAction *ActionRefrTrack;
    QAction *ActionExportTrack;
    QFileDialog *SaveDialog1;
    QToolBar *TripsToolBar;
    QLabel *Panel3; // the charts' caption, which a selection empties; may be null
    // The last path identifier given; the first path is 1.
    quint32 Tag = 0;

    // ---- what the list uses of the main window, set before use
    TTrackParamsFrm *TrackParamsFrm = nullptr;
    std::function<TIMapShowForm *()> Map; // null while there is no map window
    const QTreeWidget *MainObjectsTree = nullptr;
    std::function<TTrackSource()> Source;
    std::function<const TReactionInfoMap *()> Reactions;
    TDateTime EarliestDate = 0;
    const int *ShiftStarts = nullptr;
    const int *ShiftEnds = nullptr;
    // The remembered reload-from-server choice.
    bool RefreshCash = false;
    std::function<void()> OnGroupsChanged;
    TTrackProgressEvent OnTrackProgress;
    TTrackProgressEvent OnTrackRefreshProgress;
    TMessenger *Messenger = nullptr;
    // The wait of a loader after a failed attempt, in ms.
    int RetryPause = 5000;

    // ---- the charts tab and the playback form, bound by their owners; a
    // settled path with points is charted, anything else clears the charts
    std::function<void(const TTrackContainer &path)> CreateCharts;
    std::function<void(const TTrackContainer &path)> FillGraphics;
    std::function<void()> ClearCharts;
    std::function<void()> Panel3Resize;
    // title, path (null: none)
    std::function<void(const QString &title, std::shared_ptr<TTrackContainer> path)> SetPlaybackTrack;

    // The path identifier of a row.
    static quint32 PathId(const QTreeWidgetItem &row);
    // The selected row's path identifier; false when no row is selected.
    bool SelectedPathId(quint32 &pathId) const;
    // The running loader of a path; null when none runs.
    TSQLThread *LoaderOf(quint32 pathId) const;

    void ActionAddTrackExecute();
    void ActionRemoveTrackExecute();
    void ActionShowTrackPropertyExecute();
    void ActionRefrTrackExecute();
    void ActionExportTrackExecute();
    void SaveDialog1TypeChange(const QString &filter);
    // The raw track file of a path; false when it could not be written (then
    // the dispatcher was told).
    bool SaveTrackAsDat(const QString &fileName, quint32 pathId);

    // Shows the charts of a row's path (none: clears them) and hands the
    // path to the playback.
    virtual void RequestListView2SelectItem(QTreeWidgetItem *row, bool selected);
    // Repaints the rows, so that each shows its path's progress.
    virtual void RepaintList();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Runs a modal dialog; tests answer it themselves.
    virtual int RunModal(QDialog &dialog);

private:
    void BuildActions();
    void Retranslate();
    void UpdateActions();
    void RequestListView2Click();
    void RequestListViewMouseUp(const QPoint &pos);
    void RequestListViewResize();
    void PrepareDialogForAdd();
    std::shared_ptr<TTrackContainer> &PathEntry(quint32 pathId);
    // The object's record in the map window, with the error when it is not there.
    TSMovePoint *FindObject(quint64 objectId);
    void TakeSensors(TTrackContainer &path, const TSMovePoint &object);
    void TakeDialogChoices(TTrackContainer &path);
    void StartLoader(quint32 pathId, bool refresh);
    void StopLoader(quint32 pathId);
    void SetPeriodTexts(QTreeWidgetItem &row, const TTrackContainer &path);
    void RepaintWindow();
    QTreeWidgetItem *SelectedRow() const;
    void WritePath(int type, const QString &fileName, QTreeWidgetItem &row);

    std::map<quint32, QPointer<TSQLThread>> loaders_;
};
