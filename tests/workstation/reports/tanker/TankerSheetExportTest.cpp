// The fuel-tanker report's sheet: the fixture truck's day exported through
// the report window in both programs, read back by openpyxl and odfpy and
// converted by LibreOffice; and a hand-made prepared report of a tanker
// without a level sensor. CTest runs it with a comma as the desktop's
// decimal separator.

#include "tests/workstation/reports/framework/SheetReader.h"
#include "tests/workstation/reports/tanker/TankerReportFixture.h"

#include "platform/datetime/DateTimeScan.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/report/ReportExportFilter.h"

#include <QJsonObject>

#include <cmath>

namespace {

using namespace FixtureFleet;

// Reads a cell or view text with either decimal separator, so "35,0" gives 35. The text is copied
// because replace() changes the string in place; text that is no number gives 0.
double Number(const QString &text) { return QString(text).replace(u',', u'.').toDouble(); }

// Exports the report through the window with the sheets sent to the recorder, so that the tests
// can read the written files back.
class TankerSheetExport : public TankerReportTest::TTankerReportFixture {
protected:
    TankerSheetExport() : TTankerReportFixture(true) {}
};

TEST_F(TankerSheetExport, TheTrucksDayInBothProgramsWithItsFillAndTotals) {
    // The comma in the name has to survive the conversion to CSV checked at the end.
    const QString renamed = QStringLiteral("A^B, C");
    // The rename must precede Open, which picks the object in the dialog's tree by this very name.
    map.Objects[Id(TruckIndex)].MapText = renamed;
    Open(renamed);
    const TTankerResult &result = Form().Result;
    // The cell addresses below hold for exactly one row: the fill in row 11, a blank row 12 and
    // the totals from row 13.
    ASSERT_EQ(result.Rows.size(), 1u);
    ASSERT_TRUE(result.HasLevelSensor);
    // The printed texts are taken once, as the measure for both programs' sheets.
    const QStringList values = Texts(QStringLiteral("Memo18")), places = Texts(QStringLiteral("Memo14"));
    ASSERT_EQ(values.size(), 1);
    QStringList files;
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        files << ExportThroughWindow(excel);
        const QJsonObject json = ReadSheetBack(files.last());
        const TSheet sheet(json);
        EXPECT_EQ(json["title"].toString(), "Fuel tanker report");
        EXPECT_EQ(sheet.Text("A1"), QString());
        EXPECT_EQ(sheet.Text("A2"), "Fuel tanker report");
        EXPECT_TRUE(sheet.Merged("A2:D2"));
        EXPECT_EQ(sheet.Type("H2"), "date");
        EXPECT_EQ(sheet.Text("A3"), "Vehicle:");
        EXPECT_TRUE(sheet.Merged("A3:C3") && sheet.Merged("D3:H3"));
        EXPECT_EQ(sheet.Text("D3"), QStringLiteral("<%1> %2").arg(Id(TruckIndex)).arg(renamed));
        EXPECT_EQ(sheet.Text("A4"), "Period start:");
        EXPECT_EQ(sheet.Type("D4"), "date");
        // Sixteen characters keep the date and time down to the minute and drop the seconds.
        EXPECT_EQ(sheet.Text("D4").left(16), "2024-03-05T09:00") << "the period start in local time";
        EXPECT_EQ(sheet.Text("A5"), "Period end:");
        EXPECT_EQ(sheet.Text("D5").left(16), "2024-03-05T15:00");
        EXPECT_EQ(sheet.Text("A6") + sheet.Text("A7") + sheet.Text("A8"), QString());
        // The column headings span rows 9 and 10, which is why the data begin in row 11.
        for (const char column : {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'})
            EXPECT_TRUE(sheet.Merged(At(column, 9) + u':' + At(column, 10))) << column;
        EXPECT_EQ(sheet.Text("A9"), "#");
        EXPECT_EQ(sheet.Text("E9"), "Initial volume, l");
        EXPECT_EQ(sheet.Text("F9"), "Final volume, l");
        EXPECT_EQ(sheet.Text("H9"), "Place");

        EXPECT_EQ(Number(sheet.Text("A11")), 1);
        EXPECT_EQ(sheet.Text("B11"), "Fuel fill");
        EXPECT_EQ(sheet.Type("C11"), "date");
        EXPECT_EQ(sheet.Type("D11"), "date");
        for (const char column : {'E', 'F', 'G'})
            EXPECT_EQ(sheet.Type(At(column, 11)), "number") << column;
        // The page prints one decimal, so an unrounded volume may differ from it by up to 0.05;
        // the last 0.001 allows for floating point.
        EXPECT_NEAR(sheet.Number("G11"), Number(values[0]), 0.051);
        // For a fill, the volume is what the level gained between the row's start and end.
        EXPECT_NEAR(sheet.Number("F11") - sheet.Number("E11"), sheet.Number("G11"), 0.051);
        EXPECT_EQ(sheet.Text("H11"), places[0]);
        EXPECT_FALSE(sheet.HasLinks()) << "the place is text only";

        EXPECT_EQ(sheet.Text("A12"), QString());
        EXPECT_EQ(sheet.Text("A13"), "Total:");
        EXPECT_EQ(sheet.Text("A14"), "Initial volume, l:");
        EXPECT_EQ(sheet.Type("C14"), "number");
        EXPECT_NEAR(sheet.Number("C14"), std::round(result.INITVOL), 1e-9);
        EXPECT_EQ(sheet.Text("E14"), "Drained from the tank, l:");
        // Read through its text, since this cell holds "-" for a tanker without a level sensor.
        EXPECT_NEAR(Number(sheet.Text("G14")), std::round(result.LOSSTOTAL), 1e-9);
        EXPECT_EQ(sheet.Text("A15"), "Final volume, l:");
        EXPECT_NEAR(sheet.Number("C15"), std::round(result.FINALVOL), 1e-9);
        EXPECT_EQ(sheet.Text("E15"), "Fuel issued, l:");
        EXPECT_EQ(Number(sheet.Text("G15")), 0);
        // Labels and values each take two columns, 'A' giving A15:B15. Adding 1 to a char makes an
        // int, hence the cast back.
        for (const char first : {'A', 'C', 'E', 'G'})
            EXPECT_TRUE(sheet.Merged(At(first, 15) + u':' + At(char(first + 1), 15))) << first;
        // Nothing was issued past an empty book, so no further line follows the totals.
        EXPECT_EQ(sheet.Text("A16"), QString());
        EXPECT_TRUE(json["page"].toObject()["landscape"].toBool());
    }
    // Compares the Excel and Calc files gathered by the loop, so both must have been exported by
    // now.
    const QStringList csv = ExpectPairsReadAlike(files, folder.path());
    ASSERT_EQ(csv.size(), 2);
    EXPECT_TRUE(csv[0].contains(renamed)) << csv[0].toStdString();
}

TEST_F(TankerSheetExport, AFolderThatTakesNoFileGivesTheMessageAndHidesThePanel) {
    // The report is prepared as usual, so that only the writing of the sheet can fail.
    Open(Name(TruckIndex));
    ExpectExportWriteFailureShown();
}

// A view with just a name, text and tag. Position and size stay at their defaults, so the exporter
// has to find its cells by the views' names.
TReportView Memo(const QString &name, const QStringList &lines, const QString &tag = QString()) {
    TReportView view;
    view.Name = name;
    view.Memo = lines;
    view.Tag = tag;
    return view;
}

// A hand-made prepared report of the tanker written as a sheet and read back.
TSheet ExportHandMade(const TTankerState &state, const TPreparedReport &report) {
    // The directory is deleted when this function returns, so the sheet has to be read into JSON
    // before that.
    QTemporaryDir folder;
    TDesktopSandbox desktop(true);
    TComForm form(nullptr, {}, nullptr, nullptr, QString(), {});
    // The rows come from the prepared report, while the object's label and the totals come from
    // `state`; the two need not agree for the export to run.
    TFuelReport2FrmExp exporter(&form, folder.filePath(QStringLiteral("r14")), state);
    exporter.Values = {EncodeDate(2024, 3, 5), EncodeDate(2024, 3, 6), nullptr};
    ReportExport::Run(report, exporter, folder.filePath(QStringLiteral("r14.exp")), {});
    // The sheet is opened some time after Run returns; qWaitFor keeps the event loop turning for
    // up to 20 s meanwhile.
    const bool opened = QTest::qWaitFor([&] { return !desktop.Opened().isEmpty(); }, 20000);
    // An ASSERT cannot be used in a function that returns a value, so a timeout is recorded here
    // and an empty sheet goes back to the caller.
    EXPECT_TRUE(opened) << "the sheet was never opened";
    return TSheet(opened ? ReadSheetBack(desktop.Opened().value(0)) : QJsonObject());
}

// A tanker with a flow meter and no level sensor: its level columns and the
// drained volume stay "-" as text, the volumes are numbers all the same; a
// row whose place printed no view leaves its cell empty.
TEST(TankerSheetRows, WithoutALevelSensorTheDashesStayText) {
    // The views below carry "35,0", which is read as a number only where the desktop's separator
    // is a comma.
    ASSERT_EQ(SystemDecimalSeparator(), u',');
    TTankerState state;
    state.ObjectLabel = QStringLiteral("<7> Bowser, 2");
    state.Result.HasFlowMeter = true;
    // The fractions show the rounding to whole litres: 1200.4 gives 1200, 800.6 gives 801 and
    // 399.5 gives 400.
    state.Result.INITVOL = 1200.4f;
    state.Result.FINALVOL = 800.6f;
    // Deliberately not zero: without a level sensor the sheet must still show "-" for the drained
    // volume.
    state.Result.LOSSTOTAL = 15;
    state.Result.OUTVOL = 399.5f;
    const auto row = [](const QString &line, const QString &place) {
        // The type is broken over two lines, as a narrow cell would wrap it, and the level columns
        // hold dashes.
        QList<TReportView> views{Memo("Memo51", {"Issue of", "fuel"}), Memo("Memo11", {"05.03.2024 10:00:00"}),
                                 Memo("Memo13", {"05.03.2024 10:05:00"}), Memo("Memo47", {"-"}),
                                 Memo("Memo8", {"-"}), Memo("Memo18", {"35,0"})};
        // For an empty place the view is left out altogether rather than added blank. The tag
        // given with a place must not turn into a link in the sheet.
        if (!place.isEmpty())
            views << Memo("Memo14", {place}, QStringLiteral("37,5;55,75"));
        views << Memo("Memo52", {line});
        return views;
    };
    TPreparedReport report;
    // Two rows fill sheet rows 11 and 12, so "Total:" moves to row 14 and the volumes to rows 15
    // and 16.
    report.Pages.append(TPreparedPage{.Views = QList<TReportView>{Memo("Memo2", {"Fuel tanker report"}), Memo("Memo1_4", {"#"})} +
                            row("1", QStringLiteral("Moscow, Tverskaya, 1")) + row("2", QString()) +
                            QList<TReportView>{Memo("Memo35", {"Total:"})}});
    const TSheet sheet = ExportHandMade(state, report);

    EXPECT_EQ(sheet.Text("D3"), "<7> Bowser, 2");
    EXPECT_EQ(sheet.Text("B11"), "Issue of fuel") << "the type's lines joined";
    EXPECT_EQ(sheet.Type("C11"), "date");
    EXPECT_TRUE(sheet.Text("C11").startsWith("2024-03-05T10:00")) << sheet.Text("C11").toStdString();
    for (const char column : {'E', 'F'}) {
        EXPECT_EQ(sheet.Text(At(column, 11)), "-") << column;
        EXPECT_EQ(sheet.Type(At(column, 11)), "text") << column;
    }
    // The dashes beside it do not make the row's volume text: "35,0" becomes the number 35.
    EXPECT_EQ(sheet.Type("G11"), "number");
    EXPECT_DOUBLE_EQ(sheet.Number("G11"), 35);
    EXPECT_EQ(sheet.Text("H11"), "Moscow, Tverskaya, 1");
    EXPECT_FALSE(sheet.HasLinks());
    EXPECT_EQ(Number(sheet.Text("A12")), 2);
    EXPECT_EQ(sheet.Text("H12"), QString()) << "never the row before's place";

    EXPECT_EQ(sheet.Text("A14"), "Total:");
    EXPECT_EQ(sheet.Type("C15"), "number");
    EXPECT_DOUBLE_EQ(sheet.Number("C15"), 1200);
    EXPECT_EQ(sheet.Text("G15"), "-");
    EXPECT_EQ(sheet.Type("G15"), "text");
    EXPECT_DOUBLE_EQ(sheet.Number("C16"), 801);
    EXPECT_EQ(Number(sheet.Text("G16")), 400);
}

// A tanker whose counter issued 64.6 l past an empty book: a line under the
// totals tells it in whole litres, as the page does.
TEST(TankerSheetRows, TheLitresIssuedPastAnEmptyBookHaveTheirLine) {
    TTankerState state;
    state.Result.HasLevelSensor = true;
    // Issuing 164.6 l from a book of 100 l empties it and leaves 64.6 l beyond. The final volume
    // keeps its default and is expected as 0.
    state.Result.INITVOL = 100;
    state.Result.OUTVOL = 164.6f;
    state.Result.IssuedBeyondBook = 64.6f;
    TPreparedReport report;
    // With no rows at all, "Total:" comes in row 12, after the headings in rows 9 and 10 and a
    // blank row.
    report.Pages.append(TPreparedPage{.Views = QList<TReportView>{Memo("Memo2", {"Fuel tanker report"}),
                                                                  Memo("Memo1_4", {"#"}), Memo("Memo35", {"Total:"})}});
    const TSheet sheet = ExportHandMade(state, report);
    EXPECT_EQ(sheet.Text("A12"), "Total:");
    EXPECT_EQ(sheet.Text("A14"), "Final volume, l:");
    EXPECT_DOUBLE_EQ(sheet.Number("C14"), 0);
    EXPECT_EQ(sheet.Text("A15"), "Issued beyond the book level, l:");
    EXPECT_EQ(sheet.Type("C15"), "number");
    EXPECT_DOUBLE_EQ(sheet.Number("C15"), 65);
    // The extra line has only a left-hand label and value; the right-hand pair of the totals stays
    // empty here.
    EXPECT_EQ(sheet.Text("E15") + sheet.Text("G15"), QString());
    // It is merged in pairs of columns like the totals above it.
    EXPECT_TRUE(sheet.Merged("A15:B15") && sheet.Merged("C15:D15"));
    EXPECT_EQ(sheet.Text("A16"), QString());
}

} // namespace
