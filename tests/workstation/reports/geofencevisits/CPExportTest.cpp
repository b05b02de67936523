// The geofence visit report of the fixture fleet's day exported through the
// report window in each layout and both programs, the files read back by
// openpyxl and odfpy and converted by LibreOffice.

#include "tests/workstation/reports/framework/SheetReader.h"
#include "tests/workstation/reports/geofencevisits/CPReportFixture.h"

#include "platform/datetime/DateTimeScan.h"

#include <QJsonObject>

namespace {

using namespace FixtureFleet;
using namespace CPTest;

const QString MapQuery = QStringLiteral("https://maps.google.com/maps?f=q&source=s_q&hl=ru&geocode=&z=12&q=");
// Eleven rows of head come first in layouts 1 to 4, the ones ExpectHead checks. The by-object
// sheet has a shorter head and counts its rows separately.
constexpr int FirstResult = 12;

// Passing true sends the spreadsheets to the recorder, so an export ends as an entry in
// desktop.Opened() and no outside program starts.
class CPExport : public TCPReportFixture {
protected:
    CPExport() : TCPReportFixture(true) {}

    // Exports through the window's action of the program and reads back the
    // file the desktop was asked to open.
    void Export(bool excel, QJsonObject &json) {
        // Counting first lets the wait tell this export from earlier ones, and the old size is
        // then the index of the new entry. The read-back goes out through a parameter because the
        // fatal assertions need a function returning void.
        const qsizetype before = desktop.Opened().size();
        (excel ? window->ActionExport : window->ActionExportOOffice)->trigger();
        ASSERT_EVENTUALLY_WITHIN(desktop.Opened().size() > before, 20000);
        const QString file = desktop.Opened().value(before);
        // The name is the same for every layout, so a later export would write over this file; the
        // copy below preserves it.
        EXPECT_EQ(file, folder.filePath(excel ? "r0.xlsx" : "r0.ods"));
        // Each layout's files are kept for the one conversion at the end.
        const QString kept = folder.filePath(QStringLiteral("layout%1.%2").arg(Form().CurrentLayout()).arg(excel ? "xlsx" : "ods"));
        // QFile::copy refuses to overwrite an existing file, so a leftover of that name has to go
        // first.
        QFile::remove(kept);
        QFile::copy(file, kept);
        files << kept;
        json = ReadSheetBack(file);
        EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
    }

    // Rows 1 to 11 of layouts 1 to 4 as every such sheet has them.
    void ExpectHead(const TSheet &sheet, const QJsonObject &json, bool excel, const QString &title) {
        EXPECT_EQ(sheet.Text("A1"), QString());
        EXPECT_EQ(sheet.Text("A2"), title);
        EXPECT_TRUE(sheet.Merged("A2:D2"));
        EXPECT_TRUE(sheet.Merged("E2:F2"));
        EXPECT_EQ(sheet.Type("E2"), "date") << "the moment of writing";
        TDateTime written = 0;
        // The first 19 characters are exactly the date and the time to the second, as in
        // 2024-03-05T06:00:00; any fraction after them would not fit the pattern.
        EXPECT_TRUE(TryStrToDateTimeAs(QStringLiteral("yyyy-mm-dd\"T\"hh:nn:ss"), sheet.Text("E2").left(19), &written))
            << sheet.Text("E2").toStdString();
        EXPECT_NEAR(written, Now(), 2 * OneMinute);
        EXPECT_EQ(sheet.Text("A3"), QStringLiteral("Period start:"));
        EXPECT_EQ(sheet.Text("A4"), QStringLiteral("Period end:"));
        // The leading blank makes these cells text, yet the date format is still expected on them.
        for (const char *cell : {"C3", "C4"}) {
            EXPECT_TRUE(sheet.Text(cell).startsWith(u' ')) << cell << " keeps its blank";
            EXPECT_EQ(sheet.Cell(cell)["format"].toString(), "dd.mm.yyyy hh:mm:ss") << cell;
        }
        EXPECT_TRUE(sheet.Text("C3").contains(Local(Start(), "hh:nn:ss")));
        EXPECT_TRUE(sheet.Merged("C3:F3"));
        EXPECT_EQ(sheet.Text("A5") + sheet.Text("A6"), QString());
        EXPECT_EQ(sheet.Text("A7"), QStringLiteral("Division: Fixture"));
        EXPECT_TRUE(sheet.Merged("A7:F7"));
        // The reader reports an xlsx height in points and an ods height in millimetres: 17 / 25.4
        // * 72 is about 48.2 points, within the tolerance of 0.6.
        EXPECT_NEAR(sheet.Height(7), excel ? 48 : 17, 0.6) << "17 mm";
        EXPECT_EQ(sheet.Text("A8"), QString());
        EXPECT_TRUE(sheet.Text("A9").contains(truckName)) << sheet.Text("A9").toStdString();
        EXPECT_EQ(sheet.Text("A10"), QString());
        const QJsonObject columns = json["columns"].toObject();
        // Column D is hidden in the counts layout alone. A column the file does not describe
        // counts as visible.
        EXPECT_EQ(columns.contains("D") && columns["D"]["hidden"].toBool(), Form().ReportType == vrVisitCounts);
    }

