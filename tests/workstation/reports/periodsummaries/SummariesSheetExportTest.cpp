// The yearly and variant summaries' spreadsheets: the rows collected over
// recorded views, recorded reports written in both programs and read back by
// openpyxl and odfpy, and the fixture fleet's reports exported through the
// report window; LibreOffice converts every file once, at the end.

#include "tests/support/FileText.h"
#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/reports/framework/SheetReader.h"
#include "tests/workstation/reports/periodsummaries/SummYearFixture.h"

#include "platform/i18n/Translation.h"
#include "platform/report/ReportExportFilter.h"
#include "workstation/reports/periodsummaries/SummRepDorv.h"
#include "workstation/reports/periodsummaries/SummRepDorvExp.h"
#include "workstation/reports/periodsummaries/SummYearRepExp.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace SummYearTest;

// The trailing QChar(1) goes after each text, and the rows are expected back without it: Memo40
// with "1.1" is read as exactly "1.1". A null text leaves Memo empty, as for LastElem, while "" is
// not null and still gives one line holding the mark alone.
TReportView Memo(const QString &name, const QString &text = QString()) {
    TReportView view;
    view.Name = name;
    if (!text.isNull())
        view.Memo = QStringList{text + QChar(1)};
    return view;
}

// The variable is there for its initialiser: it registers the environment during static
// initialisation, before main runs the tests. GoogleTest takes ownership of the environment and
// tears it down after the last test, so nothing here deletes it.
const auto *const convertAll = ::testing::AddGlobalTestEnvironment(
    new TConvertedAtEnd([](const QString &copy, const QString &csv) {
        // One check serves the converted files of all the reports, so it accepts either language:
        // "Cargo haulage report" and "Yearly fleet report" pass by the word in any case, the
        // Russian yearly page by its whole title.
        EXPECT_TRUE(csv.contains(QStringLiteral("report"), Qt::CaseInsensitive) ||
                    csv.contains(QStringLiteral("Годовой отчет по парку")))
            << copy.toStdString() << "\n" << csv.toStdString();
    }));

// The height of a row in millimetres: the .xlsx keeps whole points.
double Millimetres(bool excel, const TSheet &sheet, int row) {
    // A point is 25.4 / 72, about 0.353 mm. A 15 mm row is 42.52 points; kept as 43 it reads back
    // as 15.17 mm, and 10 mm kept as 28 points reads as 9.88 mm. The 0.4 mm tolerance of the
    // callers covers that rounding.
    return excel ? sheet.Height(row) * 25.4 / 72 : sheet.Height(row);
}

// A recorded report: one page of the views in order.
TPreparedReport Recorded(const QList<TReportView> &views) {
    // An empty list of views still makes a page, so the empty report has one page with nothing on
    // it rather than no pages.
    TPreparedReport report;
    report.Pages.append(TPreparedPage{.Views = views});
    return report;
}

// The exporter run over a recorded report into a new file; the file.
// An empty sheet is not kept for LibreOffice.
QString Write(TDesktopSandbox &desktop, const TPreparedReport &report, TReportExportFilter &exporter,
              const QString &target, bool keep = true) {
    // The count is taken before the run because it is also the index of the file this run will
    // add: with two files opened earlier, the new one is number 2.
    const qsizetype before = desktop.Opened().size();
    ReportExport::Run(report, exporter, target, {});
    // ASSERT macros return from a void function, and this one returns a string, so the wait sits
    // in a lambda of its own. After a timeout the lambda alone is left; value() below then yields
    // an empty name instead of reading past the list.
    [&] { ASSERT_EVENTUALLY_WITHIN(desktop.Opened().size() > before, 20000); }();
    const QString file = desktop.Opened().value(before);
    if (keep)
        TConvertedAtEnd::Keep(file);
    return file;
}

