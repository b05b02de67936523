/*
 * Drives the context menu of the charts on a shown panel: a simulated right click picks the fuel
 * chart, then the save or copy action is triggered and its result measured. Saved files are
 * examined by identify, convert and rsvg-convert, which have to be installed, and the copied image
 * is read from the clipboard. The click must come first, as the actions do nothing without a chart
 * under the menu. Errors and messages go to a recorder, so no message box blocks the run.
 */
#include "tests/support/Eventually.h"
#include "tests/support/ToolOutput.h"
#include "tests/workstation/paths/PathChartsFixture.h"

#include "platform/chart/Chart.h"
#include "workstation/paths/PathCharts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PathChartImages : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(truck.Error, QString());
        ASSERT_TRUE(dir.isValid());
        panel.resize(700, 600);
        charts = std::make_unique<TPathCharts>(chartSlots, panel, *infoBox, messages);
        charts->CreateCharts(*truck.Path, &truck.Object, truck.Reactions);
        charts->FillGraphics(*truck.Path, &truck.Object);
        panel.show();
        charts->Panel3Resize();
    }
    // A right click without moving on the fuel chart, as the dispatcher opens its menu.
    TChart &OpenMenuOnFuelChart() {
        // The path asks for speed, sending, ignition and fuel in this order, which puts fuel in
        // slot 3.
        TChart &fuel = *charts->Chart(3);
        const QPoint at = fuel.PlotRect().center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The held buttons differ from the button that caused the event: on release the right
            // button is no longer down, so none is held.
            QMouseEvent event(type, at, fuel.mapToGlobal(at), Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&fuel, &event);
        }
        return fuel;
    }
    void SaveThroughTheDialog(const QString &file, int filter) {
        // The action returns while the dialog is still open, which lets the test go on and fill it
        // in.
        charts->SaveGraphImageToFile->trigger();
        ASSERT_TRUE(charts->SaveDiagrammDlg);
        QFileDialog &dialog = *charts->SaveDiagrammDlg;
        ASSERT_EVENTUALLY(dialog.isVisible());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save chart"));
        // Filter 0 is the bitmap and filter 1 the vector image.
        dialog.selectNameFilter(dialog.nameFilters().at(filter));
        dialog.selectFile(file);
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(&dialog, "accept");
    }

    const TFixtureTruck &truck = TFixtureTruck::Instance();
    QTemporaryDir dir;
    QLabel panel;
    QListWidget *infoBox = new QListWidget(&panel);
    TPathCharts::TSlots chartSlots;
    TRecordedMessages messages;
    // Declared last and so destroyed first, while the panel, slots and messages it was given still
    // exist.
    std::unique_ptr<TPathCharts> charts;
};

TEST_F(PathChartImages, TheChartSavedAsBitmapHasItsSizeOnWhite) {
    TChart &fuel = OpenMenuOnFuelChart();
    // Closing the menu does not forget its chart, so the action triggered next still saves the
    // fuel chart.
    charts->ChartPopupMenu->hide();
    const QString file = dir.filePath(QStringLiteral("fuel.bmp"));
    SaveThroughTheDialog(file, 0);
    EXPECT_EQ(ToolOutput(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%wx%h"), file}),
              QStringLiteral("%1x%2").arg(fuel.width()).arg(fuel.height()));
    // Rows count from zero, so height - 1 is the bottom row and the pixel read is the lower left
    // corner, where just the background shows.
    EXPECT_EQ(ToolOutput(QStringLiteral("convert"), {file, QStringLiteral("-format"),
                                              QStringLiteral("%[hex:p{0,%1}]").arg(fuel.height() - 1),
                                              QStringLiteral("info:")}),
              QStringLiteral("FFFFFF"));
    EXPECT_TRUE(messages.Errors.isEmpty());
}

TEST_F(PathChartImages, TheChartSavedAsVectorImageRenders) {
    TChart &fuel = OpenMenuOnFuelChart();
    charts->ChartPopupMenu->hide();
    const QString file = dir.filePath(QStringLiteral("fuel.svg"));
    SaveThroughTheDialog(file, 1);
    const QString png = dir.filePath(QStringLiteral("fuel.png"));
    // The picture goes to the file named after -o, so nothing is expected on the output.
    ASSERT_EQ(ToolOutput(QStringLiteral("rsvg-convert"), {QStringLiteral("-o"), png, file}), QString());
    EXPECT_EQ(QImage(png).size(), fuel.size());
}

TEST_F(PathChartImages, AFolderThatCannotBeWrittenIsReported) {
    OpenMenuOnFuelChart();
    charts->ChartPopupMenu->hide();
    // The folder "missing" does not exist, so the write fails and has to give one error that names
    // the file.
    SaveThroughTheDialog(dir.filePath(QStringLiteral("missing/fuel.bmp")), 0);
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors.first().contains(QStringLiteral("missing/fuel.bmp")));
}

TEST_F(PathChartImages, TheCopiedImageHasTheChartsSizeAndTheMessageIsShown) {
    TChart &fuel = OpenMenuOnFuelChart();
    ASSERT_EVENTUALLY(charts->ChartPopupMenu->isVisible());
    charts->ChartPopupMenu->hide();
    charts->CopyGraphImage->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), fuel.size());
    ASSERT_EQ(messages.Messages.size(), 1);
    EXPECT_EQ(messages.Messages.first(),
              TPathCharts::tr("The image of the diagram is copied in a clipboard! Now it can be inserted into "
                              "office document or a graphic editor."));
}

TEST_F(PathChartImages, WithoutAChartUnderTheMenuNothingHappens) {
    charts->CopyGraphImage->trigger();
    charts->SaveGraphImageToFile->trigger();
    EXPECT_TRUE(messages.Messages.isEmpty());
    // The dialog is not even created when there is no chart to save.
    EXPECT_FALSE(charts->SaveDiagrammDlg);
}

} // namespace
