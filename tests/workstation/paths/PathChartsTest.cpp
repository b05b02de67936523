/*
 * Drives a TPathCharts laid out in an 800 by 700 panel and reads back geometry, series, axis
 * ranges and the summary list. Most tests hand a path to Show, which clears, creates, fills and
 * lays out the charts in that order, then look at the result through Shown. Gestures are sent to a
 * chart as mouse events, so zoom and pan run through the chart's own handling before the other
 * charts are compared with it. The truck is one shared read-only instance, while panel, charts and
 * selected path are new for each test.
 */
#include "tests/support/Eventually.h"
#include "tests/workstation/paths/PathChartsFixture.h"

#include "platform/chart/Chart.h"
#include "platform/i18n/Translation.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/paths/ChartData.h"
#include "workstation/paths/PathCharts.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// Follows Qt's conventions for real input: a move names no triggering button but keeps the dragged
// one among the held buttons, and a release holds none. sendEvent delivers at once, so callers can
// check the chart right after the call.
void Mouse(TChart &chart, QEvent::Type type, Qt::MouseButton button, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, chart.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&chart, &event);
}

// With equal end points this is a click that includes a move of zero length, which is how the pan
// test asks for the menu.
void Drag(TChart &chart, Qt::MouseButton button, QPoint from, QPoint to) {
    Mouse(chart, QEvent::MouseButtonPress, button, from);
    Mouse(chart, QEvent::MouseMove, button, to);
    Mouse(chart, QEvent::MouseButtonRelease, button, to);
}

class PathChartsTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here also skips the test body, so no test goes on to use the charts
        // pointer while it is still null.
        ASSERT_EQ(truck.Error, QString());
        panel.resize(800, 700);
        charts = std::make_unique<TPathCharts>(chartSlots, panel, *infoBox, messages);
        // Reads the member at the time of the call, so Show can change the selected path without
        // setting the callback again.
        charts->SelectedPath = [this] { return selected; };
        panel.show();
    }
    // The order matters: a path is filled into charts that CreateCharts has prepared, and the
    // resize needs to know which of them are shown. The selected path is set before the replots,
    // which also reach hidden charts.
    void Show(const std::shared_ptr<TTrackContainer> &path) {
        charts->ClearCharts();
        charts->CreateCharts(*path, &truck.Object, truck.Reactions);
        charts->FillGraphics(*path, &truck.Object);
        charts->Panel3Resize();
        selected = path;
        for (int slot = 0; slot < TPathCharts::SlotCount; ++slot)
            if (TChart *chart = charts->Chart(slot))
                chart->replot();
    }
    // Lists charts in slot order, passing over slots with no chart yet and charts kept but hidden,
    // so an index here need not equal the slot number.
    std::vector<TChart *> Shown() const {
        std::vector<TChart *> shown;
        for (int slot = 0; slot < TPathCharts::SlotCount; ++slot)
            if (TChart *chart = charts->Chart(slot); chart && !chart->isHidden())
                shown.push_back(chart);
        return shown;
    }
    // Sensor bits are combined with the low bits for the fixed charts: mask 1 gives the speed
    // chart alone, and 3 gives speed and sending.
    quint32 Bit(unsigned sensorId) const { return TFixtureTruck::MaskBit(truck.Object, sensorId); }

    const TFixtureTruck &truck = TFixtureTruck::Instance();
    QLabel panel;
    // The panel owns the list as its Qt parent and deletes it, so no other owner may be added.
    QListWidget *infoBox = new QListWidget(&panel);
    TPathCharts::TSlots chartSlots;
    TRecordedMessages messages;
    // Declared after the slots, panel and messages it is built on, so it is destroyed before them.
    std::unique_ptr<TPathCharts> charts;
    std::shared_ptr<TTrackContainer> selected;
};

TEST_F(PathChartsTest, OnlyTheSpeedChartTakesThePanelLessTheSummary) {
    Show(PathWith(truck, 1));
    // A lone chart gets the full 630 pixels left over once 70 of the 700 are taken for the
    // summary, which starts at y = 630.
    ASSERT_EQ(Shown(), std::vector<TChart *>{charts->VelChart});
    EXPECT_EQ(charts->VelChart->geometry(), QRect(0, 0, 800, 700 - 70));
    EXPECT_EQ(infoBox->geometry(), QRect(0, 630, 800, 70));
    EXPECT_TRUE(charts->VelGraph->Active());
    EXPECT_EQ(charts->VelGraph->Count(), int(truck.Path->Points.size()));
}

