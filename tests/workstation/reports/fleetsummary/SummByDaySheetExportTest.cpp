// The summary by days' spreadsheets: an empty export, and the fixture
// fleet's summary for 4-6 March exported through the report window with
// the built-in and the Day2 templates in both programs, the files read back
// by openpyxl and odfpy and converted by LibreOffice.

#include "tests/workstation/reports/fleetsummary/SummFixture.h"
#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/reports/framework/SheetReader.h"

#include "platform/folders/DataFolders.h"
#include "platform/report/ReportExportFilter.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/reports/fleetsummary/SummRepByDay.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace FixtureFleet;
using namespace SummTest;

// A column that the file does not describe gives 0, since Qt's JSON lookups return empty values
// for missing keys; the width comparisons then fail.
double Width(const QJsonObject &json, char column) {
    return json["columns"].toObject()[QString(QChar::fromLatin1(column))].toObject()["width"].toDouble();
}
// Excel widths are first rounded to whole pixels at 96 to the inch, then divided by 7: 35 mm is
// 132.28, so 132 pixels and 18.86. The other program's widths are compared in millimetres as they
// are.
double ExpectedWidth(bool excel, double mm) { return excel ? std::round(mm * 96 / 25.4) / 7 : mm; }

// Runs the exporter directly, without a window or a database, on a report of one blank page.
TEST(SummByDaySheetRecorded, AnEmptyReportGivesThePageSetUpOnly) {
    TScopedLocalZone zone{QTimeZone(QByteArrayLiteral("Europe/Moscow"))};
    QTemporaryDir folder;
    TDesktopSandbox desktop{true};
    TComForm form{nullptr, {}, nullptr, nullptr, QString(), {}};
    // One exporter serves both passes, so this also shows that nothing of the first layout stays
    // behind in the second.
    TCommReportByDayExp exporter{&form, folder.filePath(QStringLiteral("r0"))};
    for (int layout : {0, 1}) {
        QList<std::pair<int, QString>> statuses;
        // Set anew in each pass, because the handler refers to a list that lives only for that
        // pass.
        exporter.OnStatus = [&statuses](int code, const QString &text) { statuses.append({code, text}); };
        exporter.Layout = layout;
        TPreparedReport report;
        report.Pages.append(TPreparedPage{});
        // The sandbox keeps the files of both passes, so the count before the run is the index of
        // the file this run opens.
        const qsizetype before = desktop.Opened().size();
        ReportExport::Run(report, exporter, folder.filePath(QStringLiteral("r0.exp")), {});
        // The file may be opened some time after Run returns, hence the wait of up to 20 seconds.
        ASSERT_EVENTUALLY_WITHIN(desktop.Opened().size() > before, 20000);
        const QJsonObject json = ReadSheetBack(desktop.Opened().value(before));
        // Exactly three statuses, in this order: the -1, then -4 with the text 0, then the -3.
        ASSERT_EQ(statuses.size(), 3);
        EXPECT_EQ(statuses[0].first, -1);
        EXPECT_EQ(statuses[1], std::make_pair(-4, QStringLiteral("0")));
        EXPECT_EQ(statuses[2].first, -3);
        // Cells may be present for their formatting, but none may hold a value.
        for (const QJsonValue &cell : json["cells"].toObject())
            EXPECT_FALSE(cell.toObject().contains("value"));
        // The column widths depend on the layout alone and are set even when there are no rows.
        EXPECT_NEAR(Width(json, 'A'), layout == 0 ? 35 : 10, 0.2);
        EXPECT_EQ(json["rows"].toObject().keys(), QStringList{QStringLiteral("2")});
        EXPECT_TRUE(json["page"].toObject()["landscape"].toBool());
    }
}

class SummByDaySheetExport : public TSummFixture {
protected:
    // Asks the base fixture to record sheets, so that the exported files can be picked up from the
    // desktop sandbox.
    SummByDaySheetExport() : TSummFixture(true) {}
    void SetUp() override {
        MakeWindow({{QStringLiteral("By days"), 15}});
        window->Factory.Register(15, Creator<TSummByDayReportFrm>());
        // The truck is the only object of these exports with a driver to name; the other one is
        // the silent object.
        drivers = {{101, TDriverInfo{101, QStringLiteral("Driver of the truck"), {}, {}, {}, {}, {}, {}}}};
        ShowMenu(1100, 760);
    }
    // Hides the fixture's Open, hence the qualified call at the end. Only the template changes
    // between calls; the objects and the three days stay the same.
    void Open(const QString &templateFile) {
        TChoice choice = Objects({TruckIndex, SilentIndex});
        choice.from = March5 - 1;
        choice.to = March5 + 1 + DayEnd;
        choice.templateFile = templateFile;
        choice.useCache = true;
        TSummFixture::Open(choice);
    }
    // Returns its results through references because fatal assertions need a function that returns
    // void. They leave only this function, so the caller has to check for them itself.
    void Export(bool excel, QJsonObject &json, QString &file) {
        // Taken before the export is triggered, so that the entry at this index is the new file
        // and not one from an earlier export.
        const qsizetype before = desktop.Opened().size();
        (excel ? window->ActionExport : window->ActionExportOOffice)->trigger();
        ASSERT_EVENTUALLY_WITHIN(desktop.Opened().size() > before, 20000);
        file = desktop.Opened().value(before);
        EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
        json = ReadSheetBack(file);
    }
};

