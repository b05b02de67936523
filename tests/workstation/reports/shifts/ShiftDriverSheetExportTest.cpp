// The shift and driver reports' spreadsheets: the shift rows collected over
// recorded views, recorded shift reports written in both programs and read
// back by openpyxl and odfpy, the fixture fleet's shift and driver reports
// exported through the report window; LibreOffice converts every file once,
// at the end.

#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/reports/framework/SheetReader.h"
#include "tests/workstation/reports/shifts/DriverReportFixture.h"
#include "tests/workstation/reports/shifts/ShiftReportFixture.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/DateTimeScan.h"
#include "platform/report/ReportExportFilter.h"
#include "platform/report/ReportPreview.h"
#include "workstation/core/MemoText.h"
#include "workstation/reports/shifts/SmenSummRepExp.h"

#include <QJsonObject>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// The variable exists for the effect of its initialiser, which registers the environment before
// the tests start. GoogleTest takes ownership of the object, so nothing here deletes it.
const auto *const converted = ::testing::AddGlobalTestEnvironment(
    new TConvertedAtEnd([](const QString &file, const QString &csv) {
        EXPECT_TRUE(csv.contains(QStringLiteral("Reporting period:"))) << file.toStdString() << "\n"
                                                                        << csv.toStdString();
    }));

// A local date-time as the files keep it ("2024-03-05T09:00:00").
QString Iso(TDateTime local) { return FormatDateTime(QStringLiteral("yyyy-mm-dd\"T\"hh:nn:ss"), local); }

// The height of a row in millimetres: the .xlsx keeps whole points.
double Millimetres(bool excel, const TSheet &sheet, int row) {
    // A point is 25.4 / 72 mm. A row of 15 mm is 42.5 points and cannot be kept exactly in whole
    // points, which is why the height checks allow 0.4 mm.
    return excel ? sheet.Height(row) * 25.4 / 72 : sheet.Height(row);
}

TReportView Memo(const QString &name, const QString &text) {
    TReportView view;
    view.Name = name;
    // The recorded text ends in a control character that the expected texts do not have, so it
    // must be gone by the time a value reaches a row or a cell.
    view.Memo = QStringList{text + QChar(1)};
    return view;
}

TPreparedReport Recorded(const QList<TReportView> &views) {
    TPreparedReport report;
    report.Pages.append(TPreparedPage{.Views = views});
    return report;
}

// A shift band as the template prints it: the values in slot order (number,
// driver, vehicle, shift, then the ten figures), the views in the
// template's order with RabotaMemo last.
QList<TReportView> Shift(const QStringList &values) {
    // Each pair is a view's name and the slot of its value. RabotaMemo is printed last but belongs
    // to slot 6, so an exporter that filled columns in order of arrival would put it in the wrong
    // place.
    const std::pair<const char *, int> order[] = {
        {"Memo13", 1},  {"UsedFuel", 11}, {"Memo31", 10},          {"ProbegMemo", 8}, {"NMemo", 0},
        {"NameMemo", 2}, {"Memo24", 3},   {"Memo27", 7},           {"DeltaProbegMemo", 9},
        {"OborMemo", 12}, {"DeltaFuelMemo", 13}, {"Memo22", 4},    {"ProstoyMemo", 5}, {"RabotaMemo", 6}};
    QList<TReportView> views;
    for (const auto &[name, slot] : order)
        views << Memo(QLatin1String(name), values.value(slot));
    return views;
}

// A group with its header and its shifts.
QList<TReportView> Group(const QString &name, const QList<QStringList> &shifts) {
    // The leading space is deliberate input: the sheet is expected to show "Group:" without it.
    QList<TReportView> views{Memo("Memo19", " Group:"), Memo("Memo52", name), Memo("Memo36", "№"),
                             Memo("Memo14", "By waybill")};
    for (const QStringList &shift : shifts)
        views << Shift(shift);
    return views;
}

// The figures mix a decimal comma with a decimal point, and slot 11 holds a text that is no
// number. The driver's name carries a caret and a comma, so a separator inside a value would show
// up as shifted columns.
const QStringList FirstShift = {"1",  "A^B, C", "Truck 7", "1",   "8,0",  "1.5", "6.5",
                                "40", "12,5",   "12.5",    "1234567.891", "x", "2.0", "-1.5"};