// Holds one yearly and one variant exporter, each tied to a bare form, so that rows can be checked
// without a window or a database. Tests either feed views straight to an exporter and look at its
// rows, or run it over a recorded report and read the written file back.
class RecordedSheets : public ::testing::Test {
protected:
    RecordedSheets() {
        // Excel is the starting choice; tests that cover Calc too flip the flag on the form before
        // each write, not on the exporter.
        for (TComForm *form : {&yearForm, &dorvForm})
            form->ExportToExcel = true;
        // Periods are given in UTC while the sheets show local time. In the Moscow zone the start,
        // 1 January 2024 00:00, is 31 December 2023 21:00 UTC; without the conversion the cells
        // would be three hours off. The end is the first moment of the next year, which is why a
        // sheet shows 2025-01-01.
        year.PeriodStart = LocalToUTC(EncodeDate(2024, 1, 1));
        year.PeriodEnd = LocalToUTC(EncodeDate(2025, 1, 1));
        dorv.PeriodStart = LocalToUTC(EncodeDate(2024, 3, 1));
        dorv.PeriodEnd = LocalToUTC(EncodeDate(2024, 3, 1) + EncodeTime(23, 59, 59, 0));
    }
    // Feeds the views with no page events and does not end the document. OnBeginDoc must come
    // first: it drops the rows and the title of the previous collection. The exporter has to be a
    // TReportSheetExporter, since the cast is unchecked. The rows are returned by value, so they
    // stay valid through a later call.
    QList<TSheetRow> Collect(TReportExportFilter &exporter, const QList<TReportView> &views) {
        exporter.OnBeginDoc();
        for (const TReportView &view : views)
            exporter.OnData(0, 0, view);
        return static_cast<TReportSheetExporter &>(exporter).Rows;
    }
    // A month band of the built-in template.
    static QList<TReportView> Month(const QString &name, const QString &mileage, const QString &per100,
                                    const QString &perHour, const QString &spent) {
        // The order of the views matters as much as their names. For March the collected row has
        // Memo40 "1.1" in field 1, then Memo3 the month, Memo4 "16", Memo9 "24,3" and Memo10
        // "12.5\14" in fields 2 to 5.
        return {Memo("Memo3", name), Memo("Memo4", mileage), Memo("Memo9", per100), Memo("Memo40", perHour),
                Memo("Memo10", spent)};
    }
    // Part of the built-in template's bands for one group with one object.
    static QList<TReportView> GroupWithObject(const QString &group, const QString &object) {
        // These first five views become five rows: two of kind "9" for the group, two of kind "<"
        // for the object and one of kind "3" for the header. With twelve months of kind "2" a
        // block is 17 rows.
        QList<TReportView> views{Memo("Memo19", "Division:"), Memo("Memo52", group), Memo("Memo20", object),
                                 Memo("Memo5", "Период"), Memo("Memo14", "Общий расход топлива, л")};
        const char *const names[] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                     "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
        // The first four values are the cases of interest: a true zero, a "< 5" that a sheet
        // writes as "-", a plain number and a dash. The rest just fill the year.
        const QStringList mileage = {"0", "< 5", "16", "-", "4", "5", "6", "7", "8", "9", "10", "11"};
        // March (m = 2) has a decimal comma in "24,3" and a pair of figures in "12.5\14", which is
        // no single number; April (m = 3) has the plain "6.2". The other months have "-" for fuel,
        // so both the numeric and the text branches of a column are met.
        for (int m = 0; m < 12; ++m)
            views << Month(QString::fromUtf8(names[m]), mileage[m], m == 2 ? "24,3" : "-", m == 2 ? "1.1" : "0.0",
                           m == 2 ? "12.5\\14" : m == 3 ? "6.2" : "-");
        return views;
    }

    // Declared first so that the zone is in force before the other members are built and while the
    // constructor converts the periods, and is restored after they are gone.
    TScopedLocalZone zone{QTimeZone(QByteArrayLiteral("Europe/Moscow"))};
    QTemporaryDir folder;
    TDesktopSandbox desktop{true};
    // The forms stand before the exporters that are given their addresses, so they are built
    // earlier and destroyed later.
    TComForm yearForm{nullptr, {}, nullptr, nullptr, QString(), {}};
    TComForm dorvForm{nullptr, {}, nullptr, nullptr, QString(), {}};
    TCommYearReportExp year{&yearForm, folder.filePath(QStringLiteral("r0"))};
    TCommReportExpDorv dorv{&dorvForm, folder.filePath(QStringLiteral("r1"))};
};

} // namespace

