/*
 * Turns the printed geofence visit report into a spreadsheet in two stages. First, handlers keyed
 * by the names of the report's views put texts into numbered cells, and the handler of a row's
 * last view adds the collected cells as a row of some kind. Then the writer registered for that
 * kind formats the sheet row and fills columns A to F. Both stages depend on ReportType, which
 * selects the set of views, the column widths and the way times are written. The handlers rely on
 * the views arriving in printing order, since a row takes whatever its cells hold at that moment.
 */
#include "workstation/reports/geofencevisits/CPointsExport.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/reports/framework/OpenOffice.h"
#include "workstation/reports/geofencevisits/GeofenceVisits.h"

namespace {

// The cells a row collects: name, address (or the second name), time or
// count, second time, duration, run; the address place's and the first
// place's coordinates.
enum TCell {
    // Cells count from 0 and fields from 1, so up to the run a cell's field is its number plus
    // one. After that the two part: the numbers 6 and 7 have no name here, and AddressLonCell 8
    // ends up as AddressLonField 7.
    NameCell = 0,
    AddressCell,
    TimeCell,
    SecondTimeCell,
    DurationCell,
    RunCell,
    AddressLonCell = 8,
    AddressLatCell,
    FirstLonCell,
    FirstLatCell
};
// The fields of a result row, counted from 1 as TSheetRow counts them.
enum TField {
    // These numbers must follow the order in which the Memo21 handler lists the cells for a
    // ResultRow; a field put in between there shifts all that come after it.
    NameField = 1,
    AddressField,
    TimeField,
    SecondTimeField,
    DurationField,
    RunField,
    AddressLonField,
    AddressLatField,
    FirstLonField,
    FirstLatField
};
constexpr int LongDateTimeFormat = 51;
constexpr int HeadingRowHeight = 1700; // the first group's heading, row 7

} // namespace

TCPointsExportFilter::TCPointsExportFilter(TComForm *form, const QString &baseName)
    : TReportSheetExporter(form, baseName, CellCount) {
    ClearCellsAfterRow = true;
    // One writer for each row kind; group and object headings share WriteHeading. A new kind
    // passed to AddRow needs its entry here too.
    Writers = {
        {HeadRow, [this](const TSheetRow &row, int r) { WriteHead(row, r); }},
        {PeriodRow, [this](const TSheetRow &row, int r) { WritePeriod(row, r); }},
        {GroupRow, [this](const TSheetRow &row, int r) { WriteHeading(row, r); }},
        {ObjectRow, [this](const TSheetRow &row, int r) { WriteHeading(row, r); }},
        {CaptionRow, [this](const TSheetRow &row, int r) { WriteCaptions(row, r); }},
        {ResultRow, [this](const TSheetRow &row, int r) { WriteResult(row, r); }},
        {TotalsRow, [this](const TSheetRow &row, int r) { WriteTotals(row, r); }},
    };
}

// Layout 5 alone (vrByObject, value 4) collects totals; the other four share one set of views, and
// their differences are settled when the rows are written.
TReportSheetExporter::TViewMap TCPointsExportFilter::ChooseViews() {
    return ReportType == vrByObject ? ByObjectViews() : VisitViews();
}

void TCPointsExportFilter::PageSetup() {
    Office->SetPageMargins(2000, 500, 500, 500);
    // The counts layout has no second time, so column D shrinks to width 0 and the duration in E
    // gets 3200 instead of 2800.
    const bool counts = ReportType == vrVisitCounts;
    const int widths[] = {4000, 4000, 2800, counts ? 0 : 2800, counts ? 3200 : 2800, 1700};
    for (int column = 0; column < 6; ++column)
        Office->SetColumnWidth(column + 1, widths[column]);
    // Row 7 follows from the rows collected first: a blank row, the title in 2, the period in 3
    // and 4, a blank row 5, then the group's own blank row 6 and its heading. Adding or dropping a
    // row in AddPeriodViews moves the heading away from this height.
    SetRowHeight(7, HeadingRowHeight);
}

// ---- collecting -------------------------------------------------------------

TReportSheetExporter::TViewAction TCPointsExportFilter::CellAction(int index) {
    // Only stores the view's text with its display format, which WriteDateTime later receives as
    // part of the field. No row is added here; that waits for the handler of the row's last view.
    return [this, index](const TReportView &view) { SetCell(index, {MemoText(view), view.DisplayFormat}); };
}

TReportSheetExporter::TViewAction TCPointsExportFilter::PlaceAction(int textCell, int lonCell, int latCell) {
    return [this, textCell, lonCell, latCell](const TReportView &view) {
        SetCell(textCell, {MemoText(view)});
        // Both coordinates are emptied before the tag is read, so a place without coordinates
        // cannot keep those of a place collected earlier.
        SetCell(lonCell, {});
        SetCell(latCell, {});
        if (const std::optional<TCoordinateTexts> place = CoordinateTexts(view.Tag)) {
            SetCell(lonCell, {place->Lon});
            SetCell(latCell, {place->Lat});
        }
    };
}

