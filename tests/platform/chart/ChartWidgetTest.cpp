/*
 * Drives a chart widget with synthetic mouse and wheel events and checks the view range, the
 * callbacks and the drawing that follow. The fixture lays one day of points, 46000 to 46001, over
 * a value axis from 0 to 12, and PlotPoint turns shares of the plot rectangle into positions for
 * Drag. Events are sent straight to the chart and handled before the call returns, so the
 * expectations can follow at once. Series storage and copying a chart's settings are checked as
 * well.
 */
#include "platform/chart/Chart.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

void Mouse(TChart &chart, QEvent::Type type, Qt::MouseButton button, QPoint at) {
    // Qt keeps the button that caused an event apart from the buttons held during it: a move has
    // no causing button but a held one, a release has a causing button but none held any more.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, chart.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&chart, &event);
}

void Drag(TChart &chart, Qt::MouseButton button, QPoint from, QPoint to) {
    Mouse(chart, QEvent::MouseButtonPress, button, from);
    // Two moves, to the midpoint and then to the end, make the gesture reach the chart in steps;
    // the panning test counts on there being two.
    Mouse(chart, QEvent::MouseMove, button, (from + to) / 2);
    Mouse(chart, QEvent::MouseMove, button, to);
    Mouse(chart, QEvent::MouseButtonRelease, button, to);
}

class ChartWidget : public testing::Test {
protected:
    void SetUp() override {
        chart.resize(600, 300);
        series = chart.AddSeries(TChartSeries::Area);
        // 101 points a hundredth of a day apart, with values running from 0 to 9 again and again.
        for (int i = 0; i <= 100; ++i)
            series->AddXY(46000 + i / 100.0, i % 10, Qt::blue);
        chart.SetTimeMinMax(46000, 46001);
        chart.SetValueMinMax(0, 12);
        chart.replot();
    }
    QPoint PlotPoint(double xShare, double yShare) const {
        const QRect plot = chart.PlotRect();
        // The cast cuts off fractions of a pixel. In a chart 600 wide one pixel is at least 1/600
        // of the time range, so the tests compare dragged times with a tolerance.
        return QPoint(plot.left() + int(plot.width() * xShare), plot.top() + int(plot.height() * yShare));
    }

    TChart chart;
    TChartSeries *series = nullptr;
};

TEST_F(ChartWidget, ARightwardLeftDragZoomsAndALeftwardOneUndoes) {
    int zooms = 0, undos = 0;
    chart.OnZoom = [&](TChart &) { ++zooms; };
    chart.OnUndoZoom = [&](TChart &) { ++undos; };
    // From a quarter to a half of the day's width, so the zoomed view should run from 46000.25 to
    // 46000.5.
    Drag(chart, Qt::LeftButton, PlotPoint(0.25, 0.1), PlotPoint(0.5, 0.9));
    EXPECT_EQ(zooms, 1);
    EXPECT_NEAR(chart.TimeMin(), 46000.25, 0.01);
    EXPECT_NEAR(chart.TimeMax(), 46000.5, 0.01);
    // Going left counts as undo wherever it starts and ends; the range set by the fixture comes
    // back on both axes.
    Drag(chart, Qt::LeftButton, PlotPoint(0.5, 0.5), PlotPoint(0.2, 0.2));
    EXPECT_EQ(undos, 1);
    EXPECT_DOUBLE_EQ(chart.TimeMin(), 46000);
    EXPECT_DOUBLE_EQ(chart.TimeMax(), 46001);
    EXPECT_DOUBLE_EQ(chart.ValueMax(), 12);
}

