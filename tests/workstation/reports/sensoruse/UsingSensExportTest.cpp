// The sensor-use report's sheet: exported through the window's actions of
// both programs over the fixture truck's day, read back by openpyxl and
// odfpy and converted by LibreOffice; and the rows the exporter collects.

#include "tests/workstation/reports/framework/SheetReader.h"
#include "tests/workstation/reports/sensoruse/UsingSensFixture.h"

#include <QJsonObject>

namespace {

using namespace SensorUseTest;

// Each sheet test opens the report through the inherited dialog steps, exports it through the
// window and compares cells with what the prepared pages print. Expected values therefore come
// mostly from Printed() and Shown(), so the report has to be open before either of them or
// Export() is called.
class UsingSensExport : public TUsingSensFixture {
protected:
    // The report exported through the window's action of the program, read back.
    QJsonObject Export(bool excel) {
        // The checked name fixes both the folder and the extension for the chosen program. Reading
        // back goes through the written file, so the cells examined are those a spreadsheet would
        // load.
        const QString path = ExportThroughWindow(excel);
        EXPECT_EQ(path, folder.filePath(excel ? QStringLiteral("r0.xlsx") : QStringLiteral("r0.ods")));
        return ReadSheetBack(path);
    }
    // A printed date-time as the files keep it.
    static QString Iso(const QString &printed) {
        // The format must be the one the page prints with, date, space, time; otherwise the
        // printed text can't be parsed back.
        return SheetDateTimeText(ShortDateFormat() + u' ' + LongTimeFormat(), printed);
    }
};

TEST_F(UsingSensExport, TheEnginesSheetInBothPrograms) {
    // Set before Open(), because the dialog's tree then lists the truck under this text and the
    // callback has to select it by that. The caret and comma must come through whole, in A3 and in
    // the CSV.
    map.Objects[Id(TruckIndex)].MapText = QStringLiteral("A^B, C");
    Open(QStringLiteral("Engine"), [](TUsSensParamEditForm &dialog) {
        dialog.ObjectsTree->setCurrentItem(TripsFixture::Node(*dialog.ObjectsTree, QStringLiteral("A^B, C")));
    });
    // Taken once, as the expectation for both programs. The minimum of two also makes rows.front()
    // valid further down.
    const std::vector<TPrintedUse> rows = Printed();
    ASSERT_GE(rows.size(), 2u);
    QStringList files;
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        const QJsonObject json = Export(excel);
        files << desktop.Opened().last();
        const TSheet sheet(json);
        EXPECT_EQ(json["title"].toString(), QStringLiteral("Equipment use report"));
        EXPECT_EQ(sheet.Text("A1"), QString());
        EXPECT_EQ(sheet.Text("A2"), QStringLiteral("Equipment use report"));
        EXPECT_TRUE(sheet.Merged("A2:B2"));
        EXPECT_EQ(sheet.Type("D2"), "date");
        EXPECT_EQ(sheet.Text("A3"), QStringLiteral("Vehicle: <%1> A^B, C").arg(Id(TruckIndex)));
        EXPECT_TRUE(sheet.Merged("A3:D3"));
        // The period is 06:00 to 12:00 UTC; the dialog and the sheet show Moscow time, three hours
        // later.
        EXPECT_EQ(sheet.Text("A4"), QStringLiteral("Period start: 05.03.24 09:00:00"));
        EXPECT_EQ(sheet.Text("A5"), QStringLiteral("Period end: 05.03.24 15:00:00"));
        EXPECT_EQ(sheet.Text("A6"), QStringLiteral("Monitored sensor:"));
        EXPECT_EQ(sheet.Text("C6").trimmed(), QStringLiteral("Engine"));
        // The two formats give heights in different units: 4 mm is about 11.3 points, so 11 with
        // the 0.6 tolerance fits the Excel file and 4 the Calc one.
        EXPECT_NEAR(sheet.Height(6), excel ? 11 : 4, 0.6) << "one line, 4 mm";
        EXPECT_EQ(sheet.Text("A7") + sheet.Text("A8"), QString());
        EXPECT_EQ(sheet.Text("A9"), QStringLiteral("Time"));
        EXPECT_EQ(sheet.Text("B9"), QStringLiteral("Event"));
        EXPECT_EQ(sheet.Text("C9"), QStringLiteral("Duration of event"));
        EXPECT_EQ(sheet.Text("D9"), QStringLiteral("Place"));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int r = 10 + int(i);
            SCOPED_TRACE(r);
            EXPECT_EQ(sheet.Type(At('A', r)), "date");
            // Only a prefix is compared, so the cell's text may continue after the printed time.
            EXPECT_TRUE(sheet.Text(At('A', r)).startsWith(Iso(rows[i].Time))) << sheet.Text(At('A', r)).toStdString();
            EXPECT_EQ(sheet.Text(At('B', r)), rows[i].State);
            EXPECT_EQ(sheet.Text(At('C', r)), rows[i].Duration);
            EXPECT_EQ(sheet.Text(At('D', r)), rows[i].Place);
            const QString link = sheet.Link(At('D', r));
            EXPECT_TRUE(link.contains(QStringLiteral("&q=N")) && link.contains(QStringLiteral("+E"))) << "latitude first: " << link.toStdString();
        }
        // Events start at row 10 and two blank rows follow them. With two events they fill rows 10
        // and 11, rows 12 and 13 stay blank and the total is on 14, with captions on 15, "on" on
        // 16 and "off" on 17.
        const int total = 10 + int(rows.size()) + 2;
        EXPECT_EQ(sheet.Text(At('A', total - 1)) + sheet.Text(At('A', total - 2)), QString());
        EXPECT_EQ(sheet.Text(At('A', total)), QStringLiteral("Total:"));
        EXPECT_TRUE(sheet.Merged(At('A', total) + u':' + At('D', total)));
        // The totals' captions in the page's words.
        EXPECT_EQ(sheet.Text(At('A', total + 1)), Shown("Memo7"));
        EXPECT_EQ(sheet.Text(At('C', total + 1)), Shown("Memo10"));
        EXPECT_EQ(sheet.Text(At('D', total + 1)), Shown("Memo11"));
        EXPECT_EQ(Shown("Memo11"), QStringLiteral("Total duration"));
        // The state texts are the Russian ones for engine on and engine off, though the captions
        // around them are English. Memo30 and Memo17 hold the count and duration of "on", Memo31
        // the count of "off".
        EXPECT_EQ(sheet.Text(At('A', total + 2)), QStringLiteral("Двигатель включен"));
        EXPECT_EQ(sheet.Text(At('C', total + 2)), Shown("Memo30"));
        EXPECT_EQ(sheet.Text(At('D', total + 2)), Shown("Memo17"));
        EXPECT_EQ(sheet.Text(At('A', total + 3)), QStringLiteral("Двигатель выключен"));
        EXPECT_EQ(sheet.Text(At('C', total + 3)), Shown("Memo31"));
    }
    const QStringList csv = ConvertToCsv(files, folder.path());
    ASSERT_EQ(csv.size(), 2);
    for (const QString &text : csv)
        EXPECT_TRUE(text.contains(QStringLiteral("A^B, C")) && text.contains(rows.front().Duration)) << text.toStdString();
}