// The per-hour consumption goes in field 1 when Memo40 comes before Memo10;
// a template without Memo2 has no title, not even the last export's; group
// and object rows carry their names alone.
TEST_F(RecordedSheets, YearlyRowsOverRecordedViews) {
    QList<TReportView> views{Memo("Memo2", "Годовой отчет по парку")};
    views << GroupWithObject("North", "Truck");
    const QList<TSheetRow> rows = Collect(year, views);
    EXPECT_EQ(year.Title, QStringLiteral("Годовой отчет по парку"));
    // Four rows for the title and period, five for group, object and header, and twelve months
    // make 21. The assertion also guards the fixed indexes below.
    ASSERT_GE(rows.size(), 21);
    const QStringList kinds = [&] {
        QStringList k;
        for (const TSheetRow &row : rows)
            k << row.Kind;
        return k;
    }();
    EXPECT_EQ(kinds.mid(0, 9), (QStringList{"", "1", "4", "8", "9", "9", "<", "<", "3"}));
    // Months start at index 9, after the four title rows and the five of the block's head, so
    // January is 9, February 10 and March 11.
    const TSheetRow &march = rows[11];
    ASSERT_EQ(march.Kind, "2");
    EXPECT_EQ(march.Text(1), "1.1") << "per engine hour";
    EXPECT_EQ(march.Text(2), QString::fromUtf8("март"));
    EXPECT_EQ(march.Text(3), "16");
    EXPECT_EQ(march.Text(4), "24,3");
    EXPECT_EQ(march.Text(5), "12.5\\14");
    // Group and object each take two rows, the label's and then the name's, hence the odd indexes
    // 5 and 7.
    EXPECT_EQ(rows[5].Text(1), "North");
    EXPECT_EQ(rows[7].Text(1), "Truck");

    // The same exporter is used again on purpose: a title left from the run above would show here.
    // With no title rows the group's pair comes first, at indexes 0 and 1.
    const QList<TSheetRow> untitled = Collect(year, GroupWithObject("", ""));
    EXPECT_TRUE(year.Title.isEmpty()) << "no earlier title";
    EXPECT_EQ(untitled[0].Kind, "9");
    EXPECT_TRUE(untitled[1].Text(1).isEmpty());
}

// A page that breaks after January starts with the object's header again:
// the sheet keeps the one header and all twelve months. A header at a page's
// top after an object's line is that object's own.
TEST_F(RecordedSheets, YearlyHeaderRepeatedAtAPageTopAddsNoRow) {
    const QList<TReportView> views = GroupWithObject("North", "Truck");
    // The first Memo10 holding "-" is January's, the last view of its band, so the next index
    // begins February: five head views and five of January make it 10. The assertion below catches
    // a change in the band's layout.
    const qsizetype february = views.indexOf(Memo("Memo10", "-")) + 1;
    ASSERT_EQ(views[february].Name, "Memo3");
    // The page events are sent by hand, because Collect sends none and the repeated header is
    // recognised by where it stands on a page.
    year.OnBeginDoc();
    year.OnBeginPage();
    for (const TReportView &view : views.mid(0, february))
        year.OnData(0, 0, view);
    year.OnEndPage();
    year.OnBeginPage();
    // The repeated header: Memo5 and Memo14 come at the page's top with no object line since the
    // last month, so they must not add a second row of kind "3".
    for (const TReportView &view : {Memo("Memo5", "Период"), Memo("Memo14", "Общий расход топлива, л")})
        year.OnData(0, 0, view);
    for (const TReportView &view : views.mid(february))
        year.OnData(0, 0, view);
    // The opposite case. The car's group and object lines close the page and its header opens the
    // next one, so a rule that dropped whatever header tops a page would lose it.
    const QList<TReportView> car = GroupWithObject("South", "Car");
    for (const TReportView &view : car.mid(0, 3))
        year.OnData(0, 0, view);
    year.OnEndPage();
    year.OnBeginPage();
    for (const TReportView &view : car.mid(3))
        year.OnData(0, 0, view);
    QStringList kinds;
    for (const TSheetRow &row : QList<TSheetRow>(year.Rows))
        kinds << row.Kind;
    // One header for the truck and one for the car. A count of 3 would mean the repeat was kept, 1
    // that the car's own was dropped.
    EXPECT_EQ(kinds.count("3"), 2) << kinds.join(' ').toStdString();
    EXPECT_EQ(kinds.count("2"), 24);
    EXPECT_EQ(kinds.mid(0, 5), (QStringList{"9", "9", "<", "<", "3"}));
}