TEST_F(ChartWidget, ARightDragPansTheTimeAxisOnlyWhenAllowed) {
    chart.SetTimeMinMax(46000.2, 46000.4);
    bool allow = false;
    int asked = 0, scrolls = 0;
    double askedMin = 0;
    // The hook sees the proposed range before it takes effect and answers through its last
    // argument. Both `allow` and `askedMin` are captured by reference, so the test can change the
    // answer between the two drags.
    chart.OnAllowScroll = [&](TChart &, double &newMin, double &, bool &allowed) {
        ++asked;
        askedMin = newMin;
        allowed = allow;
    };
    chart.OnScroll = [&](TChart &) { ++scrolls; };
    Drag(chart, Qt::RightButton, PlotPoint(0.5, 0.5), PlotPoint(0.25, 0.5));
    EXPECT_GT(asked, 0);
    EXPECT_GT(askedMin, 46000.2); // dragging leftwards shows later times
    // With the answer false the view stays where it was and OnScroll is not called.
    EXPECT_DOUBLE_EQ(chart.TimeMin(), 46000.2);
    EXPECT_EQ(scrolls, 0);
    allow = true;
    Drag(chart, Qt::RightButton, PlotPoint(0.5, 0.5), PlotPoint(0.25, 0.5));
    // A quarter of the plot's width is 0.25 * 0.2 = 0.05 days, which moves the minimum from
    // 46000.2 to 46000.25 while the span stays 0.2.
    EXPECT_NEAR(chart.TimeMin(), 46000.25, 0.002);
    EXPECT_NEAR(chart.TimeMax() - chart.TimeMin(), 0.2, 1e-9);
    // One scroll for each of the two moves that Drag sends.
    EXPECT_EQ(scrolls, 2);
    EXPECT_DOUBLE_EQ(chart.ValueMin(), 0);
}

TEST_F(ChartWidget, MouseEventsReportButtonAndPositionAndTheWheelIsSwallowed) {
    std::vector<std::pair<Qt::MouseButton, QPoint>> downs, ups;
    chart.OnMouseDown = [&](TChart &, Qt::MouseButton b, QPoint p) { downs.emplace_back(b, p); };
    chart.OnMouseUp = [&](TChart &, Qt::MouseButton b, QPoint p) { ups.emplace_back(b, p); };
    // A drag that goes nowhere still sends its moves, yet the handlers must see just one press and
    // one release.
    Drag(chart, Qt::RightButton, QPoint(100, 100), QPoint(100, 100));
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0], std::make_pair(Qt::RightButton, QPoint(100, 100)));
    EXPECT_EQ(ups[0].first, Qt::RightButton);

    auto wheel = [&] {
        // An angle delta of 120 is one notch of an ordinary wheel.
        QWheelEvent event(QPointF(50, 50), chart.mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&chart, &event);
        // Qt offers a wheel event that a widget ignores to its parent, so acceptance decides
        // whether a surrounding scroll area would move too.
        return event.isAccepted();
    };
    EXPECT_FALSE(wheel());
    chart.SwallowWheel = true;
    EXPECT_TRUE(wheel());
}

TEST_F(ChartWidget, AfterDrawGetsThePainterAndTheAxesConvertBothWays) {
    QRect seen;
    chart.OnAfterDraw = [&](TChart &sender, QPainter &painter) {
        seen = sender.PlotRect();
        // The square is painted after the chart's own content, so its middle pixel, two in from
        // the corner, must come out magenta in the rendered picture.
        painter.fillRect(QRect(sender.PlotRect().topLeft(), QSize(5, 5)), Qt::magenta);
    };
    const QImage image = chart.toPixmap().toImage();
    EXPECT_EQ(seen, chart.PlotRect());
    EXPECT_EQ(image.pixelColor(seen.topLeft() + QPoint(2, 2)), QColor(Qt::magenta));
    EXPECT_NEAR(chart.PixelToTime(chart.TimeToPixel(46000.3)), 46000.3, 1e-6);
    // QRect::bottom() names the last row inside the rectangle, so the edge where the axis minimum
    // of 0 sits is one pixel further down.
    EXPECT_NEAR(chart.ValueToPixel(0), seen.bottom() + 1, 1.0);
    EXPECT_NEAR(chart.PixelToValue(chart.ValueToPixel(7)), 7, 1e-6);
}

TEST_F(ChartWidget, AnEmptyValueRangeIsKeptAndTheAxisStillDraws) {
    chart.SetValueMinMax(0, 0);
    EXPECT_DOUBLE_EQ(chart.ValueMin(), 0);
    EXPECT_DOUBLE_EQ(chart.ValueMax(), 0);
    // The chart reports the range 0 to 0 as it was set, but the plotting axis beneath needs a
    // range of some size to draw with.
    EXPECT_GT(chart.yAxis->range().size(), 0);
}

