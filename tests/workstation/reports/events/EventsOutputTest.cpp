// The events report of the fixture fleet's day as the dispatcher sees it:
// printed to PDF and read by pdftotext, a click on a place, and the sheet
// exported in both programs, read back by openpyxl and odfpy and converted
// by LibreOffice.

#include "tests/support/ToolOutput.h"
#include "tests/workstation/reports/framework/SheetReader.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"
#include "tests/workstation/reports/events/EventsFixture.h"

#include "platform/report/ReportPreview.h"

#include <QJsonObject>

namespace {

using namespace EventsTest;

// Adds the two helpers that the sheet tests share. What the sheet should hold is taken from the
// rows printed on the page, so both forms of the report are compared with each other and not with
// two hand-written lists.
class EventsOutput : public TEventsFixture {
protected:
    // The report exported through the window's action of the program, read back.
    QJsonObject Export(bool excel) {
        const QString path = ExportThroughWindow(excel);
        // A wrong path is reported without ending the helper: a fatal assertion returns nothing,
        // and this function has to return a value.
        EXPECT_EQ(path, folder.filePath(excel ? QStringLiteral("r0.xlsx") : QStringLiteral("r0.ods")));
        return ReadSheetBack(path);
    }
    // A printed "dd.mm.yyyy hh:nn:ss" as the files keep date-times.
    static QString Iso(const QString &printed) {
        // The picture has to match the format in which the page prints its times, since it tells
        // how to take the printed text apart.
        return SheetDateTimeText(QStringLiteral("dd.mm.yyyy hh:nn:ss"), printed);
    }
};

TEST_F(EventsOutput, ThePrintedReportShowsThePeriodSourcesGroupObjectsAndTheTrucksRows) {
    // The silent object is opened beside the truck so that the page also holds a heading with no
    // rows under it.
    Open({TruckIndex, SilentIndex}, EngineAndTimeLoss);
    // The picture is taken only when the environment variable names a file, so an ordinary run
    // keeps the window's size and writes no image.
    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty()) {
        window->resize(1240, 760);
        window->grab().save(QString::fromLocal8Bit(shot));
    }
    // With -layout the columns stay side by side as on the page, and the final "-" sends the text
    // to standard output, where ToolOutput picks it up.
    const QString text = ToolOutput("pdftotext", {"-layout", PrintToPdf(Form().PrintDesk, "events.pdf"), "-"});
    const std::string shown = text.toStdString();
    // Each piece has to stand on one line of the extracted text. The sensor's text is therefore
    // cut before its closing quote, as the rest of it falls on the next line of the column.
    for (const char *expected :
         {"Events report", "Period start:", "05.03.24 09:00:00",
          "Period end:", "05.03.24 15:00:00", "Monitored events:", "Engine; Time loss",
          "Division: Fixture", "Time", "Source", "Event", "Place", "05.03.2024 10:00:00", "Sensor: 'Двигатель основной", // wraps in its column
          "Двигатель включен", "05.03.2024 14:00:00", "Device", "near "})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << shown;
    EXPECT_TRUE(text.contains(Name(TruckIndex))) << shown;
    EXPECT_TRUE(text.contains(Name(SilentIndex))) << shown;
    EXPECT_FALSE(text.contains(QStringLiteral("Geofence filter:"))) << "no filter, no band C";

    const auto printed = Printed();
    // Using at() checks two things at once: it throws when the object has no entry, and the entry
    // it finds must hold no rows.
    EXPECT_TRUE(printed.at(Name(SilentIndex)).empty());
    for (const TPrintedEvent &row : printed.at(Name(TruckIndex)))
        EXPECT_TRUE(row.Place.startsWith(QStringLiteral("near "))) << row.Place.toStdString();
    // The count also covers the PDF made above. If the build took one lookup for each row, a
    // second round for printing would break this bound.
    EXPECT_LE(map.Lookups, int(printed.at(Name(TruckIndex)).size())) << "each place looked up once at most";
}

TEST_F(EventsOutput, AClickOnAPlaceCentresTheMapThere) {
    Open({TruckIndex}, EngineAndTimeLoss);
    const TPrintedEvent row = Printed().at(Name(TruckIndex)).front();
    // The signal is sent directly, with the view's name and the tag kept from the printed row. The
    // tag carries the longitude and latitude as text, so the handler needs no access to the event
    // itself.
    emit window->frPreview1->ViewClicked(QStringLiteral("Memo14"), row.Tag);
    EXPECT_TRUE(map.Marker.Shown);
    EXPECT_EQ(map.Marker.Name, row.Place);
    EXPECT_EQ(map.Marker.Text2, QStringLiteral("Place of the event:"));
    // The place was looked up as "near lat, lon" of the same event.
    const QStringList shown = row.Place.mid(5).split(QStringLiteral(", "));
    // For "near 55.7, 37.6" the first five characters are dropped and two parts remain, latitude
    // first. The check is fatal because both indexes are used below.
    ASSERT_EQ(shown.size(), 2) << row.Place.toStdString();
    // Y is the latitude and X the longitude. The tolerance of 0.0001 degree is about 11 metres
    // north to south and absorbs the rounding of the printed text.
    EXPECT_NEAR(map.Marker.Y, shown[0].toDouble(), 1e-4);
    EXPECT_NEAR(map.Marker.X, shown[1].toDouble(), 1e-4);
}

