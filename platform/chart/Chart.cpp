/*
 * Builds a time chart on QCustomPlot, with a title row above the plot, custom tickers on both axes
 * and a top layer on which the host can paint. Mouse drags are handled here: the left button zooms
 * in or undoes the zoom, the right button pans along the time axis. The host's value limits are
 * kept apart from the axis range, so undoing a zoom can bring them back. Range changes queue a
 * repaint, and the host hears of zooming and scrolling through callbacks it may leave unset.
 */
#include "platform/chart/Chart.h"

#include "platform/chart/ChartTickers.h"

#include <QMenu>
#include <QRubberBand>

#include <algorithm>

namespace {

// A drag must go further than this to count, so a click with a slight slip of the hand does
// nothing.
constexpr int ZoomDragPixels = 4;
const QString OverlayLayer = QStringLiteral("afterdraw");

} // namespace

// Hands the chart's painter to OnAfterDraw above everything else drawn.
class TChartOverlay : public QCPLayerable {
public:
    explicit TChartOverlay(TChart &chart) : QCPLayerable(&chart, OverlayLayer), chart_(chart) {}

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override { painter->setAntialiasing(false); }
    void draw(QCPPainter *painter) override {
        if (chart_.OnAfterDraw) {
            // Undoes whatever pen, clip or transform the host sets, so it cannot leak into what is
            // painted next.
            painter->save();
            chart_.OnAfterDraw(chart_, *painter);
            painter->restore();
        }
    }

private:
    TChart &chart_;
};

// Each ticker is held twice: the raw pointer reaches the settings of the derived class, the Ref
// member is the shared pointer that the axis takes.
TChart::TChart(QWidget *parent)
    : QCustomPlot(parent), timeTicker_(new TTimeTicker), valueTicker_(new TValueTicker),
      timeTickerRef_(timeTicker_), valueTickerRef_(valueTicker_), backColour_(Qt::white) {
    setNoAntialiasingOnDrag(true);
    legend->setVisible(false);
    // Moves the axis rectangle down a row and frees row 0 for the title.
    plotLayout()->insertRow(0);
    title_ = new QCPTextElement(this, QString(), QFont(font().family(), font().pointSize(), QFont::Bold));
    title_->setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
    plotLayout()->addElement(0, 0, title_);
    xAxis->setTicker(timeTickerRef_);
    yAxis->setTicker(valueTickerRef_);
    xAxis->setSubTicks(true);
    // The hook looks at OnGetAxisLabel each time a label is made, so the host can set or change it
    // after construction. The flag tells the time axis (true) from the value axis (false).
    timeTicker_->LabelHook = [this](QString &label) {
        if (OnGetAxisLabel)
            OnGetAxisLabel(*this, true, label);
    };
    valueTicker_->LabelHook = [this](QString &label) {
        if (OnGetAxisLabel)
            OnGetAxisLabel(*this, false, label);
    };
    addLayer(OverlayLayer, layer(QStringLiteral("main")), limAbove);
    // Comes after addLayer because the overlay looks its layer up by name. The chart is its parent
    // and deletes it.
    new TChartOverlay(*this);
    SetBackColor(backColour_);
    ApplyValueRange();
}

QString TChart::TitleText() const { return title_->text(); }
void TChart::SetTitleText(const QString &text) { title_->setText(text); }
bool TChart::TitleVisible() const { return title_->visible(); }
void TChart::SetTitleVisible(bool shown) { title_->setVisible(shown); }

void TChart::SetBackColor(const QColor &colour) {
    backColour_ = colour;
    axisRect()->setBackground(QBrush(colour));
}

void TChart::SetMargins(const QMargins &margins) {
    margins_ = margins;
    plotLayout()->setMargins(margins);
}

// The series registers with the plot of its axes, and the plot owns it; series_ only keeps
// pointers for CopySettings.
TChartSeries *TChart::AddSeries(TChartSeries::TKind kind) {
    auto *series = new TChartSeries(xAxis, yAxis, kind);
    series_.push_back(series);
    return series;
}

void TChart::SetTimeFormat(const QString &qtFormat) { timeTicker_->Format = qtFormat; }
void TChart::SetLabelSeparation(int percent) {
    labelSeparation_ = percent;
    UpdateTickCount();
}
void TChart::SetMinimumTimeStep(double days) { timeTicker_->MinimumStep = days; }
void TChart::SetMinorTicks(int count) { timeTicker_->MinorTicks = count; }
double TChart::TimeMin() const { return xAxis->range().lower; }
double TChart::TimeMax() const { return xAxis->range().upper; }

