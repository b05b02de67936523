// The fuel report of the fixture fleet's day exported through the report
// window, the files read back by openpyxl and odfpy and converted by
// LibreOffice. CTest runs it with a comma as the desktop's decimal separator.

#include "tests/workstation/reports/framework/SheetReader.h"
#include "tests/workstation/reports/fuel/FuelReportFixture.h"

#include "platform/i18n/Translation.h"
#include "workstation/reports/framework/ReportSheetExporter.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

using namespace FixtureFleet;
using namespace FuelReportTest;

// Each test builds the report through Open, sends it through the window's export and reads the
// written file back, so the checks see the cells as stored. Opening, exporting and comparing come
// from the base fixture; only the search for event rows is added here.
class FuelSheetExport : public FuelReportTest::TFuelReportFixture {
protected:
    FuelSheetExport() : TFuelReportFixture(true) {}

    // The sheet rows whose column B starts with the text, in order.
    static QList<int> RowsOfType(const TSheet &sheet, const QString &type) {
        QList<int> rows;
        // Sheet rows count from 1 and the scan ends at row 199, so an event further down would not
        // be found. The prefix match admits cells with more text after the type; callers compare
        // the whole cell themselves.
        for (int row = 1; row < 200; ++row)
            if (sheet.Text(At('B', row)).startsWith(type))
                rows << row;
        return rows;
    }
};