const QStringList SecondShift = {"", "Belov S. K.", "Truck 7", "2", "4", "0", "4", "10", "9", "1", "5", "4", "0", "1"};

class RecordedShiftSheets : public ::testing::Test {
protected:
    // The zone member is already in place when this body runs, so local midnight of 5 March is
    // taken in Moscow time, which is 21:00 UTC of the day before.
    RecordedShiftSheets() { exporter.PeriodStart = LocalToUTC(EncodeDate(2024, 3, 5)); }
    QList<TSheetRow> Collect(const QList<TReportView> &views) {
        // The exporter's callbacks are driven by hand here, so the rows can be examined without
        // writing a file.
        exporter.OnBeginDoc();
        for (const TReportView &view : views)
            exporter.OnData(0, 0, view);
        return exporter.Rows;
    }
    // The exporter run over a recorded report; the file the desktop opened.
    QString Write(const QList<TReportView> &views, bool keep = true) {
        // The count is taken before the run, so the file found afterwards is this run's own even
        // when the test has already exported another one.
        const qsizetype before = desktop.Opened().size();
        ReportExport::Run(Recorded(views), exporter, folder.filePath(QStringLiteral("r0.exp")), {});
        // The assertion returns from its function without a value, which a function returning
        // QString does not allow, so it is wrapped in a lambda. After a timeout the code goes on,
        // and value(before) then gives an empty name.
        [&] { ASSERT_EVENTUALLY_WITHIN(desktop.Opened().size() > before, 20000); }();
        const QString file = desktop.Opened().value(before);
        if (keep)
            TConvertedAtEnd::Keep(file);
        return file;
    }

    // The members are built in this order and it matters: the exporter takes the address of the
    // form and a path in the folder, so both have to stand above it.
    TScopedLocalZone zone{QTimeZone(QByteArrayLiteral("Europe/Moscow"))};
    QTemporaryDir folder;
    TDesktopSandbox desktop{true};
    TComForm form{nullptr, {}, nullptr, nullptr, QString(), {}};
    TSmensReportExp exporter{&form, folder.filePath(QStringLiteral("r0"))};
};

} // namespace

// RabotaMemo closes a row of all fourteen slots in slot order, whatever
// order the views came in; the next shift's empty number stays empty.
TEST_F(RecordedShiftSheets, TheLastValueViewClosesARowOfEveryValue) {
    QList<TReportView> views{Memo("Memo2", "Shift report"), Memo("Memo7", "05.03.24")};
    views << Group("North", {FirstShift, SecondShift});
    const QList<TSheetRow> rows = Collect(views);
    QStringList kinds;
    for (const TSheetRow &row : rows)
        kinds << row.Kind;
    EXPECT_EQ(kinds, (QStringList{"", "1", "4", "", "", "9", "9", "9", "", "", "3", "2", "2"}));
    EXPECT_EQ(exporter.Title, "Shift report");
    EXPECT_EQ(rows[7].Text(1), "North");
    ASSERT_EQ(rows[11].Fields.size(), TSmensReportExp::SlotCount);
    // Text counts its fields from one, so slot k is read as field k + 1. RabotaMemo's 6.5 is
    // expected in field 7 although it arrived after the other thirteen values.
    for (int k = 0; k < TSmensReportExp::SlotCount; ++k)
        EXPECT_EQ(rows[11].Text(k + 1), FirstShift[k]) << k;
    EXPECT_EQ(rows[12].Text(1), QString()) << "not the first shift's number";
    EXPECT_EQ(rows[12].Text(2), "Belov S. K.");
}

