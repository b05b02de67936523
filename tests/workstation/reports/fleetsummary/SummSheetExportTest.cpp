// The fleet summary's spreadsheets: a recorded export in the standard
// layout, and the fixture fleet's summary exported through the report
// window in each of the seven layouts, the files read back by openpyxl and
// odfpy and converted by LibreOffice.

#include "tests/workstation/reports/fleetsummary/SummFixture.h"
#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/reports/framework/SheetReader.h"

#include "platform/folders/DataFolders.h"
#include "platform/i18n/Translation.h"
#include "platform/report/ReportExportFilter.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/reports/framework/ReportStatusPanel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace FixtureFleet;
using namespace SummTest;

// Exports the fleet summary to spreadsheets and compares the files, read back as JSON, with the
// layout and values expected. SummSheetRecorded hands recorded views straight to the exporter,
// while SummSheetExport builds the report in the window and triggers its export actions. Both
// Export methods note how many files the desktop sandbox has opened, start the export, wait for
// one more and read that one. Lengths come back in different units for the two programs, so
// ExpectedWidth and Millimetres bring them together. Memo gives a view no line at all when it gets
// no text.
TReportView Memo(const QString &name, const QString &text = QString()) {
    TReportView view;
    view.Name = name;
    if (!text.isNull())
        view.Memo = QStringList{text};
    return view;
}

// A column's width as read back: millimetres, or characters of 7 pixels in the .xlsx.
double Width(const QJsonObject &json, char column) {
    // A column that is missing from the file reads as 0, so the width check fails and nothing has
    // to be tested for first.
    return json["columns"].toObject()[QString(QChar::fromLatin1(column))].toObject()["width"].toDouble();
}
// The .xlsx width is rounded to whole pixels at 96 to the inch: 35 mm is 132.3 pixels, so 132, and
// 132 / 7 is 18.86 characters.
double ExpectedWidth(bool excel, double mm) { return excel ? std::round(mm * 96 / 25.4) / 7 : mm; }
// Heights in the .xlsx come back in points, 72 to the inch: 28.35 points are 10 mm.
double Millimetres(bool excel, const TSheet &sheet, int row) { return excel ? sheet.Height(row) * 25.4 / 72 : sheet.Height(row); }

// The standard layout's export of recorded views, without the report window.
class SummSheetRecorded : public ::testing::Test {
protected:
    // The result goes out through json because the ASSERT macros need a void function. A failure
    // ends just this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as
    // well.
    void Export(bool excel, const QList<TReportView> &views, QJsonObject &json) {
        form.ExportToExcel = excel;
        TPreparedReport report;
        report.Pages.append(TPreparedPage{.Views = views});
        // Counted before the export starts. A test may export more than once, and this index picks
        // the file of the present export.
        const qsizetype before = desktop.Opened().size();
        ReportExport::Run(report, exporter, folder.filePath(QStringLiteral("r0.exp")), {});
        ASSERT_EVENTUALLY_WITHIN(desktop.Opened().size() > before, 20000);
        json = ReadSheetBack(desktop.Opened().value(before));
    }

    TScopedLocalZone zone{QTimeZone(QByteArrayLiteral("Europe/Moscow"))};
    QTemporaryDir folder;
    TDesktopSandbox desktop{true};
    TComForm form{nullptr, {}, nullptr, nullptr, QString(), {}};
    // Declared last because it takes the address of form and a path inside folder; both are built
    // before it and outlive it.
    TCommReportExp exporter{&form, folder.filePath(QStringLiteral("r0"))};
};