TEST_F(EventsOutput, TheSheetInBothPrograms) {
    // A long event text that wraps on the page.
    const QString long45 = QStringLiteral("NAVIGATION LOST: NO VALID COORDINATES AT ALL!");
    ASSERT_EQ(long45.size(), 45);
    const TrackRow parked = FixtureTrack::Model().Track(TruckIndex).Rows.front();
    {
        // The block ends the query and then its transaction before the report is opened. The row
        // must be committed by then, because the report reads through a transaction of its own.
        DbTransaction write(&session, DbIsolation::ReadWriteSnapshot);
        DbQuery insert(&session, &write);
        // The pair 9 and 550 is the one the dialog lists as "Time loss", so the checked source
        // selects this row. The report prints "Device" for source 9 and not the SOURCE_NAME stored
        // here.
        insert.SetSQL(QStringLiteral("insert into EVENTS (OBJ_ID, OBJ_TIME, REG_TIME, SOURCE_ID, ELEM_ID, X, Y, "
                                     "MESSAGE, SOURCE_NAME) values (:O, :T, :T, 9, 550, :X, :Y, :M, 'time loss')"));
        insert.ParamByName("O").SetAsInt64(qint64(Id(CarIndex)));
        // The database keeps UTC: 06:30 is 09:30 in Moscow time, inside the printed period of
        // 09:00 to 15:00.
        insert.ParamByName("T").SetAsDateTime(At(6, 30));
        insert.ParamByName("X").SetAsFloat(parked.X);
        insert.ParamByName("Y").SetAsFloat(parked.Y);
        insert.ParamByName("M").SetAsString(long45);
        ASSERT_TRUE(insert.Execute());
        write.Commit();
    }
    Open({TruckIndex, CarIndex}, EngineAndTimeLoss);
    const auto printed = Printed();
    const std::vector<TPrintedEvent> &truck = printed.at(Name(TruckIndex));
    ASSERT_FALSE(truck.empty());
    // Each comparison adds 0 or 1. Exactly one wrapped view means that the car's long text is
    // split on the page, which gives the whole text in its sheet cell below something to prove.
    int wrapped = 0;
    for (const TReportView &view : Form().Report.Prepared().Pages.front().Views)
        wrapped += view.Name == QLatin1String("Memo20") && view.Memo.size() > 1;
    ASSERT_EQ(wrapped, 1) << "the long text wraps on the page";
    QStringList files;
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        const QJsonObject json = Export(excel);
        // This takes the file that the desktop was last asked to open, so it has to follow the
        // export of the same round. The Excel file comes first in the list.
        files << desktop.Opened().last();
        const TSheet sheet(json);
        EXPECT_EQ(json["title"].toString(), QStringLiteral("Events"));
        EXPECT_EQ(sheet.Text("A1"), QString());
        EXPECT_EQ(sheet.Text("A2"), QStringLiteral("Events report"));
        EXPECT_TRUE(sheet.Merged("A2:B2"));
        EXPECT_EQ(sheet.Type("D2"), "date");
        EXPECT_EQ(sheet.Text("A3"), QStringLiteral("Period start: 05.03.24 09:00:00"));
        EXPECT_EQ(sheet.Text("A4"), QStringLiteral("Period end: 05.03.24 15:00:00"));
        EXPECT_TRUE(sheet.Merged("A4:D4"));
        EXPECT_EQ(sheet.Text("A5"), QStringLiteral("Monitored events:"));
        EXPECT_EQ(sheet.Text("C5").trimmed(), QStringLiteral("Engine; Time loss"));
        EXPECT_TRUE(sheet.Merged("C5:D5"));
        // Excel keeps heights in points and Calc's are read in millimetres: 4 mm is 4 * 72 / 25.4
        // = 11.3 points, within 0.6 of 11.
        EXPECT_NEAR(sheet.Height(5), excel ? 11 : 4, 0.6) << "one line, 4 mm";
        // Joining the two texts checks in one line that both rows are empty.
        EXPECT_EQ(sheet.Text("A6") + sheet.Text("A7"), QString());
        EXPECT_TRUE(sheet.Text("A9").endsWith(QStringLiteral("Fixture"))) << sheet.ColumnA().join('|').toStdString();
        EXPECT_TRUE(sheet.Merged("A9:F9"));
        // The objects in the dialog's order: the car's heading first.
        EXPECT_TRUE(sheet.Text("A11").endsWith(Name(CarIndex))) << sheet.Text("A11").toStdString();
        EXPECT_TRUE(sheet.Merged("A11:D11"));
        EXPECT_EQ(sheet.Text("A12"), QString());
        EXPECT_EQ(sheet.Text("A13"), QStringLiteral("Time")) << "the captions take the row above";
        // The car: its one event, whose text wraps on the page, whole in C.
        EXPECT_EQ(sheet.Text("C15"), long45);
        EXPECT_EQ(sheet.Text("B15"), QStringLiteral("Device"));
        // The car's only event is in row 15, so the search for the truck's heading starts just
        // below it. The limit of 100 ends the loop when the heading is missing, and the assertion
        // after it then reports column A.
        int object = 16;
        while (object < 100 && !sheet.Text(At('A', object)).endsWith(Name(TruckIndex)))
            ++object;
        ASSERT_LT(object, 100) << sheet.ColumnA().join('|').toStdString();
        EXPECT_TRUE(sheet.Merged(At('A', object) + u':' + At('D', object)));
        // The captions take two merged rows, the second and third below the heading. For the car,
        // the heading in row 11 gives 11 + 3 = 14, captions in 13 and 14, and the first event in
        // 15.
        const int header = object + 3;
        EXPECT_EQ(sheet.Text(At('A', header - 1)), QStringLiteral("Time"));
        EXPECT_EQ(sheet.Text(At('D', header - 1)), QStringLiteral("Place"));
        for (const char column : {'A', 'B', 'C', 'D'})
            EXPECT_TRUE(sheet.Merged(At(column, header - 1) + u':' + At(column, header))) << column;
        for (std::size_t i = 0; i < truck.size(); ++i) {
            const int r = header + 1 + int(i);
            SCOPED_TRACE(r);
            EXPECT_EQ(sheet.Type(At('A', r)), "date");
            // Only the beginning is compared, so the cell may carry more after the seconds.
            EXPECT_TRUE(sheet.Text(At('A', r)).startsWith(Iso(truck[i].Time))) << sheet.Text(At('A', r)).toStdString();
            EXPECT_EQ(sheet.Text(At('B', r)), truck[i].Source);
            EXPECT_EQ(sheet.Text(At('C', r)), truck[i].Text);
            EXPECT_EQ(sheet.Text(At('D', r)), truck[i].Place);
            // The link is checked in pieces, by its N and E marks, because the coordinates differ
            // from row to row.
            const QString link = sheet.Link(At('D', r));
            EXPECT_TRUE(link.contains(QStringLiteral("&q=N")) && link.contains(QStringLiteral("+E"))) << link.toStdString();
        }
    }
    QStringList csv = ConvertToCsv(files, folder.path());
    // The texts come in the order of the files, the Excel one first. The size is checked fatally
    // because both are indexed below.
    ASSERT_EQ(csv.size(), 2);
    EXPECT_TRUE(csv[0].contains(Name(TruckIndex))) << csv[0].toStdString();
    EXPECT_TRUE(csv[1].contains(long45)) << csv[1].toStdString();
}