// One group in both programs: the title block, the division a row above its
// entry, the two-row header and the shifts with their numbers.
TEST_F(RecordedShiftSheets, OneGroupInBothPrograms) {
    QList<TReportView> views{Memo("Memo2", "Shift report")};
    views << Group("North", {FirstShift, SecondShift});
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        // The same exporter serves both rounds, and the form it points to decides which program
        // the next run writes for.
        form.ExportToExcel = excel;
        const QJsonObject json = ReadSheetBack(Write(views));
        const TSheet sheet(json);
        EXPECT_EQ(sheet.Text("A1"), QString());
        EXPECT_EQ(sheet.Text("A2"), "Shift report");
        EXPECT_TRUE(sheet.Merged("A2:D2"));
        EXPECT_TRUE(sheet.Merged("M2:N2"));
        EXPECT_EQ(sheet.Type("M2"), "date");
        EXPECT_EQ(sheet.Text("M2").left(10), Iso(Now()).left(10));
        EXPECT_EQ(sheet.Text("A3"), "Reporting period:");
        EXPECT_TRUE(sheet.Merged("C3:N3"));
        EXPECT_EQ(sheet.Type("C3"), "date");
        EXPECT_TRUE(sheet.Text("C3").startsWith("2024-03-05")) << sheet.Text("C3").toStdString();

        EXPECT_EQ(sheet.Text("A7"), "Group:");
        EXPECT_TRUE(sheet.Merged("A7:B7"));
        EXPECT_EQ(sheet.Text("C7"), "North");
        EXPECT_TRUE(sheet.Merged("C7:N7"));
        EXPECT_EQ(sheet.Text("A8"), QString());

        EXPECT_NEAR(Millimetres(excel, sheet, 10), 15, 0.4);
        EXPECT_NEAR(Millimetres(excel, sheet, 11), 10, 0.4);
        // These columns have a single heading, so their cells span both header rows. The other
        // seven share the three wide headings checked next and have their own captions in row 11.
        for (const char column : {'A', 'B', 'C', 'D', 'J', 'M', 'N'})
            EXPECT_TRUE(sheet.Merged(QStringLiteral("%1%2:%1%3").arg(QChar::fromLatin1(column)).arg(10).arg(11)))
                << column;
        for (const char *range : {"E10:G10", "H10:I10", "K10:L10"})
            EXPECT_TRUE(sheet.Merged(QLatin1String(range))) << range;
        const std::pair<const char *, const char *> header[] = {
            {"A10", "№"},           {"B10", "Driver"},      {"C10", "Vehicle"}, {"D10", "Shift"},
            {"E10", "Time, hours"}, {"E11", "By waybill"},     {"F11", "Idle"},            {"G11", "Working"},
            {"H10", "Mileage, km"}, {"H11", "By waybill"},     {"I11", "Recorded"},          {"J10", "Deviation"},
            {"K10", "Fuel, l"}, {"K11", "By waybill"},    {"L11", "Recorded"},
            {"M10", "Equipment operation"},                 {"N10", "Deviation"}};
        for (const auto &[cell, text] : header)
            EXPECT_EQ(sheet.Text(QLatin1String(cell)), QString::fromUtf8(text)) << cell;

        // The first four columns stay text even when they look like numbers, as the shift number
        // "1" does.
        for (const char column : {'A', 'B', 'C', 'D'})
            EXPECT_EQ(sheet.Type(At(column, 12)), "text") << column;
        EXPECT_EQ(sheet.Text("A12"), "1");
        EXPECT_EQ(sheet.Text("B12"), "A^B, C") << "a caret and a comma shift nothing";
        EXPECT_EQ(sheet.Text("D12"), "1");
        // Slot k lands in the column k letters after A, so slot 4 is E. "8,0" and "12,5" are read
        // with a comma and "12.5" with a point, and the "x" of slot 11 becomes 0 in column L
        // instead of staying text.
        const std::pair<char, double> figures[] = {{'E', 8}, {'F', 1.5}, {'G', 6.5}, {'H', 40}, {'I', 12.5},
                                                   {'J', 12.5}, {'K', 1234567.891}, {'L', 0}, {'M', 2},
                                                   {'N', -1.5}};
        for (const auto &[column, value] : figures) {
            EXPECT_EQ(sheet.Type(At(column, 12)), "number") << column;
            // The cell keeps the full value 1234567.891; the format checked below only limits what
            // is displayed.
            EXPECT_DOUBLE_EQ(sheet.Number(At(column, 12)), value) << column;
        }
        EXPECT_EQ(sheet.Cell("E12")["format"].toString(), "0.0");
        EXPECT_EQ(sheet.Text("A13"), QString());
        EXPECT_EQ(sheet.Text("B13"), "Belov S. K.");
        EXPECT_EQ(sheet.Number("H13"), 10);
        EXPECT_EQ(sheet.Text("A14"), QString());

        const QJsonObject page = json["page"].toObject();
        EXPECT_TRUE(page["landscape"].toBool());
        // Widths are set for sixteen columns, A to P, two more than the table uses. Excel counts a
        // width in characters of seven pixels at 96 dots an inch: 45 mm is 170 pixels, or about
        // 24.3, while Calc gives the millimetres back.
        for (int c = 0; c < 16; ++c) {
            const double mm = c == 0 ? 5 : c < 3 ? 45 : c == 3 ? 8 : 15;
            const double width = json["columns"][QString(QChar(u'A' + c))]["width"].toDouble();
            EXPECT_NEAR(width, excel ? std::round(mm * 96 / 25.4) / 7 : mm, 0.2) << c;
        }
    }
}

