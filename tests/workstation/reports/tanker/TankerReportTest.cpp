// The fuel-tanker report through the report window over the fixture fleet's
// day in the stand-in database: the truck's fill and drain, the printed
// rows and totals, a stop while the hours load and a missing object.

#include "tests/support/ToolOutput.h"
#include "tests/workstation/reports/tanker/TankerReportFixture.h"

#include "platform/report/ReportPreview.h"

namespace {

using namespace FixtureFleet;

class TankerReport : public TankerReportTest::TTankerReportFixture {};

TEST_F(TankerReport, TheTrucksFillIsListedAndItsDrainCounted) {
    Open(Name(TruckIndex));
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join('\n').toStdString();
    const TTankerResult &result = Form().Result;
    ASSERT_EQ(result.Rows.size(), 1u);
    EXPECT_EQ(result.Rows[0].Kind, TRezRow::Fill);
    // The rise runs from the lowest to the highest reading of the noisy probe.
    EXPECT_NEAR(result.Rows[0].Value, RefuelLitres, 3);
    EXPECT_NEAR(result.LOSSTOTAL, DrainLitres, 2);
    EXPECT_FLOAT_EQ(result.OUTVOL, 0);
    EXPECT_EQ(Texts("Memo51"), QStringList{"Fuel fill"});
    EXPECT_EQ(Texts("Memo28"), QStringList{"Fuel issued, l"});
    EXPECT_TRUE(Texts("Memo37").isEmpty()) << "the truck has a level sensor";
    EXPECT_EQ(Form().Report.PreparedPageCount(), 1) << "no chart page unless chosen";

    const QString text = ToolOutput("pdftotext", {"-layout", PrintToPdf(Form().PrintDesk, "tanker.pdf"), "-"});
    for (const QString &expected : {QStringLiteral("Fuel tanker report"), QStringLiteral("Fuel fill"),
                                    QStringLiteral("Fuel issued, l"), QStringLiteral("Total:"), Name(TruckIndex)})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();

    // The place cell marks the fill on the map.
    QString tag;
    for (const TReportView &view : Form().Report.Prepared().Pages.front().Views)
        if (view.Name == QLatin1String("Memo14"))
            tag = view.Tag;
    emit window->frPreview1->ViewClicked(QStringLiteral("Memo14"), tag);
    EXPECT_TRUE(map.Marker.Shown);
    EXPECT_EQ(map.Marker.Text2, QStringLiteral("Place of the event:"));
}

TEST_F(TankerReport, TheChartPageFollowsWhenChosen) {
    Open(Name(TruckIndex), [](TFuel2RepPForm &dialog) { dialog.ShowFuelChart->setChecked(true); });
    ASSERT_EQ(Form().Report.PreparedPageCount(), 2);
    EXPECT_TRUE(Form().Report.Prepared().Pages[1].Landscape);
    bool drawn = false;
    for (const TReportView &view : Form().Report.Prepared().Pages[1].Views)
        drawn |= view.Name == QLatin1String("Picture1") && !view.Picture.isNull();
    EXPECT_TRUE(drawn);
}

TEST_F(TankerReport, AMissingObjectAfterARunWithRowsGivesAnEmptyReport) {
    Open(Name(TruckIndex));
    ASSERT_FALSE(Form().Result.Rows.empty());
    map.Objects.erase(Id(TruckIndex));
    RunAgain(Name(TruckIndex));
    EXPECT_TRUE(Form().Result.Rows.empty());
    EXPECT_TRUE(Texts("Memo51").isEmpty());
}

TEST_F(TankerReport, AStopWhileTheHoursLoadEndsWithAnEmptyReport) {
    OnStatus = [this](int code) {
        if (code == 2)
            Form().StopGeneration();
    };
    Open(Name(TruckIndex));
    EXPECT_TRUE(Form().Result.Rows.empty());
    EXPECT_FLOAT_EQ(Form().Result.LOSSTOTAL, 0);
    EXPECT_TRUE(Texts("Memo51").isEmpty());
}

} // namespace
