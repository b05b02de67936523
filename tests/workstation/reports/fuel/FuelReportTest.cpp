// The fuel report through the report window, over the stand-in database
// with the fixture fleet's day (embedded engine), 5 March 2024 06:00-12:00 UTC.

#include "tests/support/ToolOutput.h"
#include "tests/workstation/paths/PathChartsFixture.h"
#include "tests/workstation/reports/fuel/FuelReportFixture.h"

#include "workstation/core/TrackAnalysis.h"

#include <gtest/gtest.h>

namespace {

using namespace FixtureFleet;
using namespace FuelReportTest;
using FuelReport = TFuelReportFixture;

// Follows one build from the window to the PDF: the printed rows and totals, the same events found
// by the path analysis, the images in the file and finally a click on a place.
TEST_F(FuelReport, TheTrucksFillAndDrainPrintWithTheirPlacesAndTotalsAndCharts) {
    const TTrackPoint pump = AtThePump();
    ASSERT_NE(pump.REG_TIME, 0);
    // The station gets the higher key because only the last zone is considered as the filling
    // station; the depot lies far from the track.
    map.Zones[1] = TripsFixture::Circle("Depot", 10, 10, 100);
    map.Zones[9] = TripsFixture::Circle("АЗС Северная", pump.O_Y, pump.O_X, 150);
    Open({TruckIndex, CarIndex, StationaryIndex, SilentIndex}, true);

    const std::vector<TPrintedObject> printed = Printed();
    ASSERT_EQ(printed.size(), 4u);
    const TPrintedObject *truck = Find(printed, TruckIndex);
    ASSERT_NE(truck, nullptr);
    ASSERT_EQ(truck->Rows.size(), 2u);
    const TPrintedRow &fill = truck->Rows[0];
    const TPrintedRow &drain = truck->Rows[1];
    EXPECT_EQ(fill.Line, "1");
    EXPECT_EQ(drain.Line, "2");
    EXPECT_TRUE(fill.Type.startsWith("Refuelling")) << fill.Type.toStdString();
    EXPECT_TRUE(drain.Type.startsWith("Loss")) << drain.Type.toStdString();
    EXPECT_NEAR(Number(fill.Value), RefuelLitres, 2);
    EXPECT_NEAR(Number(drain.Value), DrainLitres, 2);
    EXPECT_EQ(fill.Place, "АЗС Северная");
    EXPECT_TRUE(drain.Place.startsWith("place ")) << drain.Place.toStdString();
    // A total that was not printed reads as 0 here, which the check of the start level would
    // reveal.
    const double start = Number(truck->Totals["Memo42"]), end = Number(truck->Totals["Memo31"]);
    EXPECT_NEAR(start, 160, 2);
    EXPECT_NEAR(Number(truck->Totals["Memo36"]), Number(fill.Value), 0.05);
    EXPECT_NEAR(Number(truck->Totals["Memo41"]), Number(drain.Value), 0.05);
    // Used fuel is start minus end plus fills minus drains. Start and end are each up to half a
    // litre off through rounding, which already takes 1 l of the tolerance of 1.1.
    EXPECT_NEAR(Number(truck->Totals["Memo34"]), start - end + Number(fill.Value) - Number(drain.Value), 1.1)
        << "start and end print whole litres";
    // Objects with a level sensor but no events still get their totals block.
    for (int quiet : {CarIndex, StationaryIndex}) {
        const TPrintedObject *object = Find(printed, quiet);
        ASSERT_NE(object, nullptr) << quiet;
        EXPECT_TRUE(object->Rows.empty()) << quiet;
        EXPECT_TRUE(object->Totals.contains("Memo34")) << quiet;
    }
    const TPrintedObject *silent = Find(printed, SilentIndex);
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->Totals.value("Memo37"), "There are no fuel sensors");
    EXPECT_EQ(Pictures(), 4) << "one chart per object, each object computed once";

    // The truck's path over the same period (the track loader's points, the
    // path analysis with the truck's own settings) shows the same two events.
    const TFixtureTruck &loaded = TFixtureTruck::Instance();
    ASSERT_TRUE(loaded.Error.isEmpty()) << loaded.Error.toStdString();
    TTrackContainer path;
    path.ObjectId = Id(TruckIndex);
    path.Points = loaded.Path->Points;
    TTrackAnalysis(&map.Objects.at(Id(TruckIndex)), false).Analyse(path, Start(), End());
    std::vector<TInterestPoint> events;
    // The path analysis may also report other kinds of events; only the fuel ones have a row in
    // the report.
    for (const TInterestPoint &e : path.Events)
        if (e.Kind == ikRefuelling || e.Kind == ikLossOfFuel)
            events.push_back(e);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Kind, ikRefuelling);
    EXPECT_EQ(Local(events[0].StartTime), fill.Begin);
    EXPECT_EQ(Local(events[1].StartTime), drain.Begin);
    // The report prints one decimal, so a printed amount may differ by 0.05 from the computed one.
    EXPECT_NEAR(events[0].Value, Number(fill.Value), 0.06);
    // The report shows a drain as a positive amount, so the sign of the event's value is dropped.
    EXPECT_NEAR(std::abs(events[1].Value), Number(drain.Value), 0.06);

    // Printed: the rows, the station's name and the charts on their pages.
    const QString pdf = PrintToPdf(Built().PrintDesk, QStringLiteral("fuel.pdf"));
    const QString text = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains("Fuel report, main fuel system")) << text.toStdString();
    EXPECT_TRUE(text.contains("АЗС Северная"));
    EXPECT_TRUE(text.contains(fill.Begin));
    EXPECT_TRUE(text.contains("There are no fuel sensors"));
    // The tool's list begins with two heading lines; after dropping them one line is left for each
    // image.
    const QStringList images =
        ToolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_EQ(images.size(), 4) << images.join(u'\n').toStdString();

    // Saves pictures of the first and last pages for a person to look at, only when the variable
    // is set; no check depends on them.
    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty()) {
        window->grab().save(QString::fromLocal8Bit(shot) + "-1.png");
        window->frPreview1->Last();
        window->grab().save(QString::fromLocal8Bit(shot) + "-2.png");
    }

    // A click on the drain's place marks it on the map.
    const auto place = TPlaceTag::Read(drain.Tag, SystemDecimalSeparator());
    ASSERT_TRUE(place) << drain.Tag.toStdString();
    // Cleared first, so that a marker shown afterwards can only come from the click.
    map.Marker.Shown = false;
    emit window->frPreview1->ViewClicked(QStringLiteral("Memo14"), drain.Tag);
    EXPECT_TRUE(map.Marker.Shown);
    // X is the longitude and Y the latitude, the same order as in the track points.
    EXPECT_DOUBLE_EQ(map.Marker.X, place->Lon);
    EXPECT_DOUBLE_EQ(map.Marker.Y, place->Lat);
    EXPECT_EQ(map.Marker.Text2, "Place of the event:");
}