void TChart::SetTimeMinMax(double lower, double upper) {
    // The axis takes no empty window; one point's moment is widened to a minute.
    if (upper <= lower)
        upper = lower + timeTicker_->MinimumStep;
    xAxis->setRange(lower, upper);
    replot(rpQueuedReplot);
}

// The limits are stored as well as applied, because a zoom overwrites the axis range and UndoZoom
// needs them again.
void TChart::SetValueMinMax(double lower, double upper) {
    valueMin_ = lower;
    valueMax_ = upper;
    ApplyValueRange();
}

void TChart::ApplyValueRange() {
    // An empty range (all values 0) still needs room to draw the axis.
    yAxis->setRange(valueMin_, valueMax_ > valueMin_ ? valueMax_ : valueMin_ + 1);
    replot(rpQueuedReplot);
}

void TChart::SetValueIncrement(double step) { valueTicker_->Increment = step; }

void TChart::SetGridColor(const QColor &colour) {
    for (QCPAxis *axis : {xAxis, yAxis})
        axis->grid()->setPen(QPen(colour, 0, Qt::DotLine));
}

QColor TChart::GridColor() const { return xAxis->grid()->pen().color(); }

QRect TChart::PlotRect() const { return axisRect()->rect(); }
double TChart::TimeToPixel(double x) const { return xAxis->coordToPixel(x); }
double TChart::PixelToTime(double pixel) const { return xAxis->pixelToCoord(pixel); }
double TChart::ValueToPixel(double y) const { return yAxis->coordToPixel(y); }
double TChart::PixelToValue(double pixel) const { return yAxis->pixelToCoord(pixel); }

// Takes over look, behaviour, callbacks and ranges, and replaces the series with new ones of the
// same kinds. Pointers from earlier AddSeries calls on this chart must not be used afterwards.
void TChart::CopySettings(const TChart &other) {
    SetTitleText(other.TitleText());
    SetTitleVisible(other.TitleVisible());
    title_->setFont(other.title_->font());
    SetBackColor(other.backColour_);
    SetMargins(other.margins_);
    FootPenWidth = other.FootPenWidth;
    timeTicker_->Format = other.timeTicker_->Format;
    timeTicker_->MinimumStep = other.timeTicker_->MinimumStep;
    timeTicker_->MinorTicks = other.timeTicker_->MinorTicks;
    valueTicker_->Increment = other.valueTicker_->Increment;
    labelSeparation_ = other.labelSeparation_;
    SetGridColor(other.GridColor());
    SwallowWheel = other.SwallowWheel;
    PopupMenu = other.PopupMenu;
    OnAllowScroll = other.OnAllowScroll;
    OnScroll = other.OnScroll;
    OnZoom = other.OnZoom;
    OnUndoZoom = other.OnUndoZoom;
    OnGetAxisLabel = other.OnGetAxisLabel;
    OnMouseDown = other.OnMouseDown;
    OnMouseUp = other.OnMouseUp;
    OnMouseMove = other.OnMouseMove;
    OnAfterDraw = other.OnAfterDraw;
    for (TChartSeries *series : series_)
        removePlottable(series);
    // removePlottable has deleted the series, so the pointers go before new ones are added.
    series_.clear();
    for (const TChartSeries *series : other.series_)
        AddSeries(series->Kind())->CopyLook(*series);
    xAxis->setRange(other.xAxis->range());
    SetValueMinMax(other.valueMin_, other.valueMax_);
    // The label separation was copied straight into its member; the tick count is worked out here
    // for this chart's own width.
    UpdateTickCount();
}

// Draws at the widget's size in the painter's units, so the layout matches the screen. The
// background is swapped for the drawing and put back even when the painter cannot begin.
void TChart::RenderTo(QPaintDevice &device, const QColor &ground, bool vector) {
    const QBrush screenGround = background();
    setBackground(QBrush(ground));
    QCPPainter painter;
    if (vector) {
        // Each call switches one flag on and leaves the others, so both hold.
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
    }
    if (painter.begin(&device)) {
        toPainter(&painter, width(), height());
        painter.end();
    }
    setBackground(screenGround);
}

void TChart::UpdateTickCount() {
    // A label and a blank either side keep neighbouring labels apart.
    const int label = QFontMetrics(xAxis->tickLabelFont()).horizontalAdvance(QStringLiteral(" 00:00 "));
    const double room = label * (1 + labelSeparation_ / 100.0);
    // The plot's own width is only known after the next layout; the widget's
    // less the value labels is close enough.
    const int plotWidth = width() - 2 * label;
    // With a 40 pixel label, 50 percent separation and a widget 660 wide, room is 60 and the plot
    // 580, which gives 9 ticks. The inner limit keeps a separation of -100 from dividing by zero.
    timeTicker_->setTickCount(std::max(2, int(plotWidth / std::max(1.0, room))));
}

