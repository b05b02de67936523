/*
 * Turns the views of the printed shift report into spreadsheet rows. ChooseViews ties view names
 * to handlers that collect texts and queue rows under a key, and the Writers table set in the
 * constructor sends each key to the method that formats and writes that row. A shift's values
 * arrive one view at a time in shared cells, and one particular view closes the row, so the export
 * depends on the template's print order.
 */
#include "workstation/reports/shifts/SmenSummRepExp.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/OpenOffice.h"

namespace {

// A key marks a row when it is queued and picks its writer later, so it has to differ from the
// other keys in Writers.
const QString ShiftRow = QStringLiteral("2");
const QString HeaderRow = QStringLiteral("3");

// The shift band's value views and their slots, in the report's column order.
const std::pair<const char *, int> ValueViews[] = {
    {"NMemo", 0},        {"Memo13", 1},           {"NameMemo", 2}, {"Memo24", 3},   {"Memo22", 4},
    {"ProstoyMemo", 5},  {"RabotaMemo", 6},       {"Memo27", 7},   {"ProbegMemo", 8}, {"DeltaProbegMemo", 9},
    {"Memo31", 10},      {"UsedFuel", 11},        {"OborMemo", 12}, {"DeltaFuelMemo", 13},
};

} // namespace

TSmensReportExp::TSmensReportExp(TComForm *form, const QString &baseName)
    : TSummarySheetExporter(form, baseName, SlotCount) {
    ClearCellsAfterRow = true;
    // The group caption is trimmed because its source text starts with a space. The group line
    // spans B to N.
    Writers = {
        {TitleRow, [this](const TSheetRow &row, int r) { WriteTitleRow(row, r); }},
        {PeriodStartRow, [this](const TSheetRow &row, int r) { WritePeriodRow(row, r); }},
        // The page's own word for the group.
        {GroupRow, [this](const TSheetRow &row, int r) { WriteGroup(row, r, 'B', 'N', tr(" Group:").trimmed()); }},
        {HeaderRow, [this](const TSheetRow &row, int r) { WriteHeader(row, r); }},
        {ShiftRow, [this](const TSheetRow &row, int r) { WriteShift(row, r); }},
    };
}

// Clears the cells first, so that values left from an unfinished row do not enter the first shift
// of this export.
TReportSheetExporter::TViewMap TSmensReportExp::ChooseViews() {
    ClearCells();
    TViewMap views;
    views.insert(QStringLiteral("Memo2"), [this](const TReportView &view) {
        const QString format = QStringLiteral("dd.mm.yy hh:nn:ss");
        AddSpacer(QString(), 3);
        AddRow(TitleRow, {{MemoText(view)}, {}, {FormatDateTime(format, Now())}});
        AddRow(PeriodStartRow,
               {{tr("Reporting period:")}, {FormatDateTime(format, UTCToLocal(PeriodStart))}, {}, {}});
        AddBlankRow();
        Title = MemoText(view);
        AddSpacer(QString(), 5);
    });
    // This view only signals that the column header is due; the texts are given here and not taken
    // from the view. The list has 13 entries for 14 columns, so from the fuel group on an entry's
    // number is not its column's number.
    views.insert(QStringLiteral("Memo14"), [this](const TReportView &) {
        AddSpacer(QString(), 5);
        AddSpacer(QString(), 5);
        AddRow(HeaderRow, {{tr("№")}, {tr("Driver")}, {tr("Vehicle")}, {tr("Shift")}, {tr("By waybill")},
                           {tr("Idle")}, {tr("Working")}, {tr("By waybill")}, {tr("Recorded")}, {tr("Deviation")},
                           {tr("Recorded")}, {tr("Equipment operation")}, {tr("Deviation")}});
    });
    views.insert(QStringLiteral("Memo52"), [this](const TReportView &view) { AddGroupLines(MemoLine(view, 0)); });
    for (const auto &[name, slot] : ValueViews)
        views.insert(QLatin1String(name), [this, slot = slot](const TReportView &view) {
            // Slots follow the column order while views arrive in print order, which is why
            // RabotaMemo closes the row although it fills slot 6. If the template printed another
            // value view after it, that value would miss its own row.
            SetCell(slot, MemoLine(view, 0));
            // The row's last view: every slot of the shift is in.
            if (view.Name == QLatin1String("RabotaMemo"))
                AddCellsRow(ShiftRow, SlotCount);
        });
    return views;
}