TEST_F(UsingSensExport, TheGeofenceRowFollowsTheSensorWithTwoBlankRows) {
    const TrackRow parked = FixtureTrack::Model().Track(TruckIndex).Rows.front();
    // The circle takes latitude first, hence Y before X. It is the only zone, so it is item 0 in
    // the dialog's list.
    map.Zones = {{1, TripsFixture::Circle(QStringLiteral("Depot"), parked.Y, parked.X, 300)}};
    Open(QStringLiteral("Engine"), [](TUsSensParamEditForm &dialog) {
        dialog.ZoneFilterCheckBox->setChecked(true);
        dialog.ZonesCheckListBox->item(0)->setCheckState(Qt::Checked);
    });
    const TSheet sheet(Export(false));
    EXPECT_EQ(sheet.Text("A6"), QStringLiteral("Monitored sensor:"));
    EXPECT_EQ(sheet.Text("A7"), QStringLiteral("Geofence filter:"));
    EXPECT_EQ(sheet.Text("C7").trimmed(), QStringLiteral("Depot"));
    EXPECT_EQ(sheet.Text("A8") + sheet.Text("A9") + sheet.Text("A10"), QString());
    // The filter's row moves the headings from row 9 to row 11. A date in A12 then shows that the
    // geofence still admits at least one row.
    EXPECT_EQ(sheet.Text("A11"), QStringLiteral("Time")) << sheet.ColumnA().mid(0, 14).join(u'|').toStdString();
    EXPECT_EQ(sheet.Type("A12"), "date");
}

TEST_F(UsingSensExport, AFolderThatTakesNoFileGivesTheMessageAndHidesThePanel) {
    Open(QStringLiteral("Engine"));
    ExpectExportWriteFailureShown();
}

// The rows collected from views handed in as the engine hands them.
TEST(UsingSensExportRows, FieldsKeepTheirCommasAndATagWithoutPlaceGivesNoCoordinates) {
    TUsingSensState state;
    TUsingSensFormExp exporter(nullptr, QStringLiteral("/tmp/none"), state);
    exporter.OnBeginDoc();
    const auto view = [](const char *name, const QString &text, const QString &tag = QString()) {
        TReportView v;
        v.Name = QString::fromLatin1(name);
        v.Memo = QStringList{text};
        v.Tag = tag;
        return v;
    };
    // The views come in the template's order: duration, state, time, place. Together the four make
    // one row.
    exporter.OnData(0, 0, view("Memo20", QStringLiteral("1 min. 0 sec.")));
    exporter.OnData(0, 0, view("Memo21", QStringLiteral("on")));
    exporter.OnData(0, 0, view("Memo19", QStringLiteral("05.03.2024 10:00:00")));
    exporter.OnData(0, 0, view("Memo14", QStringLiteral("Moscow, Tverskaya, 1"), QStringLiteral("no place")));
    ASSERT_EQ(exporter.Rows.size(), 1);
    const TSheetRow &row = exporter.Rows.front();
    EXPECT_EQ(row.Kind, TUsingSensFormExp::EventRow);
    EXPECT_EQ(row.Text(4), QStringLiteral("Moscow, Tverskaya, 1"));
    EXPECT_EQ(row.Text(5) + row.Text(6), QString());
    // Field 6 is passed before field 5 because the link wants latitude first, while tags hold
    // longitude first. With both empty only the plus between them remains.
    EXPECT_TRUE(TReportSheetExporter::MapLink(row.Text(6), row.Text(5)).endsWith(QStringLiteral("q=+")));
}

} // namespace