TEST_F(FuelSheetExport, TheFixtureDayInBothProgramsWithItsEventsAndTotals) {
    const QString renamed = QStringLiteral("A^B, C");
    // The rename comes before Open because the report takes its captions when it is built. The
    // caret and the comma must pass unchanged into both files.
    map.Objects[Id(TruckIndex)].MapText = renamed;
    // The zone is laid around the point of the refuelling, also before Open, so that the fill's
    // place is the zone's name, which column H is checked for below.
    const TTrackPoint pump = AtThePump();
    map.Zones[9] = TripsFixture::Circle("АЗС Северная", pump.O_Y, pump.O_X, 150);
    Open({TruckIndex, CarIndex, StationaryIndex, SilentIndex}, false);
    const std::vector<TPrintedObject> printed = Printed();
    // The indexes into printed further down rely on this count, so a mismatch has to stop the
    // test.
    ASSERT_EQ(printed.size(), 4u);
    // Points into printed, which is const and lives to the end of the test, so the pointer stays
    // valid.
    const TPrintedObject *truck = nullptr;
    for (const auto &object : printed)
        if (object.Caption == "Object " + renamed)
            truck = &object;
    ASSERT_NE(truck, nullptr);
    // One fill and one loss, in this order: the pairing with the sheet rows below depends on it.
    ASSERT_EQ(truck->Rows.size(), 2u);

    QStringList files;
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        files << ExportThroughWindow(excel);
        const QJsonObject json = ReadSheetBack(files.last());
        const TSheet sheet(json);
        EXPECT_EQ(sheet.Text("A1"), QString());
        EXPECT_EQ(sheet.Text("A2"), "Fuel report, main fuel system");
        EXPECT_TRUE(sheet.Merged("A2:D2"));
        EXPECT_EQ(sheet.Type("H2"), "date");
        EXPECT_EQ(sheet.Text("A3"), "Period start:");
        EXPECT_TRUE(sheet.Merged("A3:C3"));
        EXPECT_TRUE(sheet.Merged("D3:H3"));
        EXPECT_EQ(sheet.Type("D3"), "date");
        // Sixteen characters keep the ISO text up to the minutes, so seconds are not compared.
        EXPECT_EQ(sheet.Text("D3").left(16), "2024-03-05T09:00") << "the period start in local time";
        EXPECT_EQ(sheet.Text("A4"), "Period end:");
        EXPECT_EQ(sheet.Text("D4").left(16), "2024-03-05T15:00");
        EXPECT_EQ(sheet.Text("A5"), QString());
        EXPECT_EQ(sheet.Text("A6"), QString());
        EXPECT_EQ(sheet.Text("A8"), "Division: Fixture");
        EXPECT_TRUE(sheet.Merged("A8:H8"));
        EXPECT_EQ(sheet.Text("A10"), " " + printed[0].Caption) << "the caption with its leading blank";
        EXPECT_TRUE(sheet.Merged("A10:D10"));
        // The heads span rows 11 and 12, and each column is a merge of its own, such as A11:A12.
        for (const char column : {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'})
            EXPECT_TRUE(sheet.Merged(At(column, 11) + u':' + At(column, 12))) << column;
        EXPECT_EQ(sheet.Text("A11"), "#");
        EXPECT_EQ(sheet.Text("H11"), "Place");

        // Of the four objects only the truck may contribute event rows; a second fill anywhere in
        // the sheet would break the count and make the pairing below ambiguous.
        const QList<int> fills = RowsOfType(sheet, "Refuelling"), losses = RowsOfType(sheet, "Loss");
        ASSERT_EQ(fills.size(), 1);
        ASSERT_EQ(losses.size(), 1);
        // Each sheet row goes with the printed row it came from, so the expected values are taken
        // from the page and not written out a second time.
        for (const auto &[r, row] : {std::pair{fills[0], truck->Rows[0]}, std::pair{losses[0], truck->Rows[1]}}) {
            SCOPED_TRACE(r);
            EXPECT_EQ(sheet.Text(At('B', r)), row.Type) << "the whole type, however its view broke it";
            EXPECT_EQ(sheet.Type(At('C', r)), "date");
            EXPECT_EQ(sheet.Type(At('D', r)), "date");
            for (const char column : {'E', 'F', 'G'})
                EXPECT_EQ(sheet.Type(At(column, r)), "number") << column;
            // Rounding to one decimal moves a figure by up to 0.05, say 100.04 to 100.0; the
            // tolerance is just above that.
            EXPECT_NEAR(sheet.Number(At('G', r)), Number(row.Value), 0.051);
            const auto coordinates = TReportSheetExporter::CoordinateTexts(row.Tag);
            // The result is optional and is dereferenced in the next check, so an unreadable tag
            // has to stop the test here.
            ASSERT_TRUE(coordinates);
            EXPECT_TRUE(sheet.Link(At('H', r)).endsWith("q=" + coordinates->Lon + "+" + coordinates->Lat))
                << sheet.Link(At('H', r)).toStdString();
            EXPECT_TRUE(sheet.Link(At('H', r)).contains("q=E")) << "longitude first";
            EXPECT_EQ(sheet.Text(At('H', r)), row.Place);
        }
        EXPECT_EQ(sheet.Text(At('H', fills[0])), "АЗС Северная");

        // The totals: labels over A:C, values over D:H, "-" kept as text.
        const int per100 = sheet.RowOf("Fuel used per 100 km, l:");
        ASSERT_GT(per100, 0);
        EXPECT_TRUE(sheet.Merged(At('A', per100) + ":" + At('C', per100)));
        EXPECT_TRUE(sheet.Merged(At('D', per100) + ":" + At('H', per100)));
        bool dash = false;
        // Every object may have this line, so the search resumes one row below the last hit and
        // ends when RowOf gives no positive row. One "-" stored as text is enough; the other
        // objects may show numbers.
        for (int row = per100; row > 0; row = sheet.RowOf("Fuel used per 100 km, l:", row + 1))
            dash |= sheet.Text(At('D', row)) == "-" && sheet.Type(At('D', row)) == "text";
        EXPECT_TRUE(dash) << "the stationary object ran no 5 km";
        EXPECT_GT(sheet.RowOf("There are no fuel sensors"), 0);
        EXPECT_GT(sheet.RowOf(" " + printed[1].Caption), 0);
    }

    // Both files read alike by the spreadsheet program (the export moment aside).
    const QStringList csv = ExpectPairsReadAlike(files, folder.path());
    ASSERT_EQ(csv.size(), 2);
    // A comma inside a CSV field is kept by quoting the field, so the name can still be found
    // whole in the raw text.
    EXPECT_TRUE(csv[0].contains(renamed)) << csv[0].toStdString();
}

// Built after a switch to English on this desktop with a decimal comma: the
// page and both sheets read in English with the same labels and heads, and
// the page's figures carry a decimal point.
TEST_F(FuelSheetExport, BuiltAfterASwitchToEnglishThePageAndBothSheetsReadAlike) {
    // The guard runs on every way out, including the early return of a failed ASSERT, so that
    // later tests in the process find English again.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    // Going to Russian first makes the next line a real change of language; texts fixed before the
    // switch would show up as Cyrillic.
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    Open({TruckIndex}, false);
    // The layout mode pads columns with blanks and line breaks. Collapsing each run to one blank
    // lets the labels and the figure pattern below match with plain single spaces.
    const QString page =
        ToolOutput(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), PrintToPdf(Built().PrintDesk, QStringLiteral("english.pdf")),
                    QStringLiteral("-")})
            .simplified();
    SCOPED_TRACE(page.toStdString());
    // The object's name is data and is not translated, so it is taken out before the search for
    // Cyrillic letters.
    const QString name = FixtureTrack::Model().Catalogue().Objects[std::size_t(TruckIndex)].Name;
    const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    // Removing works in place, hence the copy: page is still needed whole.
    EXPECT_FALSE(QString(page).remove(name).contains(cyrillic));
    const QStringList labels = {"Fuel report, main fuel system", "Volume, l", "Fuel filled, l:", "Fuel drained, l:",
                                "Fuel used, l:", "Fuel used while parked, l:", "Engine hours:",
                                "Fuel used per 100 km, l:"};
    // On the page a label is searched as part of the text; in the sheets below it must be the
    // entire content of a cell.
    for (const QString &label : labels)
        EXPECT_TRUE(page.contains(label)) << label.toStdString();
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("Fuel filled, l: \\d+\\.\\d"))));
    EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("\\d,\\d")))) << "no decimal comma";
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        const TSheet sheet(ReadSheetBack(ExportThroughWindow(excel)));
        const QStringList cells = sheet.Texts();
        // Joining the cells lets one search cover the whole sheet, and the failure message shows
        // all of it.
        EXPECT_FALSE(cells.join(u'|').remove(name).contains(cyrillic)) << cells.join(u'|').toStdString();
        for (const QString &label : labels)
            EXPECT_TRUE(cells.contains(label)) << label.toStdString();
    }
}

TEST_F(FuelSheetExport, AFolderThatTakesNoFileGivesTheMessageAndHidesThePanel) {
    Open({StationaryIndex}, false);
    ExpectExportWriteFailureShown();
}

} // namespace