// The title, the period under it and the group and object headings, alike in
// every layout.
void TCPointsExportFilter::AddPeriodViews(TViewMap &views) {
    // The title is printed before the period is known, so it waits in Title until the Memo12
    // handler adds the head rows.
    views.insert(QStringLiteral("Memo2"), [this](const TReportView &view) { Title = MemoLines(view); });
    // The period start borrows the address cell until Memo12 arrives, so Memo16 has to come before
    // it.
    views.insert(QStringLiteral("Memo16"), CellAction(AddressCell));
    views.insert(QStringLiteral("Memo12"), [this](const TReportView &view) {
        // Copied before any row is added, so the period start does not depend on what adding rows
        // does to the cells.
        const TSheetField from = Cells[AddressCell];
        AddBlankRow();
        AddRow(HeadRow, {{Title}});
        AddRow(PeriodRow, {{tr("Period start:")}, from});
        AddRow(PeriodRow, {{tr("Period end:")}, {MemoText(view)}});
        AddBlankRow();
    });
    // Together with the blank row that ends the period block, the first group heading gets two
    // blank rows above it; later ones get this one.
    views.insert(QStringLiteral("Memo65"), [this](const TReportView &view) {
        AddBlankRow();
        AddRow(GroupRow, {{MemoLines(view)}});
    });
}

TReportSheetExporter::TViewMap TCPointsExportFilter::VisitViews() {
    // The captions end with Memo8 and the results with Memo21, both being the run in the last
    // column. The name comes from Memo9 as plain text or from Memo14_1 with the first place's
    // coordinates; both fill the same cell.
    TViewMap views{
        {QStringLiteral("Memo1"), CellAction(NameCell)},
        {QStringLiteral("Memo3"), CellAction(AddressCell)},
        {QStringLiteral("Memo4"), CellAction(TimeCell)},
        {QStringLiteral("Memo5"), CellAction(SecondTimeCell)},
        {QStringLiteral("Memo6"), CellAction(DurationCell)},
        {QStringLiteral("Memo8"),
         [this](const TReportView &view) {
             SetCell(RunCell, {MemoText(view)});
             AddCellsRow(CaptionRow, 6);
         }},
        {QStringLiteral("Memo9"), CellAction(NameCell)},
        {QStringLiteral("Memo14_1"), PlaceAction(NameCell, FirstLonCell, FirstLatCell)},
        {QStringLiteral("Memo14"), PlaceAction(AddressCell, AddressLonCell, AddressLatCell)},
        {QStringLiteral("Memo13"), CellAction(TimeCell)},
        {QStringLiteral("Memo1_4"), CellAction(SecondTimeCell)},
        {QStringLiteral("Memo18"), CellAction(DurationCell)},
        {QStringLiteral("Memo21"),
         [this](const TReportView &view) {
             SetCell(RunCell, {MemoText(view)});
             // Takes cells 0 to 5 as fields 1 to 6; the coordinates from cells 8 to 11 then follow
             // as fields 7 to 10, longitude before latitude, the address place before the first
             // place.
             QList<TSheetField> fields = Cells.mid(0, RunCell + 1);
             fields << Cells[AddressLonCell] << Cells[AddressLatCell] << Cells[FirstLonCell] << Cells[FirstLatCell];
             AddRow(ResultRow, fields);
         }},
        {QStringLiteral("Memo64"),
         [this](const TReportView &view) {
             // The object heading stands between two blank rows, while a group heading has a blank
             // row only above it.
             AddBlankRow();
             AddRow(ObjectRow, {{MemoLines(view)}});
             AddBlankRow();
         }},
    };
    AddPeriodViews(views);
    return views;
}