void TChart::resizeEvent(QResizeEvent *event) {
    QCustomPlot::resizeEvent(event);
    UpdateTickCount();
}

// A left drag must start inside the plot, a right drag may start anywhere. The press, move and
// release handlers do not call the base class, so QCustomPlot's own dragging and selecting stay
// out of play.
void TChart::mousePressEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(*this, event->button(), at);
    if (event->button() == Qt::LeftButton && PlotRect().contains(at)) {
        leftPress_ = at;
        leftDragging_ = true;
    } else if (event->button() == Qt::RightButton) {
        rightLast_ = at;
        rightDragging_ = true;
    }
    event->accept();
}

void TChart::mouseMoveEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    if (leftDragging_) {
        if (!rubberBand_)
            rubberBand_ = new QRubberBand(QRubberBand::Rectangle, this);
        // Normalized because a drag to the left or upwards would give a negative size.
        rubberBand_->setGeometry(QRect(leftPress_, at).normalized());
        rubberBand_->show();
    }
    if (rightDragging_ && at.x() != rightLast_.x()) {
        // Pans by the distance since the last move, not since the press, because the axis has
        // already followed the earlier moves.
        PanBy(at.x() - rightLast_.x());
        rightLast_ = at;
    }
    if (OnMouseMove)
        OnMouseMove(*this, Qt::NoButton, at);
    event->accept();
}

void TChart::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && leftDragging_) {
        leftDragging_ = false;
        if (rubberBand_)
            rubberBand_->hide();
        // From (100, 100), a release at (160, 150) zooms and one at (60, 100) undoes the zoom. A
        // release at (160, 102) does neither, being too flat.
        if (at.x() - leftPress_.x() > ZoomDragPixels && std::abs(at.y() - leftPress_.y()) > ZoomDragPixels)
            ZoomTo(QRect(leftPress_, at).normalized());
        else if (leftPress_.x() - at.x() > ZoomDragPixels)
            UndoZoom();
    } else if (event->button() == Qt::RightButton) {
        rightDragging_ = false;
    }
    if (OnMouseUp)
        OnMouseUp(*this, event->button(), at);
    event->accept();
}

// An ignored event goes on to the parent widget, which lets a surrounding scroll area move.
void TChart::wheelEvent(QWheelEvent *event) {
    if (SwallowWheel)
        event->accept();
    else
        event->ignore();
}

void TChart::ZoomTo(const QRect &pixels) {
    const QRect area = pixels.intersected(PlotRect());
    // QRect's right edge is left + width - 1, so an area one pixel wide would give a window of
    // zero length.
    if (area.width() < 2 || area.height() < 2)
        return;
    // Only the first zoom saves the time window; after several zooms in a row, one undo goes back
    // to the start.
    if (!zoomed_) {
        unzoomedTime_ = xAxis->range();
        zoomed_ = true;
    }
    xAxis->setRange(PixelToTime(area.left()), PixelToTime(area.right()));
    // Pixel rows grow downwards, so the bottom edge holds the lower value.
    yAxis->setRange(PixelToValue(area.bottom()), PixelToValue(area.top()));
    replot(rpQueuedReplot);
    if (OnZoom)
        OnZoom(*this);
}

// Without a zoom the time window stays, but the value range is still applied again and the
// callback still runs.
void TChart::UndoZoom() {
    if (zoomed_)
        xAxis->setRange(unzoomedTime_);
    zoomed_ = false;
    ApplyValueRange();
    if (OnUndoZoom)
        OnUndoZoom(*this);
}

void TChart::PanBy(int pixels) {
    // Moves the window against the drag so that the curve follows the mouse: with 0 to 10 shown
    // over 100 pixels, a drag of 20 to the right gives a shift of -2 and a window from -2 to 8.
    const double shift = PixelToTime(0) - PixelToTime(pixels);
    double newMin = TimeMin() + shift;
    double newMax = TimeMax() + shift;
    bool allow = true;
    // Asked before the axis changes, so a refusal leaves the window as it was and OnScroll is not
    // called.
    if (OnAllowScroll)
        OnAllowScroll(*this, newMin, newMax, allow);
    if (!allow)
        return;
    xAxis->setRange(newMin, newMax);
    replot(rpQueuedReplot);
    if (OnScroll)
        OnScroll(*this);
}
