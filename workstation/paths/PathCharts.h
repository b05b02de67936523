#pragma once

#include "workstation/core/DescriptionRecords.h"
#include "workstation/core/TrackRecords.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QFileDialog;
class QListWidget;
class QMenu;
class QPainter;
class QWidget;
class TChart;
class TChartSeries;
class TMessenger;
struct TSMovePoint;

// The charts page of the main window: the speed and sending charts and up to
// eight sensor charts stacked in the slots over the width of Panel3, their
// shared time window, their mouse handling and pictures, and the path's
// summary in InfoBox under them. Main thread only.
class TPathCharts : public QObject {
    Q_OBJECT

public:
    static constexpr int SlotCount = 10;
    static constexpr int FirstSensorSlot = 2;
    using TSlots = std::array<QPointer<QWidget>, SlotCount>;

    // The slots, the panel and the list belong to the main window; the
    // charts made here are children of the panel.
    TPathCharts(TSlots &chartSlots, QWidget &panel3, QListWidget &infoBox, TMessenger &messenger);
    ~TPathCharts() override;

    TChart *VelChart;
    TChartSeries *VelGraph;
    TChartSeries *Series2; // the expected fuel's look, unused on VelChart
    TChart *SendChart;
    TChartSeries *TimeSeries;
    QMenu *ChartPopupMenu;
    QAction *SaveGraphImageToFile;
    QAction *CopyGraphImage;
    QFileDialog *SaveDiagrammDlg = nullptr; // made on first use

    // The selected path, or null; the time window's reset goes back to its period.
    std::function<std::shared_ptr<TTrackContainer>()> SelectedPath;

    // Sets up the charts of a path's object (null: an object no longer
    // listed, which has no sensors).
    void CreateCharts(const TTrackContainer &path, const TSMovePoint *object, const TReactionInfoMap &reactions);
    // Puts a settled path's points into the charts made by CreateCharts and
    // writes its summary; a path still loading is left alone.
    void FillGraphics(const TTrackContainer &path, const TSMovePoint *object);
    void ClearCharts();
    void Panel3Resize();
    void SyncChartTimeAxes(TChart &chart);
    void Unzoom();

    // The chart in a slot, or null.
    TChart *Chart(int slot) const;
    // Sensor charts made since the program started.
    static int ChartsMade();

    // Chart events.
    void ChartAllowScroll(TChart &sender, double &newMin, double &newMax, bool &allow);
    void ChartScroll(TChart &sender);
    void ChartZoom(TChart &sender);
    void ChartGetAxisLabel(TChart &sender, bool timeAxis, QString &label);
    void ChartMouseDown(TChart &sender, Qt::MouseButton button, QPoint position);
    void ChartMouseUp(TChart &sender, Qt::MouseButton button, QPoint position);
    void ZagigChart2AfterDraw(TChart &sender, QPainter &painter);
    void SaveGraphImageToFileClick();
    void CopyGraphImageClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TChart *MakeFormChart(const QString &name, TChartSeries *&first);
    TChart *NewSensorChart();
    void SetEvents(TChart &chart);
    void SaveDiagramTo(const QString &fileName, bool vector);
    void Retranslate();
    void WriteSummary();
    bool ChartShown(int slot) const;

    TSlots &slots_;
    QWidget &panel3_;
    QListWidget &infoBox_;
    TMessenger &messenger_;
    QPoint pressed_{-10, -10};
    QPointer<TChart> menuChart_;
    // The summary's lines of the path in the charts, made again in a new
    // language; empty while no path is shown.
    std::function<QStringList()> summaryLines_;
};
