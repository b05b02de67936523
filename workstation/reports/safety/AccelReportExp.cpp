/*
 * Rebuilds the printed report as a sheet. While the report prints, each listed view puts its first
 * memo line into a numbered cell; Memo14 then closes the header row and Memo21 the object row, and
 * the writer registered for that row kind later lays the collected texts out in columns. Cells
 * must therefore be set before the view that closes their row.
 */
#include "workstation/reports/safety/AccelReportExp.h"

#include "workstation/core/MemoText.h"
#include "workstation/reports/framework/OpenOffice.h"

TAccelReportExp::TAccelReportExp(TComForm *form, const QString &baseName)
    : TAccelSheetHeading(form, baseName, CellCount) {
    Writers.insert(HeaderRow, [this](const TSheetRow &row, int) { WriteHeader(row, 9); });
    Writers.insert(ObjectRow, [this](const TSheetRow &row, int r) { WriteObject(row, r); });
}

TReportSheetExporter::TViewAction TAccelReportExp::CellAction(int index) {
    // The index is captured by value, since the action runs long after ChooseViews has returned.
    return [this, index](const TReportView &view) { SetCell(index, {MemoLine(view, 0)}); };
}

TReportSheetExporter::TViewMap TAccelReportExp::ChooseViews() {
    TViewMap views{
        {QStringLiteral("Memo22"), [this](const TReportView &view) { AddHeading(FrViewMemoText(view.Memo), Limits); }},
        {QStringLiteral("Memo14"),
         [this](const TReportView &view) {
             SetCell(3, {MemoLine(view, 0)});
             // The header fills cells up to index 12, so 13 are taken; the object's row ends at
             // index 8 and takes 9.
             AddCellsRow(HeaderRow, 13);
             for (int i = 0; i < 4; ++i)
                 AddBlankRow();
         }},
        {QStringLiteral("Memo21"),
         [this](const TReportView &view) {
             SetCell(8, {MemoLine(view, 0)});
             AddCellsRow(ObjectRow, 9);
         }},
    };
    // Header and object views share the indices 0 to 7, so a row has to be closed before the views
    // of the other kind print.
    const std::pair<const char *, int> cells[] = {
        {"Memo2", 0},  {"Memo8", 1},  {"Memo3", 2},  {"Memo4", 4},  {"Memo5", 5},   {"Memo9", 6},
        {"Memo10", 7}, {"Memo12", 8}, {"Memo6", 10}, {"Memo7", 11}, {"Memo13", 12},
        // the object's row
        {"Memo15", 0}, {"Memo11", 1}, {"Memo16", 2}, {"Memo17", 3}, {"Memo18", 4}, {"Memo19", 5},
        {"Memo1", 6},  {"Memo20", 7}};
    for (const auto &[name, index] : cells)
        views.insert(QString::fromLatin1(name), CellAction(index));
    return views;
}

// Rows 9 and 10 whatever row the header was collected in.
void TAccelReportExp::WriteHeader(const TSheetRow &row, int r) {
    // Rows are offsets from r, and field counts from 1 while cell indices count from 0: Memo14
    // fills cell 3 and is read as field 4. With r = 9, that part covers F9 to G9, above F10 and
    // G10.
    const struct {
        char first;
        int firstRow;
        char last;
        int lastRow;
        int field;
    } parts[] = {
        {'A', 0, 'B', 1, 1}, {'C', 0, 'C', 1, 2}, {'D', 0, 'E', 0, 3}, {'D', 1, 'D', 1, 7},
        {'E', 1, 'E', 1, 8}, {'F', 0, 'G', 0, 4}, {'F', 1, 'F', 1, 9}, {'G', 1, 'G', 1, 13},
        {'H', 0, 'I', 0, 5}, {'H', 1, 'H', 1, 11}, {'I', 1, 'I', 1, 12}, {'J', 0, 'J', 1, 6},
    };
    for (const auto &part : parts) {
        Format(Range(part.first, r + part.firstRow, part.last, r + part.lastRow), White, Fonts.TitleLabel, Centre,
               true);
        // The text goes into the top left cell of the part's range.
        WriteText(Cell(part.first, r + part.firstRow), row.Text(part.field));
    }
}

void TAccelReportExp::WriteObject(const TSheetRow &row, int r) {
    Format(Range('A', 'J', r), White, Fonts.TextLabel, Centre, false);
    // Has to follow the line above, whose centring it replaces with left alignment for the name.
    Format(Range('A', 'B', r), White, Fonts.TextLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    WriteNumber(Cell('C', r), row.Text(2));
    WriteText(Cell('D', r), row.Text(3));
    WriteText(Cell('E', r), row.Text(4));
    WriteNumber(Cell('F', r), row.Text(5));
    WriteNumber(Cell('G', r), row.Text(6));
    WriteNumber(Cell('H', r), row.Text(7));
    WriteTime(Cell('I', r), row.Text(8));
    WriteNumber(Cell('J', r), row.Text(9));
}
