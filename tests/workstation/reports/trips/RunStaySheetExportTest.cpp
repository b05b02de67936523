// The trips, detail and waybill reports of the fixture fleet's day exported
// through the report window, the files read back by openpyxl and odfpy and
// converted by LibreOffice.

#include "tests/support/ToolOutput.h"
#include "tests/workstation/reports/framework/SheetReader.h"
#include "tests/workstation/reports/trips/RunStayFixture.h"

#include "platform/datetime/DateTimeScan.h"
#include "platform/i18n/Translation.h"
#include "workstation/reports/framework/StoppedReport.h"

#include <QJsonArray>
#include <QLabel>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

using namespace FixtureFleet;
using namespace RunStayTest;

// The rows of the prepared report's views of one name, as printed.
QStringList PrintedOf(const TReport &report, const QString &name) {
    // Texts come back in print order, page by page, so lists taken for two names can be paired by
    // index when both views print once in each row. The tests below rely on that pairing.
    QStringList texts;
    for (const TPreparedPage &page : report.Prepared().Pages)
        for (const TReportView &view : page.Views)
            if (view.Name == name)
                texts << FrViewMemoText(view.Memo).trimmed();
    return texts;
}

// A printed "dd.mm.yy hh:nn" as the files keep date-times ("2024-03-05T10:00").
QString Iso(const QString &printed, const QString &format = QStringLiteral("dd.mm.yy hh:nn")) {
    // A text that doesn't match the format is recorded as a failure and formatting still goes on
    // from zero, so the comparison fails as well. "05.03.24 10:00" gives "2024-03-05T10:00"; the
    // quotes in the output format keep the T literal.
    TDateTime value = 0;
    EXPECT_TRUE(TryStrToDateTimeAs(format, printed, &value)) << printed.toStdString();
    return FormatDateTime(QStringLiteral("yyyy-mm-dd\"T\"hh:nn"), value);
}

// Adds one round trip to the fixture: export, wait for the desktop to be handed the file, read it
// back. Export uses fatal assertions, which leave only Export itself, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop before they read an empty sheet.
class RunStaySheetExport : public TRunStayFixture {
protected:
    // Exports the selected report through the window's action of the
    // program and reads back the file the desktop was asked to open.
    void Export(int index, bool excel, QJsonObject &sheet, QString *path = nullptr) {
        // The list of opened files grows over the whole test, so the count before the trigger is
        // the index of the new entry: 0 for the first export, 1 for the second.
        const qsizetype before = desktop.Opened().size();
        (excel ? window->ActionExport : window->ActionExportOOffice)->trigger();
        ASSERT_EVENTUALLY_WITHIN(desktop.Opened().size() > before, 20000);
        const QString file = desktop.Opened().value(before);
        // The name follows from the entry's index and the format: entry 0 gives r0.xlsx or r0.ods,
        // entry 1 gives r1.xlsx or r1.ods.
        ASSERT_EQ(file, folder.filePath(QStringLiteral("r%1.%2").arg(index).arg(excel ? "xlsx" : "ods")));
        sheet = ReadSheetBack(file);
        if (path)
            *path = file;
        // These last checks are not fatal: the sheet is already filled, so the caller can still
        // compare its cells.
        EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
        EXPECT_FALSE(window->VPanel->isVisible());
    }
};