TEST_F(SummByDaySheetExport, TheBuiltInAndDay2LayoutsInBothPrograms) {
    QStringList files;
    // The report is built once for each template and exported twice from the same window, which
    // gives four files.
    for (const bool day2 : {false, true}) {
        Open(day2 ? ProgramFolder() + QStringLiteral("/templates/SummReportFrm/SummaryByDay2.xml") : QString());
        for (const bool excel : {true, false}) {
            SCOPED_TRACE(std::string(day2 ? "Day2 " : "built-in ") + (excel ? "Excel" : "Calc"));
            QJsonObject json;
            QString file;
            ASSERT_NO_FATAL_FAILURE(Export(excel, json, file));
            files << file;
            const TSheet sheet(json);
            EXPECT_TRUE(json["page"].toObject()["landscape"].toBool());
            EXPECT_EQ(sheet.Text("A2"), QStringLiteral("Fleet summary report"));
            // The last header cell moves with the layout's width: column J in Day2, O in the
            // built-in one.
            EXPECT_EQ(sheet.Type(day2 ? "J2" : "O2"), "date");
            EXPECT_EQ(sheet.Type("D3"), "date");
            EXPECT_EQ(sheet.Text("A8"), QStringLiteral("Division:"));
            EXPECT_EQ(sheet.Text(day2 ? "D8" : "B8"), QStringLiteral("Fixture")) << "a row above its line";
            // The rows below are addressed relative to this heading, so the lines above it can
            // change without upsetting them.
            const int heading = sheet.RowOf(QStringLiteral("Name: ") + Name(TruckIndex), 9);
            ASSERT_GT(heading, 0);
            EXPECT_TRUE(sheet.Merged(day2 ? QStringLiteral("A%1:J%1").arg(heading) : QStringLiteral("A%1:F%1").arg(heading)));
            if (!day2) {
                EXPECT_NEAR(Width(json, 'A'), ExpectedWidth(excel, 35), 0.2);
                EXPECT_NEAR(Width(json, 'P'), ExpectedWidth(excel, 20), 0.2);
                EXPECT_EQ(sheet.Text(QStringLiteral("A%1").arg(heading + 2)), QStringLiteral("Date"));
                // Counted from the heading, 4 March is four rows down and 5 March five.
                const int march5 = heading + 5;
                EXPECT_EQ(sheet.Text(QStringLiteral("A%1").arg(march5)), QStringLiteral("05.03.2024"));
                // The built-in layout writes its dates as text, while Day2 below writes real date
                // cells.
                EXPECT_EQ(sheet.Type(QStringLiteral("A%1").arg(march5)), "text");
                EXPECT_EQ(sheet.Number(QStringLiteral("D%1").arg(march5)), 150) << "fueled";
                // These two must arrive as numbers shown without decimals, not as text that merely
                // looks like a number.
                for (const char *whole : {"E", "F"}) {
                    const QString cell = QString::fromLatin1(whole) + QString::number(march5);
                    EXPECT_EQ(sheet.Type(cell), "number") << whole;
                    EXPECT_EQ(sheet.Cell(cell)["format"].toString(), QStringLiteral("0")) << whole;
                }
                EXPECT_EQ(sheet.Type(QStringLiteral("P%1").arg(march5)), "number") << "mileage";
                EXPECT_GT(sheet.Number(QStringLiteral("P%1").arg(march5)), 5);
            } else {
                EXPECT_NEAR(Width(json, 'J'), ExpectedWidth(excel, 43.8), 0.2);
                const int upper = heading + 1; // the spacer after the heading
                EXPECT_EQ(sheet.Text(QStringLiteral("H%1").arg(upper)), QStringLiteral("Speed"));
                // The upper title spans two columns, with Average and Maximal under it in the row
                // below; titles without such a split stand in the upper row.
                EXPECT_TRUE(sheet.Merged(QStringLiteral("H%1:I%1").arg(upper)));
                EXPECT_EQ(sheet.Text(QStringLiteral("H%1").arg(upper + 1)), QStringLiteral("Average"));
                EXPECT_EQ(sheet.Text(QStringLiteral("I%1").arg(upper + 1)), QStringLiteral("Maximal"));
                EXPECT_EQ(sheet.Text(QStringLiteral("J%1").arg(upper)), QString::fromUtf8("Водители"));
                // Two header rows and then 4 March come first: with the heading in row 10, upper
                // is 11 and 5 March is in row 14.
                const int march5 = upper + 3;
                EXPECT_EQ(sheet.Type(QStringLiteral("B%1").arg(march5)), "date");
                EXPECT_TRUE(sheet.Text(QStringLiteral("B%1").arg(march5)).startsWith(QStringLiteral("2024-03-05")));
                // The leading space comes from the drivers text of the report itself, where each
                // entry starts with one.
                EXPECT_TRUE(sheet.Text(QStringLiteral("J%1").arg(march5)).startsWith(QStringLiteral(" Driver of the truck ")))
                    << sheet.Text(QStringLiteral("J%1").arg(march5)).toStdString();
            }
        }
    }
    // The files are converted together at the end, as a second reading that does not depend on the
    // libraries used above.
    const QStringList csv = ConvertToCsv(files, folder.path());
    ASSERT_EQ(csv.size(), 4);
    for (const QString &text : csv)
        EXPECT_TRUE(text.contains(QStringLiteral("05.03.2024")) || text.contains(QStringLiteral("2024"))) << text.toStdString();
}

} // namespace
