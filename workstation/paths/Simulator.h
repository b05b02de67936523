#pragma once

#include "workstation/core/TrackRecords.h"

#include <QColor>
#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QSlider;
class QTimer;
class TChart;
class TChartSeries;

// The playback window: replays the selected path one point at a time, with a
// speed chart, a position slider, a speed slider and the path's events. The
// main window moves the map marker through the callbacks.
class TSimForm : public QDialog {
    Q_OBJECT

public:
    explicit TSimForm(QWidget *owner);
    ~TSimForm() override;

    static constexpr int EndScroll = 8; // the slider's end-of-scroll code
    // The rows of the chart the current-point line spans.
    static constexpr int LineTop = 13;
    static constexpr int LineBottom = 61;

    QLabel *TimePanel;
    QLabel *VelPanel;
    QLabel *RunPanel;
    QLabel *Compass;
    TChart *SimChart;
    TChartSeries *VelGraph;
    QLabel *Panel9;
    QSlider *MoveScroll;
    QSlider *ScrollBar2;
    QListWidget *EventsListBox;
    QTimer *Timer1;
    QTimer *Timer2;
    QAction *ActionPlay;
    QAction *ActionStop;
    QAction *ActionRewind;

    std::function<void()> OnPlaybackStart;
    std::function<void()> OnPlaybackClose;
    std::function<void()> PlaybackStep;
    std::function<void()> OnPlaybackPoint;
    // The skin's edit colours for the chart; the window's palette without them.
    std::function<QColor()> EditColor;
    std::function<QColor()> EditFontColor;

    // The path to play (none: nothing) under its title.
    void SetTrack(const QString &title, std::shared_ptr<TTrackContainer> path);
    void ShowPoint();
    // The path's point at the current index; null when there is none.
    const TTrackPoint *CurrentPoint() const;
    void GoToPosition(int scrollCode, int position);
    void MoveScrollScroll(int scrollCode, int position);
    void ClearEventMarks();
    int Index() const;
    bool Playing() const;

    // One step of play: the next point, or stop and rewind at the end of the
    // path. Then the interval of the following step from the point's speed.
    void StepForward();
    // Standing steps come every few milliseconds: the window, its time panel
    // and the read-out under the chart are repainted at once.
    void RefreshAfterStandingStep();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *BuildPanels();
    QWidget *BuildChart();
    QWidget *BuildControls();
    void Retranslate();
    void UpdateActions();
    void Play();
    void Stop();
    void Rewind();
    void PickPointAt(TDateTime utc);
    void FillEvents();
    void MarkEvents();
    void DrawCurrentLine(QPainter &painter);
    void ShowReadout(int pixel);
    void TimerStep();

    std::shared_ptr<TTrackContainer> path_;
    TTrackPoint point_;
    QString title_;
    QList<QLabel *> captions_;
};

// The one playback form; null when there is none.
inline TSimForm *SimForm = nullptr;
