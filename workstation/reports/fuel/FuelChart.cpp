/*
 * Loads two lines and a set of bars into a plot and renders it into an image with axes fitted to
 * the data. The setters replace the stored points, and Picture then fits the axes, rebuilds the
 * legend and the bar texts and renders, so data has to be set before it is called. bars_ repeats
 * what ValSeries was given, because the axis fit and the texts read positions and labels from it.
 * The axis title is chosen in SetCaptions, which must be called again after an engine time switch
 * changes.
 */
#include "workstation/reports/fuel/FuelChart.h"

#include "platform/chart/ChartImages.h"

#include <algorithm>
#include <limits>

namespace {

constexpr double MinLevelAxis = 10;
constexpr double BarWidthShare = 0.01; // of the time axis
const QColor LevelColour(200, 0, 0);
const QColor ExpectedColour(0, 128, 0);
const QColor BarColour(0, 0, 200);

void Fill(TChartSeries &series, const std::vector<TFuelChartPoint> &points) {
    std::vector<double> x;
    std::vector<double> y;
    x.reserve(points.size());
    y.reserve(points.size());
    for (const TFuelChartPoint &point : points) {
        x.push_back(point.X);
        y.push_back(point.Y);
    }
    series.Clear();
    // Each point carries its own colour, taken from the series now, so the series colour has to be
    // set before points are added.
    series.AddPoints(x, y, std::vector<QRgb>(points.size(), series.SeriesColor().rgb()));
}

} // namespace