// The first four columns take their widths from the table and the remaining ones share a single
// width. The loop runs to 16, two columns past N.
void TSmensReportExp::PageSetup() {
    Office->SetPageMargins(2000, 500, 500, 500);
    Office->SetPageOrientation(2);
    const int widths[] = {500, 4500, 4500, 800};
    for (int column = 1; column <= 16; ++column)
        Office->SetColumnWidth(column, column <= 4 ? widths[column - 1] : 1500);
}

// Only the title text comes from the row. The time is written as a date value taken anew from
// Now(), so the cell holds a date and not text.
void TSmensReportExp::WriteTitleRow(const TSheetRow &row, int r) {
    Format(Range('A', 'D', r), Silver, Fonts.ReportTitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    Format(Range('M', 'N', r), Silver, Fonts.TitleLabel, Centre, true);
    Office->SetCellDate(Cell('M', r), Now());
}

// The label comes from the row, the day from PeriodStart, converted from UTC so that the sheet
// shows the local date.
void TSmensReportExp::WritePeriodRow(const TSheetRow &row, int r) {
    Format(Range('A', 'B', r), White, Fonts.TitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    Format(Range('C', 'N', r), White, Fonts.TitleLabel, Left, true);
    Office->SetCellDateTimeLong(Cell('C', r), 51);
    Office->SetCellDate(Cell('C', r), UTCToLocal(PeriodStart));
}

// The header takes two sheet rows: r and the one above it, which must hold nothing else.
// ChooseViews queues spacers just before the header row.
void TSmensReportExp::WriteHeader(const TSheetRow &row, int r) {
    const int t = r - 1;
    SetRowHeight(t, 1500);
    SetRowHeight(r, 1000);
    for (int k = 1; k <= 4; ++k)
        WriteSingleHeading(char('A' + k - 1), t, r, row.Text(k));
    WriteHeaderGroup('E', t, r, tr("Time, hours"), {tr("By waybill"), tr("Idle"), tr("Working")});
    WriteHeaderGroup('H', t, r, tr("Mileage, km"), {tr("By waybill"), tr("Recorded")});
    WriteSingleHeading('J', t, r, tr("Deviation"));
    WriteHeaderGroup('K', t, r, tr("Fuel, l"), {tr("By waybill"), tr("Recorded")});
    // Entry 12 goes to column M, the 13th, and entry 13 to N, because the queued list is one entry
    // short of the columns.
    WriteSingleHeading('M', t, r, row.Text(12));
    WriteSingleHeading('N', t, r, row.Text(13));
}

// The whole row is centred first and B to C are then set to the left; in the opposite order the
// centring would win.
void TSmensReportExp::WriteShift(const TSheetRow &row, int r) {
    Format(Range('A', 'N', r), White, Fonts.TextLabel, Centre, false);
    Format(Range('B', 'C', r), White, Fonts.TextLabel, Left, false);
    // Text(k) counts from one, so slot 0 is k = 1 and column A. These four stay text up to the
    // shift in D.
    for (int k = 1; k <= 4; ++k)
        Office->SetCellString(Cell(char('A' + k - 1), r), row.Text(k));
    // Slots 5 to 14 land in E to N as numbers that the sheet can calculate with. They are parsed
    // from the printed texts, so they carry the report's rounding to one decimal.
    for (int k = 5; k <= SlotCount; ++k)
        Office->SetCellNumber(Cell(char('A' + k - 1), r), Office->StrToFloatSafe(row.Text(k)));
}