    // Exports in Excel's and in Calc's mode and checks each sheet read back.
    void InBothPrograms(const std::function<void(const TSheet &, const QJsonObject &, bool)> &check) {
        // Excel goes first, so `files` alternates xlsx and ods. The comparison at the end of the
        // test pairs neighbours and depends on this order.
        for (const bool excel : {true, false}) {
            SCOPED_TRACE(excel ? "Excel" : "Calc");
            QJsonObject json;
            // A fatal failure inside Export returns only from Export. This passes it on, so the
            // check never runs on an empty sheet.
            ASSERT_NO_FATAL_FAILURE(Export(excel, json));
            check(TSheet(json), json, excel);
        }
    }

    QStringList files;
    // Both names contain punctuation, the truck's even the comma that separates CSV fields, and
    // must come through every format unchanged.
    const QString zoneName = QStringLiteral("A^B~C");
    const QString truckName = QStringLiteral("X, Y");
};

TEST_F(CPExport, EveryLayoutInBothPrograms) {
    // Renamed before the report is opened, so the first build already uses these names.
    map.Zones[DepotZone].Name = zoneName;
    map.Objects[Id(TruckIndex)].MapText = truckName;

    // Visits to each geofence: the depot's second visit has no name and no
    // link, and its open departure stays "-".
    Open(vrEachGeofence);
    const QStringList departures = Printed("Memo1_4");
    // Depot, station, customer and the depot again make four visits. This layout groups them by
    // geofence, which puts the depot's two in rows 12 and 13.
    ASSERT_EQ(departures.size(), 4) << departures.join('|').toStdString();
    InBothPrograms([&](const TSheet &sheet, const QJsonObject &json, bool excel) {
        ExpectHead(sheet, json, excel, QStringLiteral("Report: visits to each geofence"));
        EXPECT_EQ(sheet.Text("A11"), QStringLiteral("Name of geofence"));
        EXPECT_EQ(sheet.Text("D11"), QStringLiteral("Departure"));
        EXPECT_EQ(sheet.Text(At('A', FirstResult)), zoneName);
        EXPECT_EQ(sheet.Text(At('B', FirstResult)), QStringLiteral("Depot road"));
        const QString depotLink = sheet.Link(At('B', FirstResult));
        // The letter right after the query shows the order of the coordinates: N here means
        // latitude first, with the longitude following as "+E".
        EXPECT_TRUE(depotLink.startsWith(MapQuery + u'N')) << depotLink.toStdString();
        EXPECT_TRUE(depotLink.contains(QStringLiteral("+E"))) << depotLink.toStdString();
        EXPECT_EQ(sheet.Tip(At('B', FirstResult)), QStringLiteral("Click to display the location on the Google map"));
        EXPECT_EQ(sheet.Type(At('C', FirstResult)), "date");
        EXPECT_EQ(sheet.Type(At('D', FirstResult)), "date");
        EXPECT_EQ(sheet.Type(At('F', FirstResult)), "number");
        const int second = FirstResult + 1; // the depot again
        EXPECT_EQ(sheet.Text(At('A', second)), QString());
        EXPECT_EQ(sheet.Link(At('B', second)), QString()) << "no name, no link";
        EXPECT_EQ(sheet.Text(At('D', second)), QStringLiteral("-"));
        EXPECT_EQ(sheet.Type(At('D', second)), "text");
    });

    // Every visit: plain names, dated departures.
    Configure(vrAllVisits);
    InBothPrograms([&](const TSheet &sheet, const QJsonObject &json, bool excel) {
        ExpectHead(sheet, json, excel, QStringLiteral("Report: visits to all geofences"));
        EXPECT_EQ(sheet.Link(At('A', FirstResult)), QString());
        // This layout runs in order of time, so the depot's open visit is the fourth, in row 15.
        EXPECT_EQ(sheet.Type(At('D', FirstResult + 3)), "date") << "the open visit's clipped end";
    });

    // The counts: no departure column, the count in C, E wider.
    Configure(vrVisitCounts);
    InBothPrograms([&](const TSheet &sheet, const QJsonObject &json, bool excel) {
        ExpectHead(sheet, json, excel, QStringLiteral("Report: number of visits to geofences"));
        EXPECT_EQ(sheet.Text("D11"), QString());
        // The depot is visited twice. The count is written as text, unlike the mileage column of
        // the other layouts.
        EXPECT_EQ(sheet.Text(At('C', FirstResult)), QStringLiteral("2"));
        EXPECT_EQ(sheet.Type(At('C', FirstResult)), "text");
        EXPECT_EQ(sheet.Text(At('D', FirstResult)), QString()) << "nothing written in D";
        const QJsonObject columns = json["columns"].toObject();
        // The widths are compared for the ods file only.
        if (!excel) {
            EXPECT_EQ(columns["E"]["width"].toDouble(), 32);
            EXPECT_EQ(columns["C"]["width"].toDouble(), 28);
        }
    });

    // The passages: A links to the first place (longitude first), B to the second.
    Configure(vrPassages);
    InBothPrograms([&](const TSheet &sheet, const QJsonObject &json, bool excel) {
        ExpectHead(sheet, json, excel, QStringLiteral("Report: visits to geofences and segments"));
        EXPECT_EQ(sheet.Text(At('A', FirstResult)), zoneName);
        EXPECT_EQ(sheet.Text(At('B', FirstResult)), QStringLiteral("Station"));
        const QString a = sheet.Link(At('A', FirstResult)), b = sheet.Link(At('B', FirstResult));
        // The two links of one row differ in order: A begins with the longitude, B with the
        // latitude.
        EXPECT_TRUE(a.startsWith(MapQuery + u'E') && a.contains(QStringLiteral("+N"))) << a.toStdString();
        EXPECT_TRUE(b.startsWith(MapQuery + u'N') && b.contains(QStringLiteral("+E"))) << b.toStdString();
    });

    // By object: per geofence its objects' totals as printed, then the report's.
    Configure(vrByObject);
    // Taken from the prepared report before exporting, to serve as the expected values. One marked
    // object gives one total per geofence, hence three.
    const QStringList moving = Printed("ObjectMoving"), visits = Printed("ObjectVisitTime"), runs = Printed("ObjectRun");
    ASSERT_EQ(visits.size(), 3);
    InBothPrograms([&](const TSheet &sheet, const QJsonObject &, bool) {
        EXPECT_EQ(sheet.Text("A2"), QStringLiteral("Report: visits to each geofence"));
        // A geofence takes four rows: a blank, its title, the headings and the one object. They
        // start at 6, 10 and 14, which leaves row 18 for the total.
        int r = 6;
        for (int g = 0; g < 3; ++g) {
            SCOPED_TRACE(g);
            EXPECT_EQ(sheet.Text(At('A', r)), QString());
            EXPECT_TRUE(sheet.Text(At('A', r + 1)).startsWith(QStringLiteral("Geofence "))) << r;
            EXPECT_EQ(sheet.Text(At('A', r + 2)), QString());
            EXPECT_EQ(sheet.Text(At('C', r + 2)), QStringLiteral("Moving time"));
            EXPECT_EQ(sheet.Text(At('F', r + 2)), QStringLiteral("Mileage, km"));
            const int row = r + 3;
            EXPECT_EQ(sheet.Text(At('A', row)), truckName);
            EXPECT_EQ(sheet.Text(At('B', row)), QStringLiteral("Fixture"));
            EXPECT_EQ(sheet.Text(At('C', row)), moving[g]);
            EXPECT_EQ(sheet.Text(At('E', row)), visits[g]);
            EXPECT_EQ(sheet.Type(At('F', row)), "number");
            EXPECT_NEAR(sheet.Number(At('F', row)), QString(runs[g]).replace(u',', u'.').toDouble(), 1e-9);
            r = row + 1;
        }
        EXPECT_EQ(sheet.Text(At('A', r)), QStringLiteral("Total:"));
        EXPECT_EQ(sheet.Text(At('E', r)), Printed("TotalVisitTime").value(0));
        EXPECT_EQ(sheet.Text(At('C', r)), Printed("TotalMoveTime").value(0));
    });

    // Both programs' files read alike (the export stamps aside).
    QStringList csv = ConvertToCsv(files, folder.path());
    ASSERT_EQ(csv.size(), files.size());
    // Neighbours are the xlsx and the ods of the same layout; five layouts give ten files and five
    // comparisons.
    for (int i = 0; i + 1 < csv.size(); i += 2) {
        QStringList excel = csv[i].split(u'\n'), calc = csv[i + 1].split(u'\n');
        // Index 1 is the sheet's second row, which holds the moment of writing and so may differ
        // between the two exports. The title goes with it, but it was checked on the sheets
        // already.
        excel.removeAt(1);
        calc.removeAt(1);
        EXPECT_EQ(excel, calc) << files[i].toStdString();
    }
    EXPECT_TRUE(csv[0].contains(zoneName) && csv[0].contains(truckName)) << csv[0].toStdString();
}

} // namespace