TEST_F(PathChartsTest, TheTrucksDayFillsSpeedSendingIgnitionAndFuel) {
    Show(truck.Path);
    const std::vector<TChart *> shown = Shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], charts->VelChart);
    EXPECT_EQ(shown[1], charts->SendChart);
    // 630 / 4 is 157.5, and adding a half gives 158, so the charts start at 0, 158, 316 and 474.
    for (std::size_t j = 0; j < shown.size(); ++j)
        EXPECT_EQ(shown[j]->geometry(), QRect(0, int(j) * 158, 800, 158)); // (700 - 70) / 4 + 0.5

    TChart &ignition = *shown[2];
    TChart &fuel = *shown[3];
    EXPECT_EQ(ignition.FootPenWidth, ChartData::skDigital);
    EXPECT_EQ(ignition.Hint, QStringLiteral("Chrt1"));
    EXPECT_TRUE(ignition.Series(0)->Stairs());
    EXPECT_TRUE(ignition.Series(0)->Title.contains(u';')) << ignition.Series(0)->Title.toStdString();
    // The on state is drawn at 1 and the axis runs to 1.2, which keeps the top of the steps below
    // the edge of the plot.
    EXPECT_EQ(ignition.Series(0)->MaxY(), 1);
    EXPECT_EQ(ignition.ValueMax(), 1.2);
    EXPECT_EQ(fuel.Hint, QStringLiteral("Chrt1001"));
    EXPECT_TRUE(fuel.TitleText().startsWith(QStringLiteral("Fuel sensor '"))) << fuel.TitleText().toStdString();
    ASSERT_EQ(fuel.SeriesCount(), 2);
    EXPECT_TRUE(fuel.Series(1)->Active());
    EXPECT_EQ(fuel.Series(1)->Count(), int(truck.Path->Points.size()));
    EXPECT_GT(fuel.Series(0)->MaxY(), 100);

    // The first point is grey and the sending chart starts at the second.
    EXPECT_EQ(charts->VelGraph->ValueColor(0), QColor(0x9D, 0x9D, 0x9D));
    EXPECT_EQ(charts->TimeSeries->Count(), charts->VelGraph->Count() - 1);
    // Points carry UTC and the X values are local time, so the expected value has to be converted.
    // The period's ends are compared with the axis as they stand.
    EXPECT_DOUBLE_EQ(charts->VelGraph->XValue(0), UTCToLocal(truck.Path->Points.front().REG_TIME));
    EXPECT_DOUBLE_EQ(charts->VelChart->ValueMax(), ChartData::SpeedAxisMax(charts->VelGraph->MaxY()));
    for (TChart *chart : shown) {
        EXPECT_DOUBLE_EQ(chart->TimeMin(), truck.Path->PeriodFrom);
        EXPECT_DOUBLE_EQ(chart->TimeMax(), truck.Path->PeriodTo);
    }
    ASSERT_EQ(infoBox->count(), 5);
    EXPECT_TRUE(infoBox->item(0)->text().startsWith(QStringLiteral("  Max. speed: ")));
    EXPECT_FALSE(infoBox->isHidden());
}

// The summary of the path in the charts reads in the language switched to,
// without the path being shown again.
TEST_F(PathChartsTest, TheSummaryFollowsALanguageSwitch) {
    const QString language = Translation::Language();
    // Restores the language even when an assertion leaves the test early, so later tests do not
    // run in the wrong one.
    const auto back = qScopeGuard([&language] { Translation::SetLanguage(language); });
    Show(truck.Path);
    const struct {
        QString code;
        QString firstLine;
        QString thirdLine;
    } cases[] = {
        {QStringLiteral("ru"), QStringLiteral("  Макс. скорость: "), QStringLiteral("  Пройденный путь: ")},
        {QStringLiteral("en"), QStringLiteral("  Max. speed: "), QStringLiteral("  Distance: ")},
    };
    // Going through both languages guarantees at least one real switch, whichever of them the run
    // began with.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        ASSERT_TRUE(Translation::SetLanguage(c.code));
        // Polled, because the list need not be refilled by the time SetLanguage returns.
        ASSERT_EVENTUALLY(infoBox->count() == 5 && infoBox->item(0)->text().startsWith(c.firstLine));
        EXPECT_TRUE(infoBox->item(2)->text().startsWith(c.thirdLine)) << infoBox->item(2)->text().toStdString();
    }
}