TEST_F(RunStaySheetExport, TheTrucksDayInBothProgramsWithItsPlacesAndTotals) {
    // The name holds a caret and a comma and must come through unchanged, both in the object's
    // cell and in the text converted from the file at the end.
    const QString name = QStringLiteral("A^B, C");
    // Set before Open, because the report's printed texts are taken as soon as Open returns.
    map.Objects[Id(TruckIndex)].MapText = name;
    Open({TruckIndex}, [](TRunStayRepPForm &dialog) { dialog.ShowStayRashod->setChecked(true); });
    const TReport &report = Form().Report;
    // The four lists are read with one index below, so these views have to print once in each row,
    // parking rows included, even though only the trips' runs are compared.
    const QStringList types = PrintedOf(report, QStringLiteral("Memo51"));
    const QStringList begins = PrintedOf(report, QStringLiteral("Memo11"));
    const QStringList ends = PrintedOf(report, QStringLiteral("Memo13"));
    const QStringList runs = PrintedOf(report, QStringLiteral("Memo47"));
    // Fatal, because the row numbers of the totals are worked out from this count.
    ASSERT_EQ(types.size(), 7);
    QStringList files;
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        QJsonObject json;
        QString file;
        ASSERT_NO_FATAL_FAILURE(Export(0, excel, json, &file));
        files << file;
        const TSheet sheet(json);
        EXPECT_EQ(json["title"].toString(), QStringLiteral("Trips and parking report"));
        EXPECT_EQ(sheet.Text("A1"), QString());
        EXPECT_EQ(sheet.Text("A2"), QStringLiteral("Trips and parking report"));
        EXPECT_TRUE(sheet.Merged("A2:D2"));
        EXPECT_EQ(sheet.Type("F2"), "date");
        EXPECT_EQ(sheet.Text("A3"), QStringLiteral("Period start:"));
        EXPECT_EQ(sheet.Type("C3"), "date");
        // Iso stops at the minutes, so the cell is compared by its beginning and whatever follows
        // the minutes is left open.
        EXPECT_TRUE(sheet.Text("C3").startsWith(Iso(Local(Start())))) << sheet.Text("C3").toStdString();
        EXPECT_TRUE(sheet.Text("C4").startsWith(Iso(Local(End())))) << sheet.Text("C4").toStdString();
        EXPECT_TRUE(sheet.Merged("C4:F4"));

        // The heads take two merged rows, and header is the lower one: their texts stand in row
        // 12, the merge covers rows 12 and 13, and the first data row is 14.
        const int group = 9, object = 11, header = 13;
        EXPECT_TRUE(sheet.Text(At('A', group)).contains(QStringLiteral("Fixture"))) << sheet.ColumnA().join('|').toStdString();
        EXPECT_TRUE(sheet.Merged(QStringLiteral("A9:F9")));
        EXPECT_TRUE(sheet.Text(At('A', object)).endsWith(name)) << sheet.Text(At('A', object)).toStdString();
        EXPECT_TRUE(sheet.Merged(QStringLiteral("A11:D11")));
        EXPECT_EQ(sheet.Text(At('A', header - 1)), QStringLiteral("Type"));
        EXPECT_EQ(sheet.Text(At('E', header - 1)), QStringLiteral("Max. speed"));
        for (const char column : {'A', 'B', 'C', 'D', 'E', 'F'})
            EXPECT_TRUE(sheet.Merged(At(column, header - 1) + u':' + At(column, header))) << column;

        for (int i = 0; i < types.size(); ++i) {
            const int r = header + 1 + i;
            SCOPED_TRACE(r);
            // Both sides are simplified, so a line break in one and a space in the other compare
            // as equal.
            EXPECT_EQ(sheet.Text(At('A', r)).simplified(), types[i].simplified());
            EXPECT_EQ(sheet.Type(At('B', r)), "date");
            EXPECT_TRUE(sheet.Text(At('B', r)).startsWith(Iso(begins[i])));
            EXPECT_TRUE(sheet.Text(At('C', r)).startsWith(Iso(ends[i])));
            // Trips and parkings share the columns but fill them differently: a trip has separate
            // numbers in D, E and F, while a parking has its place across D and E and a number in
            // F only.
            if (types[i].startsWith(QStringLiteral("Trip"))) {
                EXPECT_EQ(sheet.Type(At('D', r)), "number");
                // The page shows a rounded figure. A value rounded to one decimal is at most 0.05
                // off, and the extra 0.001 leaves room for floating point.
                EXPECT_NEAR(sheet.Number(At('D', r)), Number(runs[i]), 0.051);
                EXPECT_EQ(sheet.Type(At('E', r)), "number");
                EXPECT_EQ(sheet.Type(At('F', r)), "number");
                EXPECT_EQ(sheet.Link(At('D', r)), QString());
                continue;
            }
            // 10 mm is 10 / 25.4 * 72 = 28.35 points, which becomes 28 in whole points; the .ods
            // figure is compared in millimetres.
            EXPECT_NEAR(sheet.Height(r), excel ? 28 : 10, 0.01) << "10 mm, in whole points in the .xlsx";
            EXPECT_TRUE(sheet.Merged(At('D', r) + u':' + At('E', r)));
            EXPECT_EQ(sheet.Type(At('F', r)), "number") << "the parking's fuel";
            EXPECT_TRUE(sheet.Text(At('D', r)).startsWith(QStringLiteral("place "))) << sheet.Text(At('D', r)).toStdString();
            // In this report only the .xlsx carries place links, which the HasLinks check after
            // the rows confirms for the sheet as a whole. The detail and the waybill carry them in
            // both formats.
            if (excel) {
                const QString link = sheet.Link(At('D', r));
                EXPECT_TRUE(link.startsWith(QStringLiteral("https://maps.google.com/maps?f=q&source=s_q&hl=ru&geocode=&z=12&q=N")))
                    << link.toStdString();
                EXPECT_TRUE(link.contains(QStringLiteral("+E"))) << link.toStdString();
                EXPECT_EQ(sheet.Tip(At('D', r)), QStringLiteral("Click to display the location on the Google map"));
            }
        }
        EXPECT_EQ(sheet.HasLinks(), excel);

        // The totals follow the last data row directly: 13 + 1 + 7 = 21, so the eight labels fill
        // rows 21 to 28.
        const int sums = header + 1 + int(types.size());
        // Each label is paired with the type expected in column C of its row. A null type means
        // that only the label is checked.
        const std::pair<const char *, const char *> totals[] = {
            {"Total parking time:", "text"},
            {"Total moving time:", nullptr},
            {"Max. speed:", "number"},
            {"Distance, km:", "number"},
            {"Fuel used by the norm, l:", "number"},
            {"Fuel used by the sensors, l:", nullptr},
            {"Init. volume", nullptr},
            {"Final volume", nullptr},
        };
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(sheet.Text(At('A', sums + i)), QLatin1String(totals[i].first));
            if (totals[i].second) {
                EXPECT_EQ(sheet.Type(At('C', sums + i)), totals[i].second) << totals[i].first;
            }
        }
        // The total is added up again from the printed rows, with parkings counted as zero, so the
        // sheet is checked against the page and not against itself.
        double run = 0;
        for (int i = 0; i < types.size(); ++i)
            run += types[i].startsWith(QStringLiteral("Trip")) ? Number(runs[i]) : 0;
        // Offset 3 is the place of "Distance, km:" in the table above, row 24 here. The tolerance
        // is wider than for one row because the rounding errors of the trips add up.
        EXPECT_NEAR(sheet.Number(At('C', sums + 3)), run, 0.2);
    }

    // Both files read alike by the spreadsheet program (the export stamps aside).
    const QStringList csv = ExpectPairsReadAlike(files, folder.path());
    // Compared after the loop, since both files have to exist. One text comes back for each file,
    // and because the pair must read alike, looking for the name in the first is enough.
    ASSERT_EQ(csv.size(), 2);
    EXPECT_TRUE(csv[0].contains(name)) << csv[0].toStdString();
}