// A second group gives an empty row, its division, two empty rows and its
// full header below the first group's shifts.
TEST_F(RecordedShiftSheets, TwoGroupsGiveTwoDivisionsAndTwoHeaders) {
    QList<TReportView> views{Memo("Memo2", "Shift report")};
    views << Group("North", {FirstShift, SecondShift}) << Group("South", {SecondShift});
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        form.ExportToExcel = excel;
        const TSheet sheet(ReadSheetBack(Write(views)));
        // The first group's shifts end in row 13, so 14 is the empty row, 15 the division, 16 and
        // 17 are empty and the header takes 18 and 19. The distance from division to header is
        // three rows, as from 7 to 10 in the first group.
        EXPECT_EQ(sheet.Text("A14"), QString());
        EXPECT_EQ(sheet.Text("A15"), "Group:");
        EXPECT_EQ(sheet.Text("C15"), "South");
        EXPECT_EQ(sheet.Text("A16"), QString());
        EXPECT_EQ(sheet.Text("A18"), "№");
        EXPECT_TRUE(sheet.Merged("A18:A19"));
        EXPECT_TRUE(sheet.Merged("E18:G18"));
        EXPECT_EQ(sheet.Text("L19"), "Recorded");
        EXPECT_NEAR(Millimetres(excel, sheet, 18), 15, 0.4);
        EXPECT_EQ(sheet.Text("B20"), "Belov S. K.");
    }
}

// No pages: the page set-up and the widths only, and the three statuses.
TEST_F(RecordedShiftSheets, AnEmptyReportGivesThePageAndTheWidthsOnly) {
    QList<std::pair<int, QString>> statuses;
    exporter.OnStatus = [&statuses](int code, const QString &text) { statuses.append({code, text}); };
    // The file is not kept for the conversion at the end, because that step looks for the
    // "Reporting period:" line and a report without pages has none.
    const QJsonObject json = ReadSheetBack(Write({}, false));
    ASSERT_EQ(statuses.size(), 3);
    EXPECT_EQ(statuses[0].first, -1);
    EXPECT_EQ(statuses[1], std::make_pair(-4, QStringLiteral("0")));
    EXPECT_EQ(statuses[2].first, -3);
    EXPECT_TRUE(json["cells"].toObject().isEmpty());
    EXPECT_TRUE(json["page"].toObject()["landscape"].toBool());
    // Calc keeps the widths in millimetres.
    EXPECT_NEAR(json["columns"].toObject()["A"].toObject()["width"].toDouble(), 5, 0.1);
    EXPECT_NEAR(json["columns"].toObject()["P"].toObject()["width"].toDouble(), 15, 0.1);
}

namespace {

// The form's preview swapped for the test's own while it lives, to see
// whether the export shows the report.
class TWatchedPreview {
public:
    // The report holds a bare pointer to its preview, so it is pointed at this object's member for
    // the time being. The watcher has to go before the report does, since its destructor writes
    // the old pointer back.
    explicit TWatchedPreview(TReport &report) : report_(report), previous_(report.Preview) { report.Preview = &Preview; }
    ~TWatchedPreview() { report_.Preview = previous_; }
    // A copy would write the old pointer back a second time and leave the report watched by only
    // one of the two, so copying is ruled out.
    TWatchedPreview(const TWatchedPreview &) = delete;
    TWatchedPreview &operator=(const TWatchedPreview &) = delete;

    TReportPreview Preview;

private:
    TReport &report_;
    TReportPreview *previous_;
};

// The text the report printed in the named view first.
QString Printed(const TReport &report, const QString &name) {
    // Pages and views are searched in printing order and the first match wins. A name that was not
    // printed gives an empty string, the same as an empty view.
    for (const TPreparedPage &page : report.Prepared().Pages)
        for (const TReportView &view : page.Views)
            if (view.Name == name)
                return FrViewMemoText(view.Memo);
    return QString();
}

class ShiftSheetExport : public ShiftTest::TShiftReportFixture {
protected:
    ShiftSheetExport() : TShiftReportFixture(true) {}
    // Through the window's action; the file, kept for the conversion at the end.
    QString Exported(bool excel) {
        const QString file = ExportThroughWindow(excel);
        TConvertedAtEnd::Keep(file);
        return file;
    }
};

} // namespace