// The two groups of one object each, written in both programs: title,
// period, labels one row up, the two-row headers and the month rows.
TEST_F(RecordedSheets, YearlyTwoGroupsInBothPrograms) {
    QList<TReportView> views{Memo("Memo2", "Годовой отчет по парку"), Memo("Memo7", "now")};
    views << GroupWithObject("North", "Truck") << GroupWithObject("South", "Car") << Memo("Memo38", "1");
    // One exporter writes both files, so the second pass also shows that nothing of the first is
    // carried over: the row numbers below are the same for both.
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        yearForm.ExportToExcel = excel;
        const TSheet sheet(ReadSheetBack(Write(desktop, Recorded(views), year, folder.filePath("r0.exp"))));
        EXPECT_EQ(sheet.Text("A2"), QStringLiteral("Годовой отчет по парку"));
        EXPECT_TRUE(sheet.Merged("A2:D2"));
        EXPECT_EQ(sheet.Type("E2"), "date");
        EXPECT_EQ(sheet.Text("A3"), QStringLiteral("Period start:"));
        EXPECT_EQ(sheet.Type("D3"), "date");
        EXPECT_TRUE(sheet.Text("D4").startsWith("2025-01-01")) << sheet.Text("D4").toStdString();
        // A block takes 17 sheet rows: group in 5, object in 7, header in 8 and 9, months from 10
        // to 21. The second block therefore starts at 22, with its object in 24 and its months
        // from 27 to 38.
        for (const auto &[group, object] : {std::pair{5, 7}, {22, 24}}) {
            EXPECT_EQ(sheet.Text(At('A', group)), QStringLiteral("Division:"));
            EXPECT_TRUE(sheet.Merged(QStringLiteral("B%1:E%1").arg(group)));
            EXPECT_EQ(sheet.Text(At('A', object)), QStringLiteral("Object:"));
            EXPECT_FALSE(sheet.Merged(QStringLiteral("B%1:E%1").arg(object)));
            // The header is two rows high, and each of its five columns is merged down over both.
            const int upper = object + 1;
            EXPECT_NEAR(Millimetres(excel, sheet, upper), 15, 0.4);
            EXPECT_NEAR(Millimetres(excel, sheet, upper + 1), 10, 0.4);
            for (const char column : {'A', 'B', 'C', 'D', 'E'})
                EXPECT_TRUE(sheet.Merged(QStringLiteral("%1%2:%1%3").arg(QChar::fromLatin1(column)).arg(upper).arg(upper + 1)))
                    << column;
            // The recorded views carry the heads of Memo5 and Memo14 alone, so this column's head
            // does not come from them.
            EXPECT_EQ(sheet.Text(At('D', upper)), QStringLiteral("Расход на м\\ч")) << "the page's own head";
        }
        EXPECT_EQ(sheet.Text("B5"), "North");
        EXPECT_EQ(sheet.Text("B24"), "Car");
        for (const int first : {10, 27}) {
            EXPECT_EQ(sheet.Text(At('A', first)), QString::fromUtf8("январь"));
            EXPECT_EQ(sheet.Text(At('A', first + 11)), QString::fromUtf8("декабрь"));
            EXPECT_EQ(sheet.Type(At('B', first)), "number");
            EXPECT_EQ(sheet.Cell(At('B', first))["format"].toString(), "0");
            EXPECT_EQ(sheet.Text(At('B', first + 1)), "-") << "< 5";
            EXPECT_EQ(sheet.Text(At('B', first + 3)), "-");
            // "24,3" is read with its decimal comma and stored in full; the format "0" shortens
            // what is displayed, not the value.
            EXPECT_DOUBLE_EQ(sheet.Number(At('C', first + 2)), 24.3);
            EXPECT_EQ(sheet.Cell(At('C', first + 2))["format"].toString(), "0");
            EXPECT_DOUBLE_EQ(sheet.Number(At('D', first + 2)), 1.1);
            EXPECT_EQ(sheet.Text(At('E', first + 2)), "12.5\\14") << "kept as text";
            EXPECT_EQ(sheet.Type(At('E', first + 3)), "number");
            EXPECT_EQ(sheet.Cell(At('E', first + 3))["format"].toString(), "0.0");
            EXPECT_EQ(sheet.Text(At('E', first)), "-");
        }
        // The last December is in row 38, so an empty A39 shows that the closing Memo38 view added
        // no row.
        EXPECT_TRUE(sheet.Text("A39").isEmpty());
    }
}