TEST_F(RunStaySheetExport, TheDetailRowsAreTimesWithPlaceLinksAndDescriptions) {
    // Index 1 in the type list selects the detailed form of the report.
    Open({TruckIndex}, [](TRunStayRepPForm &dialog) { dialog.RepTypeComboBox->setCurrentIndex(1); });
    const QStringList times = PrintedOf(Form().Report, QStringLiteral("Memo11"));
    const QStringList descriptions = PrintedOf(Form().Report, QStringLiteral("Memo28"));
    // Keeps the row loop below from passing on an empty or nearly empty report.
    ASSERT_GT(times.size(), 10);
    // The head and the totals are labelled in the page's words.
    const auto words = [this](const char *view) { return PrintedOf(Form().Report, QLatin1String(view)).value(0); };
    // The lambda returns an empty string when a view was not printed. Checked here, because this
    // text is what the header row is searched by.
    ASSERT_FALSE(words("Memo5").isEmpty());
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        QJsonObject json;
        ASSERT_NO_FATAL_FAILURE(Export(0, excel, json));
        const TSheet sheet(json);
        // The label stands in the upper of the two merged head rows, so one is added to reach the
        // lower, after which the data rows begin. A result above 1 means the label was found in a
        // real row.
        const int header = sheet.RowOf(words("Memo5")) + 1;
        ASSERT_GT(header, 1) << sheet.ColumnA().join(u'|').toStdString();
        EXPECT_EQ(sheet.Text(At('B', header - 1)), words("Memo6"));
        EXPECT_EQ(sheet.Text(At('F', header - 1)), words("Memo7"));
        EXPECT_TRUE(sheet.Merged(At('B', header - 1) + u':' + At('E', header)));
        for (int i = 0; i < times.size(); ++i) {
            const int r = header + 1 + i;
            SCOPED_TRACE(r);
            EXPECT_EQ(sheet.Type(At('A', r)), "date");
            // The page prints seconds here, so the format has to name them for the parse to
            // succeed; Iso then drops them: "05.03.24 10:00:30" becomes "2024-03-05T10:00".
            EXPECT_TRUE(sheet.Text(At('A', r)).startsWith(Iso(times[i], QStringLiteral("dd.mm.yy hh:nn:ss"))));
            EXPECT_TRUE(sheet.Merged(At('B', r) + u':' + At('E', r)));
            EXPECT_TRUE(sheet.Link(At('B', r)).contains(QStringLiteral("&q=N"))) << "a link in both programs";
            EXPECT_TRUE(sheet.Text(At('B', r)).startsWith(QStringLiteral("place ")));
            EXPECT_EQ(sheet.Text(At('F', r)), descriptions[i]);
        }
        // The totals are looked up by the page's own labels, in the order the sheet lists them,
        // starting right below the last detail row.
        const int sums = header + 1 + int(times.size());
        EXPECT_EQ(sheet.Text(At('A', sums)), words("Memo21"));
        EXPECT_EQ(sheet.Text(At('A', sums + 1)), words("Memo42"));
        EXPECT_EQ(sheet.Text(At('A', sums + 2)), words("Memo35"));
        EXPECT_EQ(sheet.Text(At('A', sums + 3)), words("Memo33"));
        EXPECT_EQ(sheet.Type(At('C', sums + 3)), "number");
    }
}

