/*
 * Saves one prepared chart as a bitmap and as an SVG file and copies it to the clipboard, then
 * checks size and sample pixels. The files are read back by the command line tools identify,
 * convert and rsvg-convert, which must be installed, so the result does not rest on the chart's
 * own code.
 */
#include "tests/support/ToolOutput.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartImages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ChartPictures : public testing::Test {
protected:
    // Each test starts from this chart. Its 320 x 180 pixels are the size that all the pictures
    // must have.
    void SetUp() override {
        chart.resize(320, 180);
        chart.SetBackColor(QColor(0xDF, 0xDF, 0xDF));
        chart.SetTitleText(QStringLiteral("Speed, km/h"));
        TChartSeries *series = chart.AddSeries(TChartSeries::Area);
        for (int i = 0; i < 50; ++i)
            series->AddXY(46000 + i / 50.0, i, Qt::blue);
        chart.SetTimeMinMax(46000, 46001);
        chart.SetValueMinMax(0, 60);
        // A fatal failure in SetUp keeps GoogleTest from running the test body.
        ASSERT_TRUE(dir.isValid());
    }
    TChart chart;
    QTemporaryDir dir;
};

TEST_F(ChartPictures, TheBitmapFileHasTheChartsSizeOnWhite) {
    const QString file = dir.filePath(QStringLiteral("chart.bmp"));
    ASSERT_TRUE(ChartImages::SaveBitmap(chart, file));
    EXPECT_EQ(ToolOutput(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), file}),
              QStringLiteral("BMP3 320x180"));
    // The pixel is the bottom left corner, outside the plot: it must be white, not the grey back
    // colour.
    EXPECT_EQ(ToolOutput(QStringLiteral("convert"),
                  {file, QStringLiteral("-format"), QStringLiteral("%[hex:p{0,179}]"), QStringLiteral("info:")}),
              QStringLiteral("FFFFFF"));
}

TEST_F(ChartPictures, TheSvgFileRendersAtTheChartsSize) {
    const QString file = dir.filePath(QStringLiteral("chart.svg"));
    const QString png = dir.filePath(QStringLiteral("chart.png"));
    ASSERT_TRUE(ChartImages::SaveSvg(chart, file));
    // An empty output means that the converter had nothing to complain about.
    ASSERT_EQ(ToolOutput(QStringLiteral("rsvg-convert"), {QStringLiteral("-o"), png, file}), QString());
    const QImage rendered(png);
    // The sample lies 3 pixels inside the plot's top left corner. The series starts there at 0 and
    // rises to the right, so its blue area does not cover the spot.
    EXPECT_EQ(rendered.size(), QSize(320, 180));
    // The plot's grey ground is drawn somewhere in the middle.
    EXPECT_EQ(rendered.pixelColor(chart.PlotRect().left() + 3, chart.PlotRect().top() + 3).rgb(),
              QColor(0xDF, 0xDF, 0xDF).rgb());
}

TEST_F(ChartPictures, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
    // The directory "missing" does not exist, and neither call may create it.
    const QString file = dir.filePath(QStringLiteral("missing/chart.bmp"));
    EXPECT_FALSE(ChartImages::SaveBitmap(chart, file));
    EXPECT_FALSE(ChartImages::SaveSvg(chart, file));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ChartPictures, TheClipboardGetsTheBitmap) {
    ChartImages::CopyBitmap(chart);
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(320, 180));
    // The same corner as in the bitmap file, so both ways out share the white ground.
    EXPECT_EQ(copied.pixelColor(0, 179), QColor(Qt::white));
}

} // namespace