// Each geofence's captions of the object totals, a row of totals per object
// and the report's totals; the visit rows stay on the page.
TReportSheetExporter::TViewMap TCPointsExportFilter::ByObjectViews() {
    // The object's totals and the report's totals fill the same cells under different view names,
    // so one writer serves both. The report's row puts MemoTotal where an object row has its name.
    TViewMap views{
        {QStringLiteral("Caption5"), CellAction(TimeCell)},
        {QStringLiteral("Caption6"), CellAction(SecondTimeCell)},
        {QStringLiteral("Caption7"), CellAction(DurationCell)},
        {QStringLiteral("Caption8"),
         [this](const TReportView &view) {
             SetCell(RunCell, {MemoText(view)});
             AddCellsRow(CaptionRow, 6);
         }},
        {QStringLiteral("Memo9"), CellAction(NameCell)},
        {QStringLiteral("MemoGN"), CellAction(AddressCell)},
        {QStringLiteral("ObjectMoving"), CellAction(TimeCell)},
        {QStringLiteral("ObjectParking"), CellAction(SecondTimeCell)},
        {QStringLiteral("ObjectVisitTime"), CellAction(DurationCell)},
        {QStringLiteral("MemoTotal"), CellAction(NameCell)},
        {QStringLiteral("TotalMoveTime"), CellAction(TimeCell)},
        {QStringLiteral("TotalParkTime"), CellAction(SecondTimeCell)},
        {QStringLiteral("TotalVisitTime"), CellAction(DurationCell)},
    };
    // Both views print the run that closes a totals row, so they share one handler; the times and
    // the name must have been collected by then.
    for (const char *run : {"ObjectRun", "TotalMileage"})
        views.insert(QLatin1String(run), [this](const TReportView &view) {
            SetCell(RunCell, {MemoText(view)});
            AddCellsRow(TotalsRow, 6);
        });
    AddPeriodViews(views);
    return views;
}

// ---- writing ----------------------------------------------------------------

// E2 takes the moment the sheet is written.
void TCPointsExportFilter::WriteHead(const TSheetRow &row, int r) {
    Format(Range('A', 'D', r), Silver, Fonts.ReportTitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    // The row is fixed at 2, like the cell E2 below, because the title is collected right after a
    // single blank row. Another row above the title would need both changed.
    Format(Range('E', 'F', 2), Silver, Fonts.TitleLabel, Right, true);
    Office->SetCellDateTime(QStringLiteral("E2"), Now());
}

void TCPointsExportFilter::WritePeriod(const TSheetRow &row, int r) {
    Format(Range('A', 'B', r), White, Fonts.TitleLabel, Right, true);
    Format(Range('C', 'F', r), White, Fonts.TitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    // SetCellDateTimeLong is given the cell and a format but no value, so the text goes into the
    // cell before it.
    Office->SetCellString(Cell('C', r), u' ' + row.Text(2));
    Office->SetCellDateTimeLong(Cell('C', r), LongDateTimeFormat);
}

void TCPointsExportFilter::WriteHeading(const TSheetRow &row, int r) {
    Format(Range('A', 'F', r), Silver, Fonts.ReportTitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
}

void TCPointsExportFilter::WriteCaptions(const TSheetRow &row, int r) {
    Format(Range('A', 'F', r), Silver, Fonts.ReportTitleLabel, Centre, false);
    // Column and field run side by side: c = 0 puts field 1 into A, c = 5 puts field 6 into F.
    for (int c = 0; c < 6; ++c)
        WriteText(Cell(char('A' + c), r), row.Text(c + 1));
}

// Two kinds of field are not times and go in as plain text: a lone "-", and in the counts layout
// the number of visits, which a date conversion would turn into a date.
void TCPointsExportFilter::WriteTime(const QString &cell, const TSheetField &field) {
    if (field.Text == QLatin1String("-") || ReportType == vrVisitCounts)
        Office->SetCellString(cell, field.Text);
    else
        WriteDateTime(cell, field);
}

// The passages link the first geofence's name to its place; every layout
// links the address (or second name) to its place when the row has a name.
void TCPointsExportFilter::WriteResult(const TSheetRow &row, int r) {
    Format(Range('A', 'F', r), White, Fonts.TextLabel, Centre, false);
    if (ReportType == vrPassages)
        Office->AddHyperlink(Cell('A', r), MapLink(row.Text(FirstLonField), row.Text(FirstLatField)), MapLinkTip(),
                             row.Text(NameField));
    else
        WriteText(Cell('A', r), row.Text(NameField));
    if (!row.Text(NameField).isEmpty())
        Office->AddHyperlink(Cell('B', r), MapLink(row.Text(AddressLatField), row.Text(AddressLonField)),
                             MapLinkTip(), row.Text(AddressField));
    WriteTime(Cell('C', r), row.Field(TimeField));
    // In the counts layout column D has width 0 and gets no value.
    if (ReportType != vrVisitCounts)
        WriteTime(Cell('D', r), row.Field(SecondTimeField));
    // The duration stays text, while the run goes through WriteNumber as a number.
    Office->SetCellString(Cell('E', r), row.Text(DurationField));
    WriteNumber(Cell('F', r), row.Text(RunField));
}

void TCPointsExportFilter::WriteTotals(const TSheetRow &row, int r) {
    Format(Range('A', 'F', r), White, Fonts.TextLabel, Centre, false);
    // Columns A to E are copied as text, the moving and standing times included: they are lengths
    // of time, not moments, so they bypass WriteTime. Only the run in F is written as a number.
    for (int c = 0; c < 5; ++c)
        Office->SetCellString(Cell(char('A' + c), r), row.Text(c + 1));
    WriteNumber(Cell('F', r), row.Text(RunField));
}