// The truck's fill comes before its drain in the full report, yet the drain is numbered 1 here
// because fills are left out before numbering.
TEST_F(FuelReport, TheLossReportPrintsTheDrainAloneAndNoChartPage) {
    Open({TruckIndex, CarIndex}, false, true);
    const std::vector<TPrintedObject> printed = Printed();
    ASSERT_EQ(printed.size(), 1u) << "the car lost nothing";
    ASSERT_EQ(printed[0].Rows.size(), 1u);
    EXPECT_EQ(printed[0].Rows[0].Line, "1");
    EXPECT_TRUE(printed[0].Rows[0].Type.startsWith("Loss"));
    EXPECT_EQ(Pictures(), 0);
    const QString pdf = PrintToPdf(Built().PrintDesk, QStringLiteral("losses.pdf"));
    EXPECT_TRUE(ToolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                    .contains("Отчет по потерям топлива, основная топл. система"));
    const QStringList images =
        ToolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    // Checked in the PDF as well as in the prepared pages, so no image of any kind reached the
    // printed file.
    EXPECT_TRUE(images.isEmpty()) << images.join(u'\n').toStdString();
}

TEST_F(FuelReport, AStopEndsTheReportAfterTheCurrentObject) {
    int announced = 0;
    bool stopped = false;
    // Set before Open because the statuses arrive during the build. The stop is sent on the first
    // non-negative status after one -5 while one object is finished, which falls into the loading
    // of the second; the flag keeps it from being sent twice.
    OnStatus = [&](int code) {
        announced += code == -5 ? 1 : 0;
        if (code >= 0 && !stopped && announced == 1 && Built().State.Objects.size() == 1) {
            stopped = true;
            window->StopRunningBuild();
        }
    };
    Open({TruckIndex, CarIndex, StationaryIndex}, true);
    // Without this check a build that was never interrupted would only show up as confusing counts
    // below.
    ASSERT_TRUE(stopped);
    const std::vector<TPrintedObject> printed = Printed();
    // The interrupted object still prints, without rows, and the third is never begun.
    ASSERT_EQ(printed.size(), 2u) << "the first object, and the second stopped while its hours loaded";
    EXPECT_TRUE(printed[1].Rows.empty());
    ASSERT_EQ(Built().State.Objects.size(), 2u);
    // Stopped is kept for each object: the one finished before the stop stays a complete result.
    EXPECT_FALSE(Built().State.Objects[0].Result.Stopped);
    EXPECT_TRUE(Built().State.Objects[1].Result.Stopped);
    EXPECT_EQ(Pictures(), 0) << "no chart page after a stop";
}

TEST_F(FuelReport, ShowsAgainPrintsAPageRangeAndSaysWhenThereIsNoPrinter) {
    Open({TruckIndex, SilentIndex}, true);
    TChDschFReportFrm &form = Built();
    const int pages = form.Report.PreparedPageCount();
    // At least one page of tables and a chart page for each of the two objects.
    ASSERT_GE(pages, 3);

    // Replaces the printer query so the message appears even on a machine that has a printer.
    form.PrintDesk.HasPrinter = [] { return false; };
    window->ActionPrint->trigger();
    EXPECT_EQ(messages.Errors, QStringList{TReportSequences::NoPrinterText()});
    // Both places take the same number, so with 3 pages the range is 3-3, the last page alone.
    const QString pdf = PrintToPdf(form.PrintDesk, QStringLiteral("last.pdf"), QString("%1-%1").arg(pages));
    const QStringList images =
        ToolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_EQ(images.size(), 1) << "the last page: one chart";

    // With the file gone and the preview cleared, ShowCached can only show the pages the form
    // still holds in memory.
    ASSERT_TRUE(QFile::remove(form.PreparedFile)) << "printing wrote the prepared report";
    form.Report.Preview->Clear();
    form.ShowCached(form.Report.Preview);
    EXPECT_EQ(form.Report.PreparedPageCount(), pages);
    // The page count alone would not reveal lost images, so the charts are counted again.
    EXPECT_EQ(Pictures(), 2) << "the pages kept from the build show their charts";
}

} // namespace
