#pragma once

#include "platform/chart/ChartSeries.h"

#include <QPointer>

#include <qcustomplot.h>

#include <functional>
#include <vector>

class QMenu;
class QRubberBand;
class TTimeTicker;
class TValueTicker;
class TChartOverlay;

// A time chart: series over a time axis (X in TDateTime days, local wall
// clock) and a value axis set by its owner. A left drag to the right zooms to
// the dragged rectangle, one to the left undoes the zoom; a right drag pans
// along the time axis after asking OnAllowScroll. The chart knows nothing of
// what it shows: everything it reports goes through its events.
class TChart : public QCustomPlot {
    Q_OBJECT

public:
    using TNotify = std::function<void(TChart &sender)>;
    using TMouseEvent = std::function<void(TChart &sender, Qt::MouseButton button, QPoint position)>;
    using TAllowScroll = std::function<void(TChart &sender, double &newMin, double &newMax, bool &allow)>;
    using TAxisLabel = std::function<void(TChart &sender, bool timeAxis, QString &label)>;
    using TAfterDraw = std::function<void(TChart &sender, QPainter &painter)>;

    explicit TChart(QWidget *parent = nullptr);

    // Title above the plot, left-aligned.
    QString TitleText() const;
    void SetTitleText(const QString &text);
    bool TitleVisible() const;
    void SetTitleVisible(bool shown);
    QColor BackColor() const { return backColour_; }
    void SetBackColor(const QColor &colour);
    QMargins Margins() const { return margins_; }
    void SetMargins(const QMargins &margins);
    // Plain markers the owner reads back.
    int FootPenWidth = 1;
    QString Hint;

    TChartSeries *AddSeries(TChartSeries::TKind kind);
    int SeriesCount() const { return int(series_.size()); }
    TChartSeries *Series(int index) const { return series_.at(std::size_t(index)); }

    // The time axis.
    void SetTimeFormat(const QString &qtFormat);
    void SetLabelSeparation(int percent);
    void SetMinimumTimeStep(double days);
    void SetMinorTicks(int count);
    double TimeMin() const;
    double TimeMax() const;
    void SetTimeMinMax(double lower, double upper);
    // The value axis, set by the owner alone; min = max is allowed.
    double ValueMin() const { return valueMin_; }
    double ValueMax() const { return valueMax_; }
    void SetValueMinMax(double lower, double upper);
    void SetValueIncrement(double step);
    void SetGridColor(const QColor &colour);
    QColor GridColor() const;

    bool SwallowWheel = false;
    QPointer<QMenu> PopupMenu;

    TAllowScroll OnAllowScroll;
    TNotify OnScroll;
    TNotify OnZoom;
    TNotify OnUndoZoom;
    TAxisLabel OnGetAxisLabel;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseEvent OnMouseMove;
    TAfterDraw OnAfterDraw;

    // Where the series are drawn, and the conversions between values and pixels.
    QRect PlotRect() const;
    double TimeToPixel(double x) const;
    double PixelToTime(double pixel) const;
    double ValueToPixel(double y) const;
    double PixelToValue(double pixel) const;

    // Takes every setting, series kind and look, and event of another chart;
    // its own points are dropped.
    void CopySettings(const TChart &other);
    // Draws the chart at its size; the area around the plot takes `ground`.
    void RenderTo(QPaintDevice &device, const QColor &ground, bool vector);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TChartOverlay;
    void ApplyValueRange();
    void UpdateTickCount();
    void ZoomTo(const QRect &pixels);
    void UndoZoom();
    void PanBy(int pixels);

    QCPTextElement *title_;
    TTimeTicker *timeTicker_;
    TValueTicker *valueTicker_;
    QSharedPointer<QCPAxisTicker> timeTickerRef_;
    QSharedPointer<QCPAxisTicker> valueTickerRef_;
    std::vector<TChartSeries *> series_;
    QColor backColour_;
    QMargins margins_;
    int labelSeparation_ = 11;
    double valueMin_ = 0;
    double valueMax_ = 0;
    QPoint leftPress_;
    bool leftDragging_ = false;
    QRubberBand *rubberBand_ = nullptr;
    QPoint rightLast_;
    bool rightDragging_ = false;
    bool zoomed_ = false;
    QCPRange unzoomedTime_;
};