TEST_F(SummSheetRecorded, OneGroupOfTwoObjectsInTheStandardLayout) {
    // Midnight UTC, which the sheet must show as 03:00 in the zone set above.
    exporter.PeriodStart = EncodeDate(2024, 3, 1);
    exporter.PeriodEnd = EncodeDate(2024, 3, 5) + EncodeTime(23, 59, 59);
    // Memo8 is a heading here and also the data view of cell 16, which is column Q. Coming before
    // the heading view Memo14, its text must be dropped with the band and not reach the first
    // object.
    QList<TReportView> views{Memo(QStringLiteral("Memo2"), QStringLiteral("The summary")),
                             Memo(QStringLiteral("Memo52"), QStringLiteral("North, depot")),
                             Memo(QStringLiteral("Memo8"), QStringLiteral("Spent fuel")),
                             Memo(QStringLiteral("Memo14"), QStringLiteral("Parking"))};
    // Texts as the report prints them. Some must become numbers in the sheet, such as 150 and 2.2;
    // others must stay text, such as 0\24, a dash and < 5.
    const QStringList truck{"Truck", "300", "161", "150", "2.2", "4.0", "24.3", "60.1", "245", "0\\24",
                            "1.7", "5\\7", "21.4", "18\\27", "76.9", "16"};
    const QStringList generator{"Generator", "0", "-", "-", "-", "-", "-", "-", "-", "0\\0", "0.0", "0\\0",
                                "0.0", "23\\59", "100.0", "< 5"};
    for (const QStringList &object : {truck, generator}) {
        for (int cell = 0; cell < object.size(); ++cell)
            views << Memo(QStringLiteral("Memo%1").arg(QList<int>{20, 21, 22, 23, 24, 39, 25, 26, 27, 28, 29, 30, 31,
                                                                   32, 33, 34}[cell]),
                          object[cell]);
        views << Memo(QStringLiteral("Line11"));
    }
    // One exporter serves both passes, so the second also fails if the first leaves rows behind.
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        QJsonObject json;
        ASSERT_NO_FATAL_FAILURE(Export(excel, views, json));
        const TSheet sheet(json);
        EXPECT_EQ(json["title"].toString(), QStringLiteral("The summary"));
        EXPECT_TRUE(json["page"].toObject()["landscape"].toBool());
        EXPECT_EQ(sheet.Text("A1"), QString());
        EXPECT_EQ(sheet.Text("A2"), QStringLiteral("The summary"));
        EXPECT_TRUE(sheet.Merged("A2:D2"));
        EXPECT_EQ(sheet.Type("O2"), "date");
        EXPECT_TRUE(sheet.Merged("O2:P2"));
        EXPECT_NEAR(Millimetres(excel, sheet, 2), 10, 0.4);
        EXPECT_EQ(sheet.Text("A3"), QStringLiteral("Period start:"));
        // The two ends of the period must be real dates with a display format, not texts that look
        // like dates.
        for (const char *period : {"D3", "D4"}) {
            EXPECT_EQ(sheet.Type(period), "date") << period;
            EXPECT_EQ(sheet.Cell(period)["format"].toString(), QStringLiteral("dd.mm.yyyy hh:mm:ss")) << period;
        }
        EXPECT_TRUE(sheet.Text("D3").startsWith(QStringLiteral("2024-03-01T03:00"))) << sheet.Text("D3").toStdString();
        EXPECT_TRUE(sheet.Merged("D4:P4"));
        EXPECT_EQ(sheet.Text("A8"), QStringLiteral("Division:"));
        EXPECT_EQ(sheet.Text("B8"), QStringLiteral("North, depot"));
        EXPECT_TRUE(sheet.Merged("B8:P8"));
        // The heading takes two rows. A head with sub-heads, such as E11:F11, spans columns and
        // has them in row 12; one without, such as the name, is merged downwards over both rows.
        EXPECT_NEAR(Millimetres(excel, sheet, 11), 15, 0.4);
        EXPECT_NEAR(Millimetres(excel, sheet, 12), 10, 0.4);
        EXPECT_EQ(sheet.Text("A11"), QStringLiteral("Name"));
        EXPECT_TRUE(sheet.Merged("A11:A12"));
        for (const char *heading : {"E11:F11", "J11:K11", "L11:M11", "N11:O11"})
            EXPECT_TRUE(sheet.Merged(heading)) << heading;
        EXPECT_EQ(sheet.Text("E12"), QStringLiteral("while parked"));
        EXPECT_EQ(sheet.Text("K12"), QStringLiteral("%"));
        EXPECT_NEAR(Width(json, 'A'), ExpectedWidth(excel, 35), 0.2);
        EXPECT_NEAR(Width(json, 'P'), ExpectedWidth(excel, 20), 0.2);

        // Six title rows, three group rows and three heading rows come first, so the objects start
        // in row 13.
        EXPECT_EQ(sheet.Text("A13"), QStringLiteral("Truck"));
        EXPECT_EQ(sheet.Number("D13"), 150);
        // The number format follows the printed text: 150 is shown without decimals, 2.2 with one.
        EXPECT_EQ(sheet.Cell("D13")["format"].toString(), QStringLiteral("0"));
        EXPECT_NEAR(sheet.Number("E13"), 2.2, 1e-6);
        EXPECT_EQ(sheet.Cell("E13")["format"].toString(), QStringLiteral("0.0"));
        // Two numbers around a backslash do not make one number, so the cell must keep the text as
        // printed.
        EXPECT_EQ(sheet.Type("J13"), "text");
        EXPECT_EQ(sheet.Text("J13"), QStringLiteral("0\\24"));
        EXPECT_EQ(sheet.Number("P13"), 16);
        EXPECT_EQ(sheet.Text("Q13"), QString()) << "the heading named Memo8 stays in its band";
        EXPECT_EQ(sheet.Text("A14"), QStringLiteral("Generator"));
        // A dash has to stay a dash, as a 0 in its place would read like a measured value.
        for (const char *dash : {"C14", "E14", "H14"}) {
            EXPECT_EQ(sheet.Type(dash), "text") << dash;
            EXPECT_EQ(sheet.Text(dash), QStringLiteral("-")) << dash;
        }
        EXPECT_EQ(sheet.Type("P14"), "text");
        EXPECT_EQ(sheet.Text("P14"), QStringLiteral("< 5"));
    }
}