// The variant sheet: mode headings, a second header after one empty row,
// numbers, texts and the empty driver and remark columns.
TEST_F(RecordedSheets, VariantHeadersAndVehicleRows) {
    // The thirteen texts match columns A to M in order: the start odometer is text 2 and lands in
    // C, the fuel used is text 6 and lands in G. A vehicle without a start reading gets no end
    // reading either.
    const auto vehicle = [](const QString &name, const QString &start, const QString &used) {
        QList<TReportView> views;
        const QStringList texts = {name, "Ivanov", start, start.isEmpty() ? "" : "12440", "160,7", "150", used,
                                   "244.6", "31.0", "-", "2.5", "16", "note"};
        const char *const names[] = {"MemoName",    "MemoVoditel", "MemoStartOdo", "MemoEndOdo", "MemoStartFuel",
                                     "MemoFuelAdd", "MemoRashod",  "MemoFuelEnd",  "MemoNorm",   "MemoRash",
                                     "MemoEconom",  "MemoRun",     "MemoPrimechanie"};
        for (int i = 0; i < 13; ++i)
            views << Memo(names[i], texts[i]);
        views << Memo("LastElem");
        return views;
    };
    QList<TReportView> views{Memo("Memo2", "Cargo haulage report"), Memo("Memo19", " Group:"),
                             Memo("Memo52", "North"), Memo("Memo43", "Remark")};
    // North has two vehicles and South one: header in rows 8 and 9, Truck in 10, Car in 11, an
    // empty row 12, the second header in 13 and 14, Bus in 15.
    views << vehicle("Truck", "12340", "12.5\\10.0") << vehicle("Car", "", "6.2") << Memo("Memo52", "South")
          << Memo("Memo43", "Remark") << vehicle("Bus", "", "-");
    for (const TVariantMode mode : {TVariantMode::Haulage, TVariantMode::Technology}) {
        dorv.ReportMode = mode;
        for (const bool excel : {true, false}) {
            SCOPED_TRACE(std::string(mode == TVariantMode::Technology ? "technology " : "haulage ") +
                         (excel ? "Excel" : "Calc"));
            dorvForm.ExportToExcel = excel;
            const TSheet sheet(ReadSheetBack(Write(desktop, Recorded(views), dorv, folder.filePath("r1.exp"))));
            EXPECT_TRUE(sheet.Merged("A2:D2"));
            EXPECT_EQ(sheet.Type("L2"), "date");
            EXPECT_TRUE(sheet.Merged("D3:M3"));
            for (const char *period : {"D3", "D4"}) {
                EXPECT_EQ(sheet.Type(period), "date") << period;
                EXPECT_EQ(sheet.Cell(period)["format"].toString(), QStringLiteral("dd.mm.yy hh:mm:ss"))
                    << period << ": the value's own format comes last, with two-digit years";
            }
            const bool technology = mode == TVariantMode::Technology;
            for (const int upper : {8, 13}) {
                EXPECT_EQ(sheet.Text(At('A', upper)), QStringLiteral("Vehicle")) << upper;
                EXPECT_TRUE(sheet.Merged(QStringLiteral("C%1:D%1").arg(upper)));
                EXPECT_EQ(sheet.Text(At('C', upper + 1)), QStringLiteral("at departure"));
                EXPECT_TRUE(sheet.Merged(QStringLiteral("I%1:J%1").arg(upper)));
                EXPECT_EQ(sheet.Text(At('I', upper)),
                          technology ? QStringLiteral("Fuel used per engine hour") : QStringLiteral("Fuel cons. per 100 km"));
                EXPECT_EQ(sheet.Text(At('J', upper + 1)), QStringLiteral("actual"));
                EXPECT_EQ(sheet.Text(At('L', upper)),
                          technology ? QStringLiteral("Machine hours") : QStringLiteral("Mileage, km"));
                EXPECT_TRUE(sheet.Merged(QStringLiteral("M%1:M%2").arg(upper).arg(upper + 1)));
                EXPECT_EQ(sheet.Text(At('G', upper)), QStringLiteral("Fuel consumption, l"));
                EXPECT_NEAR(Millimetres(excel, sheet, upper), 15, 0.4);
            }
            EXPECT_TRUE(sheet.Text("A12").isEmpty()) << "one empty row before the second header";
            EXPECT_EQ(sheet.Text("A10"), "Truck");
            EXPECT_EQ(sheet.Text("B10"), "") << "the driver stays empty";
            EXPECT_EQ(sheet.Text("M10"), "");
            // The odometer stays text although it is all digits, unlike the fuel in E10, where
            // "160,7" becomes the number 160.7.
            EXPECT_EQ(sheet.Type("C10"), "text");
            EXPECT_EQ(sheet.Text("C10"), "12340");
            EXPECT_EQ(sheet.Text("C11"), "");
            EXPECT_EQ(sheet.Number("E10"), 160.7);
            EXPECT_EQ(sheet.Cell("E10")["format"].toString(), "0.0");
            EXPECT_EQ(sheet.Text("G10"), "12.5\\10.0") << "kept as text";
            // The type is chosen cell by cell: in the same column G the pair "12.5\10.0" is text
            // and "6.2" a number.
            EXPECT_EQ(sheet.Number("G11"), 6.2);
            EXPECT_EQ(sheet.Text("J10"), "-");
            EXPECT_EQ(sheet.Text("G15"), "-");
            EXPECT_EQ(sheet.Text("A15"), "Bus");
        }
    }
}