TEST_F(EventsOutput, TheFilterRowFollowsTheSourcesAndAnEmptyListKeepsOneLine) {
    const TrackRow parked = FixtureTrack::Model().Track(TruckIndex).Rows.front();
    // The circle takes the latitude before the longitude, hence Y before X.
    map.Zones = {{1, TripsFixture::Circle(QStringLiteral("Depot"), parked.Y, parked.X, 300)}};
    Open({TruckIndex}, {}, [](TEventsParamEditForm &dialog) {
        // The filter needs both steps: with the box checked and no geofence chosen the dialog
        // refuses OK.
        dialog.ZoneFilterCheckBox->setChecked(true);
        dialog.ZonesCheckListBox->item(0)->setCheckState(Qt::Checked);
    });
    const QString text = ToolOutput("pdftotext", {"-layout", PrintToPdf(Form().PrintDesk, "zones.pdf"), "-"});
    EXPECT_TRUE(text.contains(QStringLiteral("Geofence filter:"))) << text.toStdString();
    const TSheet sheet(Export(false));
    EXPECT_EQ(sheet.Text("A5"), QStringLiteral("Monitored events:"));
    EXPECT_EQ(sheet.Text("C5").trimmed(), QString());
    EXPECT_NEAR(sheet.Height(5), 4, 0.6) << "no source checked: still one line";
    // The filter's row pushes what follows down by one: the empty pair moves from rows 6 and 7 to
    // 7 and 8, and the division from row 9 to row 10.
    EXPECT_EQ(sheet.Text("A6"), QStringLiteral("Geofence filter:"));
    EXPECT_EQ(sheet.Text("C6").trimmed(), QStringLiteral("Depot"));
    EXPECT_EQ(sheet.Text("A7") + sheet.Text("A8"), QString());
    EXPECT_TRUE(sheet.Text("A10").endsWith(QStringLiteral("Fixture"))) << sheet.ColumnA().join('|').toStdString();
}

} // namespace