// The truck's three shifts with their waybill and registered figures, as
// the report printed them; the report is shown before it is exported.
TEST_F(ShiftSheetExport, TheTrucksShiftsInBothPrograms) {
    Open({ShiftTest::TruckIndex});
    const std::vector<ShiftTest::TRow> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    // The watcher is put in after Open, so the pages it counts come from the export and not from
    // the first showing of the report.
    const TWatchedPreview watched(Form().Report);
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        const TSheet sheet(ReadSheetBack(Exported(excel)));
        EXPECT_EQ(sheet.Text("A2"), Printed(Form().Report, QStringLiteral("Memo2")));
        EXPECT_EQ(sheet.Text("C7"), QStringLiteral("Fixture"));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The shifts start in row 12, below the two header rows, so the three of them fill
            // rows 12 to 14 and row 15 must be empty.
            const int r = 12 + int(i);
            SCOPED_TRACE(r);
            EXPECT_EQ(sheet.Text(At('A', r)), rows[i].value("NMemo"));
            EXPECT_EQ(sheet.Text(At('B', r)), rows[i].value("Memo13"));
            EXPECT_EQ(sheet.Text(At('C', r)), rows[i].value("NameMemo"));
            EXPECT_EQ(sheet.Text(At('D', r)), rows[i].value("Memo24"));
            const std::pair<char, const char *> figures[] = {
                {'E', "Memo22"}, {'F', "ProstoyMemo"}, {'G', "RabotaMemo"}, {'H', "Memo27"}, {'I', "ProbegMemo"},
                {'J', "DeltaProbegMemo"}, {'K', "Memo31"}, {'L', "UsedFuel"}, {'M', "OborMemo"},
                {'N', "DeltaFuelMemo"}};
            // The numbers are compared with the figures the report printed, so the sheet has to
            // carry the printed values and not more precise ones behind them.
            for (const auto &[column, memo] : figures)
                EXPECT_NEAR(sheet.Number(At(column, r)), Number(rows[i], memo), 1e-9) << memo;
        }
        EXPECT_EQ(sheet.Number("H12"), 40) << "the morning's waybill";
        EXPECT_EQ(sheet.Text("A15"), QString());
    }
    EXPECT_GT(watched.Preview.PageCount(), 0) << "shown before the export";
}

TEST_F(ShiftSheetExport, AFolderThatTakesNoFileGivesTheMessageAndHidesThePanel) {
    Open({ShiftTest::CarIndex});
    ExpectExportWriteFailureShown();
}

namespace {

class DriverSheetExport : public DriverTest::TDriverReportFixture {
protected:
    DriverSheetExport() : TDriverReportFixture(true) {}
    QString Exported(bool excel) {
        const QString file = ExportThroughWindow(excel);
        TConvertedAtEnd::Keep(file);
        return file;
    }
    // The road safety block of rows 1 to 5 with the day's period.
    static void ExpectHeading(const TSheet &sheet, bool excel) {
        // The same block is expected with and without drivers, so both driver tests share this
        // check.
        EXPECT_EQ(sheet.Text("A1"), QString());
        EXPECT_FALSE(sheet.Text("A2").isEmpty());
        EXPECT_TRUE(sheet.Merged("A2:C2"));
        EXPECT_TRUE(sheet.Merged("I2:J2"));
        EXPECT_EQ(sheet.Type("I2"), "date");
        EXPECT_EQ(sheet.Text("A3"), "Reporting period:");
        EXPECT_EQ(sheet.Text("C3"), "from 05.03.24 00:00:00 to 05.03.24 23:59:59");
        EXPECT_EQ(sheet.Text("F3"), "Maximum allowable speed, km/h:");
        EXPECT_EQ(sheet.Type("I3"), "number");
        EXPECT_EQ(sheet.Number("I3"), 60);
        EXPECT_EQ(sheet.Text("A4"), "Maximum allowable acceleration, g:");
        for (const char *cell : {"C4", "I4"}) {
            EXPECT_EQ(sheet.Type(QLatin1String(cell)), "number") << cell;
            EXPECT_DOUBLE_EQ(sheet.Number(QLatin1String(cell)), 0.1) << cell;
        }
        EXPECT_EQ(sheet.Text("A5"), QString());
        // The height of row 9 is fixed whatever stands in it: the check also runs for the report
        // without drivers, where the row is empty. In whole points 8 mm becomes 23 points, or 8.1
        // mm, hence the wider tolerance for Excel.
        EXPECT_NEAR(Millimetres(excel, sheet, 9), 8, excel ? 0.4 : 0.1);
    }
};

} // namespace