TEST_F(ChartWidget, TimeLabelsGoThroughTheHookOnTwoLines) {
    QStringList labels;
    chart.OnGetAxisLabel = [&](TChart &, bool timeAxis, QString &label) {
        if (timeAxis)
            labels << label;
    };
    chart.SetTimeFormat(QStringLiteral("hh:mm\ndd.MM"));
    chart.replot();
    ASSERT_FALSE(labels.isEmpty());
    // Day 46001 is 10 December 2025, so its midnight at the right end of the axis yields this
    // label.
    EXPECT_TRUE(labels.contains(QStringLiteral("00:00\n10.12"))) << labels.join('|').toStdString();
}

TEST_F(ChartWidget, ACopyTakesSettingsSeriesKindsAndEventsButNoPoints) {
    auto *line = chart.AddSeries(TChartSeries::FastLine);
    line->SetLinePen(QPen(Qt::darkBlue, 1, Qt::DotLine));
    series->SetStairs(true);
    series->SetColorRank(Qt::gray, 2);
    chart.SetTitleText(QStringLiteral("Speed"));
    chart.SetBackColor(QColor(0xDF, 0xDF, 0xDF));
    chart.SetMargins(QMargins(2, 0, 1, 0));
    chart.FootPenWidth = 3;
    chart.SetValueIncrement(1);
    int zooms = 0;
    chart.OnZoom = [&](TChart &) { ++zooms; };

    TChart copy;
    copy.resize(chart.size());
    copy.CopySettings(chart);
    EXPECT_EQ(copy.TitleText(), QStringLiteral("Speed"));
    EXPECT_EQ(copy.BackColor(), QColor(0xDF, 0xDF, 0xDF));
    EXPECT_EQ(copy.Margins(), QMargins(2, 0, 1, 0));
    EXPECT_EQ(copy.FootPenWidth, 3);
    ASSERT_EQ(copy.SeriesCount(), 2);
    EXPECT_EQ(copy.Series(0)->Kind(), TChartSeries::Area);
    EXPECT_TRUE(copy.Series(0)->Stairs());
    EXPECT_EQ(copy.Series(0)->ColorRanks().at(QColor(Qt::gray).rgb()), 2);
    EXPECT_EQ(copy.Series(0)->Count(), 0);
    EXPECT_EQ(copy.Series(1)->Kind(), TChartSeries::FastLine);
    EXPECT_EQ(copy.Series(1)->LinePen().style(), Qt::DotLine);
    // The copy starts without points; this one goes into the copied series to show that it is
    // usable.
    copy.Series(0)->AddXY(46000.5, 3, Qt::blue);
    copy.replot();
    Drag(copy, Qt::LeftButton, copy.PlotRect().center() - QPoint(50, 50), copy.PlotRect().center() + QPoint(50, 50));
    // The counter belongs to the handler set on the original chart, so a zoom in the copy raises
    // it only if the handler was copied.
    EXPECT_EQ(zooms, 1);
}

TEST(ChartSeries, KeepsItsPointsInTimeOrderWithTheirColoursAndExtremes) {
    TChart chart;
    TChartSeries *series = chart.AddSeries(TChartSeries::Area);
    // An empty series answers 0 for its maximum.
    EXPECT_EQ(series->MaxY(), 0);
    series->AddXY(2, 5, Qt::blue);
    series->AddXY(1, -3, Qt::red);
    series->AddXY(3, 9, Qt::green);
    ASSERT_EQ(series->Count(), 3);
    // The point added second has the smallest time, so it moves to index 0 and takes its red
    // colour along.
    EXPECT_EQ(series->XValue(0), 1);
    EXPECT_EQ(series->ValueColor(0), QColor(Qt::red));
    EXPECT_EQ(series->MinY(), -3);
    EXPECT_EQ(series->MaxY(), 9);
    EXPECT_EQ(series->MinX(), 1);
    EXPECT_EQ(series->MaxX(), 3);
    series->Clear();
    EXPECT_EQ(series->Count(), 0);
}

} // namespace
