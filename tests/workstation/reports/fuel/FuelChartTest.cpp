/*
 * Exercises the fuel chart through its data setters, its axis and caption methods and the image
 * that Picture renders. Lines and bars are checked by counting pixels close to their colours, so
 * the tests do not depend on exact positions. Other checks read the plot's own ranges, items and
 * legend.
 */
#include "workstation/reports/fuel/FuelChart.h"

#include "platform/datetime/DateTime.h"

#include <gtest/gtest.h>

namespace {

// Colours the chart draws in, counted over a picture.
int CountNear(const QImage &image, QColor colour) {
    // Each channel may differ by up to 39, so pixels blended a little at a line's edge still
    // count.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < 40 && std::abs(pixel.green() - colour.green()) < 40 &&
                std::abs(pixel.blue() - colour.blue()) < 40)
                ++count;
        }
    return count;
}

// Sixty points a minute apart, as a day has 1440 minutes. Ramp(start, 160, 0.5) falls from 160 to
// 130.5 over 59 steps.
std::vector<TFuelChartPoint> Ramp(double from, double level, double step) {
    std::vector<TFuelChartPoint> points;
    for (int i = 0; i < 60; ++i)
        points.push_back({from + i / 1440.0, level - i * step, {}});
    return points;
}

// A label arrives as time, line break, date. Only midnight keeps the date on a clock axis; on an
// engine time axis midnight gets a bar instead, and the date is dropped in every case.
TEST(FuelChartTest, BottomLabelsKeepTheTimeOfDayOrMarkAWholeDay) {
    const struct {
        const char *label;
        bool engineTime;
        const char *shown;
    } cases[] = {
        {"13:45\n05.03", false, "13:45"},  {"13:45\n05.03", true, "13:45"},
        {"00:00\n06.03", false, "00:00\n06.03"}, {"00:00\n31.12", true, "00:00 |"},
        {"00:05\n31.12", true, "00:05"},
    };
    for (const auto &c : cases) {
        QString label = QString::fromUtf8(c.label);
        TFuelChart::AxisLabel(label, c.engineTime);
        EXPECT_EQ(label, QString::fromUtf8(c.shown)) << c.label << " " << c.engineTime;
    }
}

TEST(FuelChartTest, TheLevelAxisRunsToATenthAboveTheHighestLevelAndTenAtLeast) {
    TFuelChart chart;
    EXPECT_EQ(chart.LevelAxisMax(), 10) << "no level at all";
    // Levels this low leave the axis at its minimum of 10.
    chart.SetLevel({{45000, 7.9, {}}, {45000.1, 3, {}}});
    EXPECT_EQ(chart.LevelAxisMax(), 10);
    chart.SetLevel({{45000, 150, {}}, {45000.1, 80, {}}});
    // An expected level of 400 lies far above the sensor's 150, so the axis would grow if it
    // counted.
    chart.SetExpected({{45000, 400, {}}});
    EXPECT_DOUBLE_EQ(chart.LevelAxisMax(), 180) << "the sensor's level alone sets it";
    // Drawing the picture is what is checked to carry the computed range over to the plot's value
    // axis.
    chart.Picture(QSize(300, 200));
    EXPECT_DOUBLE_EQ(chart.Chart2.ValueMax(), 180);
    EXPECT_DOUBLE_EQ(chart.Chart2.ValueMin(), 0);
    // Clearing empties all three series and brings the axis back to its minimum.
    chart.Clear();
    EXPECT_EQ(chart.MH_Series->Count(), 0);
    EXPECT_EQ(chart.FuelSeries->Count(), 0);
    EXPECT_EQ(chart.ValSeries->dataCount(), 0);
    EXPECT_EQ(chart.LevelAxisMax(), 10);
}

// The picture is twice the view's size; the level is drawn, the expected
// level only while its series is shown, and each bar carries its text.
TEST(FuelChartTest, ThePictureShowsTheLinesAndBarsAskedFor) {
    const TDateTime start = EncodeDateTime(QDate(2024, 3, 5), QTime(8, 0));
    TFuelChart chart;
    chart.SetLevel(Ramp(start, 160, 0.5));
    chart.SetExpected(Ramp(start, 120, 0.2));
    // The bar stands 30 minutes after the start, at 08:30, within the hour both ramps cover.
    chart.SetBars({{start + 30 / 1440.0, 150, "150.0 l. 5 Mar 08:30"}});
    const QImage both = chart.Picture(QSize(400, 250));
    EXPECT_EQ(both.size(), QSize(800, 500));
    // The counts are loose lower bounds, as the number of coloured pixels varies with how the
    // lines are rendered.
    EXPECT_GT(CountNear(both, QColor(200, 0, 0)), 200);
    EXPECT_GT(CountNear(both, QColor(0, 128, 0)), 50);
    EXPECT_GT(CountNear(both, QColor(0, 0, 200)), 50);
    EXPECT_EQ(chart.Chart2.itemCount(), 1);
    EXPECT_EQ(qobject_cast<QCPItemText *>(chart.Chart2.item(0))->text(), "150.0 l. 5 Mar 08:30");
    // Bars explain themselves by their texts and stay out of the legend, while the level line is
    // listed.
    EXPECT_FALSE(chart.Chart2.legend->hasItemWithPlottable(chart.ValSeries));
    EXPECT_TRUE(chart.Chart2.legend->hasItemWithPlottable(chart.MH_Series));

    chart.FuelSeries->SetActive(false);
    const QImage level = chart.Picture(QSize(400, 250));
    // Green belongs to the expected level. The bound is above zero to tolerate a few stray pixels
    // of a similar shade.
    EXPECT_LT(CountNear(level, QColor(0, 128, 0)), 20);
    EXPECT_EQ(chart.Chart2.itemCount(), 1) << "the texts are made anew, not added up";
}

TEST(FuelChartTest, CaptionsFollowTheTimeAxis) {
    TFuelChart chart;
    EXPECT_EQ(chart.Chart2.xAxis->label(), "Time");
    // The flag is set first because SetCaptions is the call that brings the axis title in line
    // with it.
    chart.EngineTimeAxis = true;
    chart.SetCaptions();
    EXPECT_EQ(chart.Chart2.xAxis->label(), "Engine running time");
    EXPECT_EQ(chart.Chart2.yAxis->label(), "Fuel level, l");
    EXPECT_EQ(chart.MH_Series->name(), "Fuel level (sensor)");
    EXPECT_EQ(chart.FuelSeries->name(), "Expected fuel level");
}

} // namespace