TFuelChart::TFuelChart() {
    Chart2.setObjectName(QStringLiteral("Chart2"));
    Chart2.SetTitleVisible(false);
    Chart2.SetTimeFormat(QStringLiteral("hh:mm\ndd.MM"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    Chart2.xAxis->setTickLabelFont(font);
    Chart2.yAxis->setTickLabelFont(font);
    Chart2.xAxis->setLabelFont(font);
    Chart2.yAxis->setLabelFont(font);
    Chart2.legend->setFont(font);
    Chart2.legend->setVisible(true);
    Chart2.axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);

    MH_Series = Chart2.AddSeries(TChartSeries::FastLine);
    MH_Series->SetSeriesColor(LevelColour);
    MH_Series->SetLinePen(QPen(LevelColour, 2));
    FuelSeries = Chart2.AddSeries(TChartSeries::FastLine);
    FuelSeries->SetSeriesColor(ExpectedColour);
    FuelSeries->SetLinePen(QPen(ExpectedColour, 1, Qt::DashLine));
    ValSeries = new QCPBars(Chart2.xAxis, Chart2.yAxis);
    ValSeries->setPen(QPen(BarColour));
    ValSeries->setBrush(BarColour);
    // The width is in axis units, days here, so FitTimeAxis sets it again for each range.
    ValSeries->setWidthType(QCPBars::wtPlotCoords);
    ValSeries->removeFromLegend();
    // The switches are read at each label, so changing them needs no new handler.
    Chart2.OnGetAxisLabel = [this](TChart &, bool timeAxis, QString &label) {
        if (timeAxis)
            AxisLabel(label, EngineTimeAxis || AlwaysEngineLabels);
    };
    SetCaptions();
}

// The handler captures this, and Chart2 is destroyed only after this body, so it is detached
// first.
TFuelChart::~TFuelChart() { Chart2.OnGetAxisLabel = nullptr; }

void TFuelChart::SetCaptions() {
    Chart2.yAxis->setLabel(tr("Fuel level, l"));
    Chart2.xAxis->setLabel(EngineTimeAxis || AlwaysEngineLabels ? tr("Engine running time") : tr("Time"));
    MH_Series->Title = tr("Fuel level (sensor)");
    MH_Series->setName(MH_Series->Title);
    FuelSeries->Title = tr("Expected fuel level");
    FuelSeries->setName(FuelSeries->Title);
    ValSeries->setName(tr("Refuelling and losses"));
}

void TFuelChart::SetLevel(const std::vector<TFuelChartPoint> &points) { Fill(*MH_Series, points); }

void TFuelChart::SetExpected(const std::vector<TFuelChartPoint> &points) { Fill(*FuelSeries, points); }

void TFuelChart::SetBars(const std::vector<TFuelChartPoint> &bars) {
    bars_ = bars;
    QVector<double> keys;
    QVector<double> values;
    for (const TFuelChartPoint &bar : bars) {
        keys.append(bar.X);
        values.append(bar.Y);
    }
    ValSeries->setData(keys, values);
}

void TFuelChart::Clear() {
    MH_Series->Clear();
    FuelSeries->Clear();
    SetBars({});
}

// A highest reading of 50 gives 60; a highest of 5 gives 6, which is raised to 10, as is an empty
// series.
double TFuelChart::LevelAxisMax() const {
    return std::max(1.2 * (MH_Series->Count() > 0 ? MH_Series->MaxY() : 0), MinLevelAxis);
}

void TFuelChart::FitTimeAxis() {
    // The limits start crossed, so lower is still above upper when there was no point at all.
    double lower = std::numeric_limits<double>::max();
    double upper = std::numeric_limits<double>::lowest();
    for (const TChartSeries *series : {MH_Series, FuelSeries})
        if (series->Count() > 0) {
            lower = std::min(lower, series->MinX());
            upper = std::max(upper, series->MaxX());
        }
    for (const TFuelChartPoint &bar : bars_) {
        lower = std::min(lower, bar.X);
        upper = std::max(upper, bar.X);
    }
    if (lower > upper)
        lower = upper = 0;
    // Times are in days: a range under one minute (1/1440) is widened to one hour (1/24). A single
    // bar at 5.5 gives an axis from 5.5 to about 5.5417, and no data gives 0 to 1/24.
    if (upper - lower < 1.0 / 1440)
        upper = lower + 1.0 / 24;
    Chart2.SetTimeMinMax(lower, upper);
    // On an axis of two days a bar is 0.02 days wide, about 29 minutes.
    ValSeries->setWidth((upper - lower) * BarWidthShare);
}

QImage TFuelChart::Picture(QSize size, qreal scale) {
    Chart2.resize(size);
    Chart2.SetLabelSeparation(11); // the tick count follows the new width
    Chart2.SetValueMinMax(0, LevelAxisMax());
    FitTimeAxis();
    // The legend names the lines shown.
    for (TChartSeries *series : {MH_Series, FuelSeries})
        series->removeFromLegend();
    // Both lines were taken out first, so the level stays ahead of the expected level whichever of
    // them the last picture showed.
    for (TChartSeries *series : {MH_Series, FuelSeries})
        if (series->Active())
            series->addToLegend();
    // The bars' texts are made anew for each picture.
    Chart2.clearItems();
    for (const TFuelChartPoint &bar : bars_) {
        // The plot owns its items, so clearItems has already freed the previous picture's texts.
        auto *mark = new QCPItemText(&Chart2);
        mark->position->setCoords(bar.X, bar.Y);
        mark->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        mark->setText(bar.Label);
        mark->setFont(Chart2.xAxis->tickLabelFont());
        mark->setPen(QPen(Qt::darkGray));
        mark->setBrush(QColor(255, 255, 225));
        mark->setPadding(QMargins(2, 1, 2, 1));
        // A text above a bar near the top may reach outside the axis rectangle and would be cut
        // there.
        mark->setClipToAxisRect(false);
    }
    return ChartImages::Render(Chart2, size, scale);
}

void TFuelChart::AxisLabel(QString &label, bool engineTime) {
    // Labels come as "hh:mm", a line break and the date: "13:45" with its date is cut to "13:45",
    // while a clock midnight is left whole to show where a day begins.
    const QString time = label.left(5);
    if (time != QLatin1String("00:00"))
        label = time;
    else if (engineTime)
        label = QStringLiteral("00:00 |");
}