// An empty report: the page, the widths and row 2, and the statuses.
TEST_F(RecordedSheets, AnEmptyVariantReport) {
    QList<std::pair<int, QString>> statuses;
    dorv.OnStatus = [&statuses](int code, const QString &text) { statuses.append({code, text}); };
    // The file is not kept for conversion, since no view gives it the title that the check at the
    // end looks for.
    const QJsonObject json = ReadSheetBack(Write(desktop, Recorded({}), dorv, folder.filePath("r1.exp"), false));
    ASSERT_EQ(statuses.size(), 3);
    EXPECT_EQ(statuses[0].first, -1);
    EXPECT_EQ(statuses[1], std::make_pair(-4, QStringLiteral("0")));
    EXPECT_EQ(statuses[2].first, -3);
    EXPECT_TRUE(json["page"].toObject()["landscape"].toBool());
    EXPECT_EQ(json["rows"].toObject().keys(), QStringList{QStringLiteral("2")});
    // 20 mm at 96 dots per inch is 75.6, rounded to 76 pixels; divided by 7 that is about 10.86,
    // and 0.2 is allowed either way.
    EXPECT_NEAR(json["columns"].toObject()["P"].toObject()["width"].toDouble(), std::round(20 * 96 / 25.4) / 7, 0.2);
}

// The fixture fleet's year exported in both programs through the window.
class YearlySheetExport : public TSummYearFixture {
protected:
    YearlySheetExport() : TSummYearFixture(true) {}
};

TEST_F(YearlySheetExport, TheTrucksYearInBothPrograms) {
    ShowMenu(1100, 760);
    // The year is built once and exported twice, so both files are compared with the same computed
    // rows in truck.
    OpenYear({TruckIndex});
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        // Opened() keeps growing through both passes, so the count before the export is the index
        // of this pass's file.
        const qsizetype before = desktop.Opened().size();
        (excel ? window->ActionExport : window->ActionExportOOffice)->trigger();
        ASSERT_EVENTUALLY_WITHIN(desktop.Opened().size() > before, 20000);
        EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
        const QString file = desktop.Opened().value(before);
        TConvertedAtEnd::Keep(file);
        const TSheet sheet(ReadSheetBack(file));
        EXPECT_EQ(sheet.Text("B5"), QStringLiteral("Fixture"));
        EXPECT_EQ(sheet.Text("B7"), Name(TruckIndex));
        EXPECT_EQ(sheet.Text("A12"), QString::fromUtf8("март"));
        // The map counts months from 0, so truck[2] is March, which is row 12 when January is in
        // row 10. The mileage is written in whole kilometres, hence the rounding; fuel has one
        // decimal, so it may differ by half of that, 0.05.
        EXPECT_EQ(sheet.Number("B12"), std::round(truck[2].RUN));
        EXPECT_NEAR(sheet.Number("E12"), truck[2].USED, 0.05);
        // January, February, April and December: months before the fixture's day and after the
        // clock alike have a numeric zero for mileage and a dash for fuel.
        for (const int other : {10, 11, 13, 21}) {
            EXPECT_EQ(sheet.Number(At('B', other)), 0) << other;
            EXPECT_EQ(sheet.Text(At('E', other)), "-") << other;
        }
    }
}