TEST_F(PathChartsTest, SensorChartsAreMadeOnceNamedByTheRunsCounterAndKeptHidden) {
    // The counter belongs to the class and carries on across tests, so names are checked relative
    // to its value here: slots 2, 3 and 4 get before + 1, + 2 and + 3.
    const int before = TPathCharts::ChartsMade();
    Show(PathWith(truck, 3 | Bit(1) | Bit(1000) | Bit(1001)));
    ASSERT_EQ(Shown().size(), 5u);
    for (int slot = 2; slot <= 4; ++slot)
        ASSERT_EQ(charts->Chart(slot)->objectName(), QStringLiteral("AChart%1").arg(before + slot - 1));
    TChart *third = charts->Chart(4);

    // Charts belong to slots, not to sensors. With one sensor left, 1001 moves into slot 2, while
    // the charts of slots 3 and 4 stay allocated and hidden for later use.
    Show(PathWith(truck, 3 | Bit(1001)));
    ASSERT_EQ(Shown().size(), 3u);
    EXPECT_EQ(Shown()[2], charts->Chart(2));
    EXPECT_EQ(charts->Chart(2)->Hint, QStringLiteral("Chrt1001"));
    EXPECT_EQ(charts->Chart(4), third);
    EXPECT_TRUE(charts->Chart(3)->isHidden());
    EXPECT_TRUE(charts->Chart(4)->isHidden());

    // Four sensors reuse the three charts already made and add one, so the counter ends at before
    // + 4 and not at before + 7.
    Show(PathWith(truck, 3 | Bit(1) | Bit(1000) | Bit(1001) | Bit(1002)));
    ASSERT_TRUE(charts->Chart(5));
    EXPECT_EQ(charts->Chart(5)->objectName(), QStringLiteral("AChart%1").arg(before + 4));
    EXPECT_EQ(TPathCharts::ChartsMade(), before + 4);
}

TEST_F(PathChartsTest, ZoomingOneChartMovesEveryVisibleChartAndUnzoomGivesThePeriod) {
    Show(truck.Path);
    TChart &fuel = *Shown()[3];
    const QRect plot = fuel.PlotRect();
    // Selecting from a quarter to half of the plot's width leaves about 0.25 of the period. The
    // limit of 0.3 allows for pixel rounding.
    Drag(fuel, Qt::LeftButton, plot.topLeft() + QPoint(plot.width() / 4, 5),
         plot.topLeft() + QPoint(plot.width() / 2, plot.height() - 5));
    EXPECT_LT(fuel.TimeMax() - fuel.TimeMin(), 0.3 * (truck.Path->PeriodTo - truck.Path->PeriodFrom));
    for (TChart *chart : Shown()) {
        EXPECT_DOUBLE_EQ(chart->TimeMin(), fuel.TimeMin());
        EXPECT_DOUBLE_EQ(chart->TimeMax(), fuel.TimeMax());
    }
    charts->Unzoom();
    for (TChart *chart : Shown()) {
        EXPECT_DOUBLE_EQ(chart->TimeMin(), truck.Path->PeriodFrom);
        EXPECT_DOUBLE_EQ(chart->TimeMax(), truck.Path->PeriodTo);
    }
}

TEST_F(PathChartsTest, APanPastTheLastPointIsRefusedAndARightClickWithoutMovingOpensTheMenu) {
    Show(truck.Path);
    TChart &speed = *charts->VelChart;
    const QPoint middle = speed.PlotRect().center();
    // The whole period is shown: any pan would pass an end of the path.
    Drag(speed, Qt::RightButton, middle, middle - QPoint(100, 0));
    EXPECT_DOUBLE_EQ(speed.TimeMax(), truck.Path->PeriodTo);
    // A right drag that moved is still a pan, even when refused, so releasing the button must not
    // open the menu.
    EXPECT_FALSE(charts->ChartPopupMenu->isVisible());

    // Zoomed in at the start, a pan to later times is allowed and moves every chart.
    const double from = charts->VelGraph->MinX();
    // Leaves room on both sides of the window, so the same drag that was refused above can now
    // succeed. Dragging to the left brings later times into view.
    speed.SetTimeMinMax(from + 0.01, from + 0.05);
    Drag(speed, Qt::RightButton, middle, middle - QPoint(100, 0));
    EXPECT_GT(speed.TimeMin(), from + 0.01);
    EXPECT_DOUBLE_EQ(charts->SendChart->TimeMin(), speed.TimeMin());
    EXPECT_FALSE(charts->ChartPopupMenu->isVisible());

    // No movement between press and release, so this counts as a click. The menu is waited for, as
    // it need not be open when the release returns.
    Drag(speed, Qt::RightButton, middle, middle);
    ASSERT_EVENTUALLY(charts->ChartPopupMenu->isVisible());
    // Closed here so that an open popup does not take the input of later tests.
    charts->ChartPopupMenu->hide();
}

TEST_F(PathChartsTest, APathStillLoadingLeavesTheCharts) {
    Show(truck.Path);
    const int points = charts->VelGraph->Count();
    // Has the same sensors as the path shown, so the load state is what keeps FillGraphics from
    // replacing the series.
    auto loading = PathWith(truck, truck.Path->SensorItemMask);
    loading->LoadState = TTrackLoadState::Loading;
    loading->Percent = 37;
    // Called directly and not through Show, which would clear the charts first and hide whether
    // the old points survive.
    charts->FillGraphics(*loading, &truck.Object);
    EXPECT_EQ(charts->VelGraph->Count(), points);
    charts->ClearCharts();
    EXPECT_EQ(charts->VelGraph->Count(), 0);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(infoBox->isHidden());
}

} // namespace