// Each driver line, its header and its assignments below the block: the
// times as local date-time values, the duration and the place as printed.
// The report is exported as it was prepared, without showing it again.
TEST_F(DriverSheetExport, TheDriversAndTheirAssignmentsInBothPrograms) {
    Open({DriverTest::TruckIndex, DriverTest::CarIndex, DriverTest::StationaryIndex});
    const std::vector<DriverTest::TRow> lines = Lines();
    ASSERT_GE(lines.size(), 4u);
    const TWatchedPreview watched(Form().Report);
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        const TSheet sheet(ReadSheetBack(Exported(excel)));
        ExpectHeading(sheet, excel);
        EXPECT_EQ(sheet.Text("A2"), Printed(Form().Report, QStringLiteral("Memo22")));
        // The position is carried along as the lines are read, because a driver takes two rows and
        // an assignment one. A driver with two assignments from row 6 fills rows 6 to 9, and the
        // next driver starts in row 10.
        int r = 6;
        for (const DriverTest::TRow &line : lines) {
            SCOPED_TRACE(r);
            if (line.contains("driver")) {
                EXPECT_EQ(sheet.Text(At('A', r)), line.value("driver"));
                EXPECT_TRUE(sheet.Merged(QStringLiteral("A%1:J%1").arg(r)));
                EXPECT_EQ(sheet.Text(At('A', r + 1)), "Object");
                EXPECT_TRUE(sheet.Merged(QStringLiteral("A%1:B%1").arg(r + 1)));
                EXPECT_EQ(sheet.Text(At('C', r + 1)), "Start of assignment");
                EXPECT_EQ(sheet.Text(At('D', r + 1)), "End of assignment");
                EXPECT_EQ(sheet.Text(At('E', r + 1)), "Duration");
                EXPECT_EQ(sheet.Text(At('F', r + 1)), "Place of the driver's assignment");
                r += 2;
                continue;
            }
            EXPECT_EQ(sheet.Text(At('A', r)), line.value("Memo1"));
            for (const auto &[column, memo] : {std::pair{'C', "Memo8"}, {'D', "Memo9"}}) {
                // The printed text is parsed back into a date-time and written in the file's own
                // form, so the check does not depend on how the report prints dates. Cutting to 19
                // characters leaves whole seconds.
                TDateTime printed = 0;
                ASSERT_TRUE(TryStrToDateTime(line.value(QLatin1String(memo)), &printed)) << memo;
                EXPECT_EQ(sheet.Type(At(column, r)), "date") << memo;
                EXPECT_EQ(sheet.Text(At(column, r)).left(19), Iso(printed)) << memo;
            }
            EXPECT_EQ(sheet.Text(At('E', r)), line.value("Memo10"));
            EXPECT_EQ(sheet.Text(At('F', r)), line.value("Memo7"));
            EXPECT_TRUE(sheet.Merged(QStringLiteral("F%1:J%1").arg(r)));
            ++r;
        }
        // After the last line r stands on the first row below the table, so a leftover row would
        // be found here.
        EXPECT_EQ(sheet.Text(At('A', r)), QString()) << "nothing below the last assignment";
    }
    // This is the opposite of the shift report, whose export fills the watched preview first.
    EXPECT_EQ(watched.Preview.PageCount(), 0) << "the prepared report is exported without showing it again";
}

TEST_F(DriverSheetExport, AReportWithoutDriversGivesTheBlockOnly) {
    Open({});
    ASSERT_TRUE(Lines().empty());
    const TSheet sheet(ReadSheetBack(Exported(false)));
    ExpectHeading(sheet, false);
    // The rows from 6 on are where the first driver, its header and its assignments would stand.
    for (int r = 6; r < 12; ++r)
        EXPECT_EQ(sheet.Text(At('A', r)), QString()) << r;
}