// Built after a switch to English, both sheets read as the page: the object's
// label, the page's heads and the months, all in English.
TEST_F(YearlySheetExport, BuiltAfterASwitchToEnglishTheSheetsReadAsThePage) {
    // The guard puts English back even when an assertion leaves the test early, so later tests do
    // not inherit another language.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    ShowMenu(1100, 760);
    OpenYear({TruckIndex});
    // The layout text has runs of spaces and line breaks; simplified() turns each run into one
    // space before the words are looked for.
    const QString page = PrintedYear(QStringLiteral("english.pdf")).simplified();
    // The order is that of columns A to E, since the loop over the sheet's row 8 derives the
    // column letter from the index.
    const QStringList heads = {QStringLiteral("Period"), QStringLiteral("Mileage"),
                               QStringLiteral("Consumption per 100 km"), QStringLiteral("Consumption per engine hour"),
                               QStringLiteral("Total fuel used, l")};
    // A head may wrap on the page: its words are there.
    for (const QString &head : heads)
        for (const QString &word : head.split(u' '))
            EXPECT_TRUE(page.contains(word)) << word.toStdString();
    const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        const qsizetype before = desktop.Opened().size();
        (excel ? window->ActionExport : window->ActionExportOOffice)->trigger();
        ASSERT_EVENTUALLY_WITHIN(desktop.Opened().size() > before, 20000);
        const QString file = desktop.Opened().value(before);
        TConvertedAtEnd::Keep(file);
        const TSheet sheet(ReadSheetBack(file));
        EXPECT_EQ(sheet.Text("A7"), QStringLiteral("Object:"));
        EXPECT_EQ(sheet.Text("B7"), Name(TruckIndex));
        for (int c = 0; c < heads.size(); ++c)
            EXPECT_EQ(sheet.Text(At(char('A' + c), 8)), heads[c]);
        EXPECT_EQ(sheet.Text("A12"), QStringLiteral("March"));
        // The object's name is data and is not translated, so it is taken out before the search.
        // The separator keeps the texts of neighbouring cells from joining into an accidental
        // match of that name.
        EXPECT_FALSE(sheet.Texts().join(u'|').remove(Name(TruckIndex)).contains(cyrillic))
            << sheet.Texts().join(u'|').toStdString();
    }
}

// The fixture fleet's 5 March from two entries of kind 12: two files beside
// their own entries' names, the first unchanged by the second export.
class VariantSheetExport : public TSummFixture {
protected:
    VariantSheetExport() : TSummFixture(true) {}
    void SetUp() override {
        MakeWindow({{QStringLiteral("Cargo"), 12}, {QStringLiteral("Cargo 2"), 12}});
        // The factory goes by kind, and both entries have kind 12, so one registration serves
        // both.
        window->Factory.Register(12, Creator<TSummReportFrmDorv>({}, 0));
        ShowMenu(1100, 760);
    }
};

TEST_F(VariantSheetExport, TwoEntriesTwoFiles) {
    QStringList files;
    for (const int entry : {0, 1}) {
        TChoice choice = Objects({TruckIndex, SilentIndex});
        choice.entry = entry;
        choice.useCache = true;
        Open(choice);
        const qsizetype before = desktop.Opened().size();
        window->ActionExport->trigger();
        ASSERT_EVENTUALLY_WITHIN(desktop.Opened().size() > before, 20000);
        files << desktop.Opened().value(before);
        // Base names are compared without extension or folder: the entry's temporary name decides
        // what the spreadsheet is called, which is what keeps two entries of one kind apart.
        EXPECT_EQ(QFileInfo(files.last()).completeBaseName(), QFileInfo(window->GetTempFileName(entry)).completeBaseName());
        if (entry == 0) {
            const TSheet sheet(ReadSheetBack(files.last()));
            // Rows are found by the object's name, so the test does not depend on the order of the
            // vehicles.
            const int truck = sheet.RowOf(Name(TruckIndex));
            ASSERT_GT(truck, 0);
            EXPECT_EQ(sheet.Number(At('F', truck)), 150) << "fueled";
            EXPECT_EQ(sheet.Text(At('C', truck)), "") << "5 March is not a month's first day";
            const int silent = sheet.RowOf(Name(SilentIndex));
            EXPECT_EQ(sheet.Text(At('E', silent)), "-");
        }
    }
    for (const QString &file : files)
        TConvertedAtEnd::Keep(file);
    ASSERT_NE(files[0], files[1]);
    const QByteArray first = FileText(files[0]);
    // Without this check two empty reads would compare equal below and prove nothing.
    EXPECT_FALSE(first.isEmpty());
    window->ActionExport->trigger(); // the second entry's again
    EXPECT_EQ(FileText(files[0]), first);
}