// The detail built in Russian and chosen again in the report window's list
// after a switch to English is built again: its title, period lines, heads,
// rows and totals read in English on the page and in both sheets.
TEST_F(RunStaySheetExport, TheDetailChosenAgainAfterASwitchToEnglishReadsInEnglish) {
    // The language holds for the whole process, and the other tests expect English words, so it is
    // put back even when a fatal assertion leaves the test early.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    // The object's name is the fleet's own.
    const QString name = FixtureTrack::Model().Catalogue().Objects[std::size_t(TruckIndex)].Name;
    // The range is the Unicode Cyrillic block, U+0400 to U+04FF.
    const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    // Prints the current form to a PDF and returns its text; the closing "-" sends pdftotext's
    // output to standard output. Form() is asked on each call, so the second call reads the report
    // as it stands after the switch.
    const auto page = [this](const QString &name) {
        return ToolOutput(QStringLiteral("pdftotext"),
                          {QStringLiteral("-layout"), PrintToPdf(Form().PrintDesk, name), QStringLiteral("-")});
    };
    // The language is set before Open so that the report is really built in Russian. The check of
    // a Russian total below proves that starting point; without it the English checks would show
    // nothing about the switch.
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    Open({TruckIndex}, [](TRunStayRepPForm &dialog) { dialog.RepTypeComboBox->setCurrentIndex(1); });
    ASSERT_TRUE(page(QStringLiteral("ru.pdf")).contains(QStringLiteral("Общее время движения:")));

    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    // The dialog, should the report ask for it again, is taken as it stands.
    QTimer answer;
    // A modal dialog runs its own event loop and would keep trigger() from returning, so the
    // answer has to come from a timer started beforehand. It stops before the click and so answers
    // one dialog; if none appears, it polls on until the test ends.
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        if (auto *dialog = qobject_cast<TRunStayRepPForm *>(QApplication::activeModalWidget())) {
            answer.stop();
            dialog->Button1->click();
        }
    });
    answer.start();
    window->ReportsPopupMenu->actions()[0]->trigger();
    // The text is read only once the timer is idle and the window no longer busy, so that a page
    // from the earlier build is not taken for the new one.
    ASSERT_EVENTUALLY_WITHIN(!window->Timer1->isActive() && !window->IsBusy(), 20000);
    const QString text = page(QStringLiteral("en.pdf"));
    SCOPED_TRACE(text.toStdString());
    // The fleet's own name is not translated, so it is taken out before the search. remove()
    // changes the string it is called on, hence the copy: text is still needed below.
    EXPECT_FALSE(QString(text).remove(name).contains(cyrillic));
    for (const char *expected : {"(detailed)", "Address", "Movement", "Total moving time:", "Distance, km:", "place "})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    EXPECT_TRUE(text.contains(FormatDateTime(QStringLiteral("dd.mm.yy"), UTCToLocal(Start()))));
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        QJsonObject json;
        ASSERT_NO_FATAL_FAILURE(Export(0, excel, json));
        const QStringList cells = TSheet(json).Texts();
        EXPECT_GT(cells.filter(QStringLiteral("Movement")).size(), 3) << cells.join(u'|').toStdString();
        EXPECT_FALSE(json["title"].toString().contains(cyrillic)) << json["title"].toString().toStdString();
        EXPECT_FALSE(cells.join(u'|').remove(name).contains(cyrillic)) << cells.join(u'|').toStdString();
    }
}