TEST_F(SummSheetRecorded, AnEmptyReportGivesThePageSetUpOnly) {
    QList<std::pair<int, QString>> statuses;
    exporter.OnStatus = [&statuses](int code, const QString &text) { statuses.append({code, text}); };
    QJsonObject json;
    ASSERT_NO_FATAL_FAILURE(Export(false, {}, json));
    // Asserted before the three entries are indexed. With no rows to write, the -4 status appears
    // once and carries "0".
    ASSERT_EQ(statuses.size(), 3);
    EXPECT_EQ(statuses[0].first, -1);
    EXPECT_EQ(statuses[1], std::make_pair(-4, QStringLiteral("0")));
    EXPECT_EQ(statuses[2].first, -3);
    const TSheet sheet(json);
    // Cells may be there for their formatting, but none may hold a value.
    for (const QJsonValue &cell : json["cells"].toObject())
        EXPECT_FALSE(cell.toObject().contains("value"));
    EXPECT_NEAR(Width(json, 'A'), 35, 0.2);
    // Row 2, the title's place, is the one row the file describes even though no title was
    // collected.
    EXPECT_EQ(json["rows"].toObject().keys(), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(json["page"].toObject()["landscape"].toBool());
}

// The fixture fleet's summary for 1-5 March through the window.
class SummSheetExport : public TSummFixture {
protected:
    SummSheetExport() : TSummFixture(true) {}
    void SetUp() override {
        TSummFixture::SetUp();
        ShowMenu(1100, 760);
    }
    // Hides the base class's Open, which takes a TChoice; hence the qualified call at the end. A
    // null name means the built-in template.
    void Open(const QString &templateFile) {
        TChoice choice = Objects({TruckIndex, StationaryIndex, SilentIndex});
        choice.from = EncodeDate(2024, 3, 1);
        choice.templateFile = templateFile;
        choice.useCache = true; // the hours are read once for the seven reports
        TSummFixture::Open(choice);
    }
    void Export(bool excel, QJsonObject &json, QString &file) {
        // Taken before the action is triggered, so that the file read below is the one this export
        // opens.
        const qsizetype before = desktop.Opened().size();
        (excel ? window->ActionExport : window->ActionExportOOffice)->trigger();
        ASSERT_EVENTUALLY_WITHIN(desktop.Opened().size() > before, 20000);
        file = desktop.Opened().value(before);
        // A successful export shows no error and hides the status panel again.
        EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
        EXPECT_FALSE(window->VPanel->isVisible());
        json = ReadSheetBack(file);
    }
    // The first row from 13 on whose column A reads the object's name.
    static int RowOf(const TSheet &sheet, int index) { return sheet.RowOf(Name(index), 13); }
    // The text the preview printed in the named view of the row that starts with the name.
    QString PrintedAfterName(const QString &name, const QString &view) const {
        // Views are walked in print order. Each Memo20 starts a row and sets the flag anew, so the
        // view is taken from the named row and not from a later one. The flag is kept across
        // pages.
        bool inRow = false;
        for (const TPreparedPage &page : Form().Report.Prepared().Pages)
            for (const TReportView &printed : page.Views) {
                if (printed.Name == QLatin1String("Memo20"))
                    inRow = TReportSheetExporter::MemoLine(printed, 0) == name;
                else if (inRow && printed.Name == view)
                    return TReportSheetExporter::MemoLine(printed, 0).replace(u',', u'.');
            }
        return QString();
    }
};

struct TLayoutCase {
    const char *templateFile; // none: the built-in template
    int layout;
    bool portrait;
    double widthA; // mm
    const char *timeRange;
    // Column letters in the sheet. The test looks at fueled to decide on both fuel columns, so
    // fueled and wasted have to be given or left out together.
    char fueled, wasted, mileage; // 0: no such column
};

TEST_F(SummSheetExport, TheSevenLayoutsInBothPrograms) {
    // Seven templates over layouts 1 to 6: the built-in one and summaryadd.xml share layout 3 and
    // so expect the same columns.
    const TLayoutCase cases[] = {
        {nullptr, 3, false, 34.1, "P2:Q2", 'D', 'I', 'Q'}, // the built-in template's columns
        {"Tavex.xml", 1, false, 33, "O2:P2", 'D', 'F', 'L'},
        {"summarymho.xml", 2, false, 34.1, "P2:Q2", 'D', 'I', 'Q'},
        {"summaryadd.xml", 3, false, 34.1, "P2:Q2", 'D', 'I', 'Q'},
        {"summarymh.xml", 4, false, 34.1, "P2:Q2", 'D', 'I', 'Q'},
        {"summaryA1.xml", 5, true, 40, "G2:H2", 'C', 'F', 'H'},
        {"SummarySMPL.xml", 6, false, 80, "G2:H2", 0, 0, 'H'},
    };
    // Indexed by layout - 2, for layouts 2, 3 and 4 in turn.
    const QString wideHeadings[3][2] = {
        {QStringLiteral("Engine hours"), QStringLiteral("Fuel used per engine hour")},
        {QStringLiteral("Fuel used per 100 km"), QStringLiteral("Расход, включая стоянки, л./100 км")},
        {QStringLiteral("Fuel used per 100 km"), QStringLiteral("Fuel used per engine hour")}};
    QStringList files;
    for (const TLayoutCase &c : cases) {
        SCOPED_TRACE(c.layout);
        Open(c.templateFile ? ProgramFolder() + QStringLiteral("/templates/SummReportFrm/") +
                                  QString::fromLatin1(c.templateFile)
                            : QString());
        // The built-in template has no file name to look up; its layout is checked on the exporter
        // further down, after the export.
        if (c.templateFile)
            EXPECT_EQ(TSummReportFrm::ExportLayoutForTemplate(Form().TemplateName), c.layout);
        // The figure the preview printed, to be compared with column H of the sheet. It is read
        // for the built-in template alone and stays null for the others.
        const QString withStays = c.templateFile ? QString() : PrintedAfterName(Name(TruckIndex), QStringLiteral("Memo42"));
        for (const bool excel : {true, false}) {
            SCOPED_TRACE(excel ? "Excel" : "Calc");
            QString file;
            QJsonObject json;
            ASSERT_NO_FATAL_FAILURE(Export(excel, json, file));
            files << file;
            const TSheet sheet(json);
            EXPECT_EQ(json["page"].toObject()["landscape"].toBool(), !c.portrait);
            EXPECT_NEAR(Width(json, 'A'), ExpectedWidth(excel, c.widthA), 0.2);
            const QString time = QString::fromLatin1(c.timeRange);
            EXPECT_TRUE(sheet.Merged(time));
            // Takes the first cell of the range, P2 from P2:Q2, since a merged range keeps its
            // value in the top left cell.
            EXPECT_EQ(sheet.Type(time.section(u':', 0, 0)), "date");
            EXPECT_EQ(sheet.Text("A8"), QStringLiteral("Division:"));
            EXPECT_EQ(sheet.Text("B8"), QStringLiteral("Fixture"));
            if (c.layout >= 2 && c.layout <= 4) {
                EXPECT_EQ(sheet.Text("G11"), wideHeadings[c.layout - 2][0]);
                EXPECT_EQ(sheet.Text("H11"), wideHeadings[c.layout - 2][1]);
            }

            const int truck = RowOf(sheet, TruckIndex);
            // Asserted because the checks below build their cell addresses from this row; the
            // title, group and heading rows end at 12.
            ASSERT_GT(truck, 12) << sheet.ColumnA().join(u'|').toStdString();
            EXPECT_EQ(Form().Exporter->Layout, c.layout);
            if (!c.templateFile) {
                ASSERT_FALSE(withStays.isEmpty());
                EXPECT_NEAR(sheet.Number(At('H', truck)), withStays.toDouble(), 0.05)
                    << "the preview's consumption with the stays: " << withStays.toStdString();
            }
            if (c.fueled) {
                // The fueled amount must match exactly, while the wasted one may be off by 2. The
                // test of the printed fixture day expects the same 150 and about 60.
                EXPECT_EQ(sheet.Number(At(c.fueled, truck)), 150);
                EXPECT_NEAR(sheet.Number(At(c.wasted, truck)), 60, 2);
            }
            const double mileage = sheet.Number(At(c.mileage, truck));
            EXPECT_GT(mileage, 5);
            EXPECT_EQ(sheet.Type(At(c.mileage, truck)), "number");
            if (c.layout == 1) {
                for (const char column : {'M', 'N', 'O', 'P'})
                    EXPECT_EQ(sheet.Type(At(column, truck)), "number") << column;
            }
            if (c.layout == 5) {
                const int silent = RowOf(sheet, SilentIndex);
                // Where the silent object has no figure, the dash must come through as text in
                // these columns too.
                for (const char column : {'D', 'E', 'F'})
                    EXPECT_EQ(sheet.Text(At(column, silent)), QStringLiteral("-")) << "plain decimal " << column;
            }
            if (c.layout == 6) {
                EXPECT_TRUE(sheet.Merged(At('A', truck) + u':' + At('C', truck)));
                // The expected reading is the last three digits of the id times ten, so an id
                // ending in 007 gives 70. Column E must then be that reading plus the mileage, and
                // whole numbers allow an exact comparison.
                const double departure = sheet.Number(At('D', truck));
                EXPECT_EQ(departure, double(Id(TruckIndex) % 1000) * 10) << "the odometer lookup's counter";
                EXPECT_EQ(sheet.Number(At('E', truck)), departure + mileage);
                EXPECT_EQ(sheet.Type(At('G', truck)), "number") << "its spent fuel";
            }
        }
    }

    // Each pair reads alike in the spreadsheet program (the export stamps aside).
    const QStringList csv = ExpectPairsReadAlike(files, folder.path());
    // Seven templates in two programs make 14 files. They were added Excel first and Calc second,
    // so neighbours in the list form the pairs.
    ASSERT_EQ(csv.size(), 14);
    EXPECT_TRUE(csv[0].contains(Name(TruckIndex)));
}

// Built after a switch to English, the built-in template's page and both
// sheets read in English under the same title, the objects' names aside.
TEST_F(SummSheetExport, BuiltAfterASwitchToEnglishThePageAndBothSheetsReadInEnglish) {
    // Runs however the test ends, a failed ASSERT included, so English is back for the tests that
    // follow.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    Open(QString());
    // Takes the text by value because remove() changes it in place, and the page and the cells are
    // still needed whole for the checks and messages.
    const auto fixed = [](QString text) {
        for (int index : {TruckIndex, StationaryIndex, SilentIndex})
            text.remove(Name(index));
        return text;
    };
    const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    const QString page = Printed(QStringLiteral("english.pdf"));
    EXPECT_FALSE(fixed(page).contains(cyrillic)) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Fleet summary report"))) << page.toStdString();
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        QString file;
        QJsonObject json;
        ASSERT_NO_FATAL_FAILURE(Export(excel, json, file));
        const TSheet sheet(json);
        EXPECT_TRUE(sheet.Text("A2").startsWith(QStringLiteral("Fleet summary report"))) << sheet.Text("A2").toStdString();
        const QString cells = sheet.Texts().join(u'|');
        EXPECT_FALSE(fixed(cells).contains(cyrillic)) << cells.toStdString();
        // The heads are the page's: every word of each, as the page may wrap it.
        const QStringList words = page.simplified().split(u' ');
        // Columns A to Q in the two heading rows. An empty cell, such as the lower half of a
        // merged head, has no words and passes. The page's line breaks were reduced to single
        // spaces above, so a head wrapped there still splits into the same words.
        for (const char column : QByteArrayLiteral("ABCDEFGHIJKLMNOPQ"))
            for (const int r : {11, 12})
                for (const QString &word : sheet.Text(At(column, r)).split(u' ', Qt::SkipEmptyParts))
                    EXPECT_TRUE(words.contains(word)) << At(column, r).toStdString() << ": " << word.toStdString();
    }
}

TEST_F(SummSheetExport, AWriteFailureIsShownAndHidesThePanel) {
    // The built-in template will do, since the test looks at how a failed write is reported and
    // not at what a sheet holds.
    Open(QString());
    ExpectExportWriteFailureShown();
}

} // namespace
