// The fuel sheet over a hand-made prepared report of two flow-meter objects,
// its file read back by openpyxl.

#include "tests/support/Eventually.h"
#include "tests/workstation/reports/framework/DesktopSandbox.h"
#include "tests/workstation/reports/framework/SheetReader.h"

#include "platform/report/ReportExportFilter.h"
#include "workstation/reports/fuel/FullChDshRepExp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The view's name tells the exporter which part of the report it is, so the names used below
// matter as much as the texts.
TReportView Memo(const QString &name, const QString &text, const QString &tag = QString()) {
    TReportView view;
    view.Name = name;
    view.Memo = QStringList{text};
    view.Tag = tag;
    return view;
}

// The single row plays the period's summary, as it is the last one. Totals are computed after the
// result is complete because they are a snapshot of it. Engine time is in days: 0.25 is 6 hours.
TFuelObjectResult MeterObject(double run, double counter, double engineDays) {
    TFuelObjectResult object;
    object.Result.HasFlowMeter = true;
    object.Result.CounterTotal = counter;
    TFuelEventRow summary;
    summary.Run = run;
    summary.MotorTime = engineDays;
    object.Result.Rows = {summary};
    object.Totals = TFuelTotals::Of(object.Result);
    return object;
}

// Each flow-meter block shows its own object's totals, whatever object was
// computed last; a value that is no number stays text.
TEST(FuelSheetRows, EachFlowMeterBlockShowsItsOwnObjectsTotals) {
    // Declared first and so destroyed last: the folder outlives the form and the exporter that use
    // it.
    QTemporaryDir folder;
    TDesktopSandbox desktop(true);
    TComForm form(nullptr, {}, nullptr, nullptr, QString(), {});
    form.ExportToExcel = true;
    TChDschFReportExp exporter(&form, folder.filePath(QStringLiteral("r4")));
    const std::vector<TFuelObjectResult> objects{MeterObject(120, 48, 0.25), MeterObject(5, 7.5, 0.125)};
    // The exporter gets a pointer to the list, so objects must live until the export is done.
    exporter.Values = {EncodeDate(2024, 3, 5), EncodeDate(2024, 3, 6), &objects};
    TPreparedReport report;
    // Views are listed in print order: caption, summary line, then the block. The tags "0" and "1"
    // match the positions of the two objects in the list.
    report.Pages.append(TPreparedPage{.Views = {Memo("Memo64", " Object One"), Memo("Memo34", "12,3\\45,6"), Memo("Memo50", "x", "0"),
                             Memo("Memo64", " Object Two"), Memo("Memo54", "-"), Memo("Memo50", "x", "1")}});
    ReportExport::Run(report, exporter, folder.filePath(QStringLiteral("r4.exp")), {});
    // The sandbox records the files handed to the desktop. The wait comes first because the file
    // may be opened only after Run has returned.
    ASSERT_EVENTUALLY_WITHIN(!desktop.Opened().isEmpty(), 20000);
    const TSheet sheet(ReadSheetBack(desktop.Opened().value(0)));

    const int first = sheet.RowOf("Total:");
    ASSERT_GT(first, 0);
    // The search starts one row lower, or it would find the first block again.
    const int second = sheet.RowOf("Total:", first + 1);
    ASSERT_GT(second, first);
    // The first object used 48 l over 120 km and 6 hours: 48 / 120 * 100 = 40 and 48 / 6 = 8. The
    // second used 7.5 l in 3 hours, 2.5 an hour, but its 5 km are too short for a figure per 100
    // km.
    const struct {
        int row;
        const char *label;
        const char *value; // as read back; "-" stays text
    } lines[] = {
        {first + 1, "Fuel used, l:", "48"},
        {first + 2, "Fuel used per 100 km, l:", "40"},
        {first + 3, "Fuel used per engine hour, l:", "8"},
        {second + 1, "Fuel used, l:", "7.5"},
        {second + 2, "Fuel used per 100 km, l:", "-"},
        {second + 3, "Fuel used per engine hour, l:", "2.5"},
    };
    for (const auto &line : lines) {
        SCOPED_TRACE(line.row);
        EXPECT_EQ(sheet.Text(At('A', line.row)), line.label);
        EXPECT_EQ(sheet.Text(At('D', line.row)), line.value);
        EXPECT_EQ(sheet.Type(At('D', line.row)), QString(line.value) == "-" ? "text" : "number");
    }
    // The same label occurs in the printed summary line and in the blocks; the first hit must lie
    // above the first "Total:" to be the printed one.
    const int spent = sheet.RowOf("Fuel used, l:");
    ASSERT_LT(spent, first);
    // Two figures joined by a backslash are no number, so the text stays as printed, decimal
    // commas included.
    EXPECT_EQ(sheet.Text(At('D', spent)), "12,3\\45,6");
    EXPECT_EQ(sheet.Type(At('D', spent)), "text");
    // The first block has this label in row first + 2. Starting at first + 3 skips it, so the next
    // hit is the line printed for the second object.
    const int dash = sheet.RowOf("Fuel used per 100 km, l:", first + 3);
    ASSERT_LT(dash, second) << "the second object's printed summary line";
    EXPECT_EQ(sheet.Text(At('D', dash)), "-");
    EXPECT_EQ(sheet.Type(At('D', dash)), "text");
}

} // namespace