TEST_F(RunStaySheetExport, TheWaybillIsATripPerRowWithItsPlaceOfDepartureAndNoTotals) {
    // The waybill is the window's entry 1, which is why the form is fetched with that index and
    // the exports below expect files named r1.
    OpenWaybill(*window, Id(TruckIndex), 3);
    const auto &waybill = *qobject_cast<TRunStayPutReportFrm *>(window->EntryForm(1));
    const QStringList runs = PrintedOf(waybill.Report, QStringLiteral("Memo23"));
    const QStringList dates = PrintedOf(waybill.Report, QStringLiteral("Memo13"));
    ASSERT_EQ(runs.size(), 3);
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        QJsonObject json;
        ASSERT_NO_FATAL_FAILURE(Export(1, excel, json));
        const TSheet sheet(json);
        EXPECT_EQ(sheet.Text("A2"), QStringLiteral("TRUCK WAYBILL"));
        // The first trip is found by its number in column A. The heads take the two rows above it,
        // so their texts stand at first - 2.
        const int first = sheet.RowOf(QStringLiteral("1"));
        ASSERT_GT(first, 0) << sheet.ColumnA().join(u'|').toStdString();
        EXPECT_EQ(sheet.Text(At('A', first - 2)), QStringLiteral("No."));
        for (int t = 0; t < 3; ++t) {
            const int r = first + t;
            SCOPED_TRACE(r);
            EXPECT_EQ(sheet.Text(At('A', r)), QString::number(t + 1));
            EXPECT_EQ(sheet.Type(At('B', r)), "date");
            EXPECT_EQ(sheet.Type(At('C', r)), "date");
            // The page prints only the day, so a midnight time is added for Iso to parse, and the
            // first ten characters, such as "2024-03-05", keep the date alone.
            EXPECT_TRUE(sheet.Text(At('B', r)).startsWith(Iso(dates[t] + QStringLiteral(" 00:00")).left(10)));
            // Year, month, day, hour and minute come in falling order with fixed widths, so
            // comparing the texts compares the times: "2024-03-05T08:00" is less than
            // "2024-03-05T10:00".
            EXPECT_LT(sheet.Text(At('B', r)), sheet.Text(At('C', r)));
            EXPECT_NEAR(sheet.Number(At('D', r)), Number(runs[t]), 0.051);
            EXPECT_TRUE(sheet.Merged(At('E', r) + u':' + At('F', r)));
            EXPECT_TRUE(sheet.Link(At('E', r)).contains(QStringLiteral("&q=N"))) << "a link in both programs";
            EXPECT_TRUE(sheet.Text(At('E', r)).startsWith(QStringLiteral("place ")));
        }
        const QStringList columnA = sheet.ColumnA();
        for (const char *absent : {"Fuel used by the sensors, l:", "Init. volume", "Final volume"})
            EXPECT_FALSE(columnA.contains(QLatin1String(absent))) << absent;
        // With three trips in rows first to first + 2, this is the row right below the last one.
        EXPECT_EQ(sheet.Text(At('A', first + 3)), QString()) << "nothing after the trips";
    }
}

