/*
 * Draws the chart of movement over the day and the pie of an object's times, each from its
 * arguments alone. The chart is a temporary plot, styled by StyleAxis and handed to ChartImages
 * for rendering. The pie consists of three slices whose legend texts LoadingPieLabel works out
 * beforehand, all against the same total.
 */
#include "workstation/reports/objectdays/LoadingCharts.h"

#include "platform/chart/ChartImages.h"
#include "platform/chart/ChartPie.h"
#include "platform/datetime/DateTime.h"
#include "platform/datetime/FloatFormat.h"

#include <QCoreApplication>

#include <qcustomplot.h>

#include <algorithm>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("LoadingCharts", text); }

const QColor Silver(192, 192, 192);
const QColor Green(0, 128, 0);

// Hours 0 to 24 labelled every hour with five minor ticks between: one tick
// every ten minutes.
class THourTicker : public QCPAxisTickerFixed {
protected:
    int getSubTickCount(double) override { return 5; }
};

void StyleAxis(QCPAxis &axis, QSharedPointer<QCPAxisTickerFixed> ticker, double upper, double step,
               const QString &title) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(10);
    axis.setTickLabelFont(font);
    axis.setLabelFont(font);
    axis.setLabel(title);
    axis.setRange(0, upper);
    ticker->setTickStep(step);
    // Keeps the tick step exactly as given; other strategies may change it to suit the number of
    // ticks.
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssNone);
    axis.setTicker(ticker);
    axis.setTickLengthIn(0);
    axis.setTickLengthOut(4);
    axis.setSubTickLengthIn(0);
    axis.setSubTickLengthOut(2);
    axis.grid()->setPen(QPen(Silver, 0, Qt::DotLine));
    axis.grid()->setZeroLinePen(Qt::NoPen);
    axis.grid()->setSubGridVisible(false);
}

} // namespace

QImage LoadingMinuteChartImage(const std::vector<TLoadingMinuteRow> &minutes, QSize size, qreal scale) {
    QCustomPlot plot;
    plot.setBackground(Qt::white);
    plot.axisRect()->setBackground(Silver);
    StyleAxis(*plot.xAxis, QSharedPointer<QCPAxisTickerFixed>(new THourTicker), 24, 1, tr("Time, hours"));
    // The range ends above 100 so that a full bar stays clear of the upper edge, while steps of 20
    // make 100 the last label.
    StyleAxis(*plot.yAxis, QSharedPointer<QCPAxisTickerFixed>::create(), 110, 20, QStringLiteral("%"));
    // The plot owns the bars and deletes them when it goes out of scope.
    auto *bars = new QCPBars(plot.xAxis, plot.yAxis);
    bars->setWidthType(QCPBars::wtAbsolute);
    bars->setWidth(3);
    bars->setPen(Qt::NoPen);
    bars->setBrush(Green);
    QVector<double> keys;
    QVector<double> values;
    keys.reserve(qsizetype(minutes.size()));
    values.reserve(qsizetype(minutes.size()));
    for (const TLoadingMinuteRow &row : minutes) {
        // Minute 90 of the day lands at 1.5 on the hour axis.
        keys.append(row.OHOUR / 60.0);
        values.append(row.PERCENT);
    }
    bars->setData(keys, values);
    return ChartImages::Render(plot, size, scale);
}

QString LoadingPieLabel(const QString &name, double value, double total) {
    // Rounded to milliseconds first, so that a floating point value a hair below a full minute
    // does not lose that minute. After that, seconds are cut off: 1.28125 days are 110700000 ms or
    // 1845 minutes, shown as 30 h. 45 min.
    const qint64 msecs = value > 0 ? qRound64(value * MSecsPerDay) : 0;
    const qint64 minutes = msecs / 60000;
    const double share = total > 0 && value > 0 ? value * 100 / total : 0;
    return name + u' ' + QString::number(minutes / 60) + tr(" h. ") + QString::number(minutes % 60) + tr(" min. ") +
           FormatFloat(QStringLiteral("0.0"), share, TextDecimalSeparator()) + QStringLiteral("\u00a0%"); // the number keeps its unit on its line
}

QImage LoadingPieImage(double moving, double stayOn, double stayOff, QSize size, qreal scale) {
    // Negative times count as 0, as they do in the labels. Times of 1, 0.5 and 0.5 days give a
    // total of 2 and shares of 50, 25 and 25 %.
    const double total = std::max(0.0, moving) + std::max(0.0, stayOn) + std::max(0.0, stayOff);
    const std::vector<TPieSlice> slices{
        {LoadingPieLabel(tr("Moving time"), moving, total), moving, Green},
        {LoadingPieLabel(tr("Parking (engine on)"), stayOn, total), stayOn, QColor(0, 0, 255)},
        {LoadingPieLabel(tr("Parking (engine off)"), stayOff, total), stayOff, QColor(255, 0, 0)},
    };
    return ChartPie::Image(slices, size, scale);
}