TEST_F(RunStaySheetExport, TheWaybillHoldsEachTripsDestinationAndArrivalBesideItsDeparture) {
    OpenWaybill(*window, Id(TruckIndex), 3);
    const auto &waybill = *qobject_cast<TRunStayPutReportFrm *>(window->EntryForm(1));
    const QStringList departures = PrintedOf(waybill.Report, QStringLiteral("Memo14"));
    const QStringList destinations = PrintedOf(waybill.Report, QStringLiteral("Memo8"));
    ASSERT_EQ(destinations.size(), 3);
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        QJsonObject json;
        ASSERT_NO_FATAL_FAILURE(Export(1, excel, json));
        const TSheet sheet(json);
        const int first = sheet.RowOf(QStringLiteral("1"));
        ASSERT_GT(first, 0) << sheet.ColumnA().join(u'|').toStdString();
        EXPECT_EQ(sheet.Text(At('C', first - 2)), QStringLiteral("End time"));
        EXPECT_EQ(sheet.Text(At('G', first - 2)), QStringLiteral("Place of destination"));
        // The head spans two columns and two rows, while each trip's destination below spans the
        // same two columns in a single row.
        EXPECT_TRUE(sheet.Merged(At('G', first - 2) + u':' + At('H', first - 1)));
        for (int t = 0; t < 3; ++t) {
            const int r = first + t;
            SCOPED_TRACE(r);
            // A place's lines are one text in the cell.
            EXPECT_EQ(sheet.Text(At('E', r)).simplified(), departures[t].simplified());
            EXPECT_EQ(sheet.Text(At('G', r)).simplified(), destinations[t].simplified());
            EXPECT_TRUE(sheet.Merged(At('G', r) + u':' + At('H', r)));
            EXPECT_TRUE(sheet.Link(At('G', r)).contains(QStringLiteral("&q=N")));
            // Both places are checked by link as well as by text, so a departure repeated in the
            // destination column would fail here.
            EXPECT_NE(sheet.Link(At('G', r)), sheet.Link(At('E', r))) << "a trip ends elsewhere than it began";
            EXPECT_EQ(sheet.Type(At('C', r)), "date") << "the arrival's date and time";
        }
    }
}

TEST_F(RunStaySheetExport, AFolderThatTakesNoFileGivesTheMessageAndHidesThePanel) {
    Open({StationaryIndex});
    ExpectExportWriteFailureShown();
}


TEST_F(RunStaySheetExport, AStoppedReportSaysSoInThePreviewThePdfAndTheSpreadsheetAndIsBuiltAgainWhenReopened) {
    // Stopped when the third hour of the truck is done: the car never comes.
    OnStatus = [this](int code) {
        // The hook runs while Open is still building, so the stop arrives in the middle of the
        // work. Codes count from zero, which makes 2 the third step.
        if (code == 2)
            window->StopRunningBuild();
    };
    Open({TruckIndex, CarIndex});
    // Cleared at once, because the rebuild at the end would otherwise reach code 2 again and be
    // stopped as well.
    OnStatus = {};
    const TReport &report = Form().Report;
    ASSERT_TRUE(TStoppedReport::IsMarked(report.Prepared()));
    const int pages = report.PreparedPageCount();
    window->frPreview1->Last();
    // Both marks are %1, so one argument fills them: three pages would read "3/3, stopped:
    // incomplete".
    EXPECT_EQ(window->PNumPanel->text(), QStringLiteral("%1/%1, stopped: incomplete").arg(pages));
    const QStringList note = PrintedOf(report, TStoppedReport::NoteName);
    ASSERT_EQ(note.size(), 1);
    EXPECT_TRUE(note[0].startsWith(QStringLiteral("The report was stopped before its end"))) << note[0].toStdString();

    const QString pdf = PrintToPdf(Form().PrintDesk, QStringLiteral("stopped.pdf"));
    // The same page number as first and last limits the text to the final page, and simplifying it
    // joins wrapped lines so that the sentence can be found whole.
    const QString lastPage =
        ToolOutput("pdftotext", {"-f", QString::number(pages), "-l", QString::number(pages), pdf, "-"}).simplified();
    EXPECT_TRUE(lastPage.contains(QStringLiteral("The report was stopped before its end"))) << lastPage.toStdString();

    // A desktop without a program for the type: the file is written all the
    // same, and the dispatcher is told where it is.
    QFile::remove(desktop.Folder() + QStringLiteral("/config/mimeapps.list"));
    const QStringList opened = desktop.Opened();
    // Export() does not fit here: it waits for a newly opened file and requires that there be no
    // errors, while this case expects the opposite of both.
    window->ActionExport->trigger();
    const QString file = folder.filePath(QStringLiteral("r0.xlsx"));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(messages.Errors,
              QStringList{QStringLiteral("The spreadsheet was saved as %1, but no program is set to open it.").arg(file)});
    EXPECT_EQ(desktop.Opened(), opened);
    const TSheet sheet(ReadSheetBack(file));
    const QStringList columnA = sheet.ColumnA();
    // The cell has to equal the printed note exactly. indexOf gives -1 for a missing note and 0
    // for one in the first row, and both fail the next check.
    const qsizetype at = columnA.indexOf(note[0]);
    ASSERT_GT(at, 0) << columnA.join(u'|').toStdString();
    // Blank cells may follow the note; joined together they must still give an empty string.
    EXPECT_TRUE(columnA.mid(at + 1).join(QString()).isEmpty()) << "the note comes last";

    // Not taken for the finished report: choosing the entry again asks for
    // the parameters and builds it whole.
    Accept({TruckIndex, CarIndex}, {}, [this] { window->ActionOpen->trigger(); });
    // Form() is asked again so that the checks apply to the report now shown. The second object,
    // which the stopped build never reached, must be there this time.
    EXPECT_FALSE(TStoppedReport::IsMarked(Form().Report.Prepared()));
    EXPECT_EQ(PrintedOf(Form().Report, QStringLiteral("Memo31")).size(), 2) << "both objects";
    EXPECT_FALSE(window->PNumPanel->text().contains(QStringLiteral("stopped")));
}

} // namespace
