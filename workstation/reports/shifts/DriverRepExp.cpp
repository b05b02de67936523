/*
 * Turns the report's views into spreadsheet rows in two stages. The handlers from ChooseViews
 * collect rows by kind as the views come in, and the Writers registered in the constructor later
 * put each collected row on the sheet, chosen by that kind. Both five-cell bands gather their
 * texts in the same slots, so the views of one band must all come before those of the next. Limits
 * is read when the heading view comes, so it has to be set before that.
 */
#include "workstation/reports/shifts/DriverRepExp.h"

#include "workstation/reports/framework/OpenOffice.h"

namespace {

// The header band's views and the assignment band's, each in the
// template's order; the last of a band closes its row.
const char *const HeaderViews[] = {"Memo2", "Memo3", "Memo4", "Memo5", "Memo6"};
// Position gives the slot, not the number in the name: Memo7 fills slot 4, and its arrival adds
// the row.
const char *const AssignmentViews[] = {"Memo1", "Memo8", "Memo9", "Memo10", "Memo7"};

} // namespace

TDriverReportExp::TDriverReportExp(TComForm *form, const QString &baseName)
    : TAccelSheetHeading(form, baseName, CellCount) {
    Writers.insert(DriverRow, [this](const TSheetRow &row, int r) { WriteDriver(row, r); });
    Writers.insert(HeaderRow, [this](const TSheetRow &row, int r) { WriteHeader(row, r); });
    Writers.insert(AssignmentRow, [this](const TSheetRow &row, int r) { WriteAssignment(row, r); });
}

TReportSheetExporter::TViewMap TDriverReportExp::ChooseViews() {
    ClearCells();
    TViewMap views{
        {QStringLiteral("Memo22"), [this](const TReportView &view) { AddHeading(MemoText(view), Limits); }},
        {QStringLiteral("Memo33"), [this](const TReportView &view) { AddRow(DriverRow, {{MemoText(view)}}); }},
    };
    // The handlers run after this method has returned, so they copy slot and kind; only band
    // itself refers to the local views.
    const auto band = [&views, this](const char *const(&names)[CellCount], const QString &kind) {
        for (int slot = 0; slot < CellCount; ++slot)
            views.insert(QLatin1String(names[slot]), [this, slot, kind](const TReportView &view) {
                SetCell(slot, {MemoText(view)});
                if (slot == CellCount - 1)
                    AddCellsRow(kind, CellCount);
            });
    };
    band(HeaderViews, HeaderRow);
    band(AssignmentViews, AssignmentRow);
    return views;
}

void TDriverReportExp::WriteDriver(const TSheetRow &row, int r) {
    Format(Range('A', 'J', r), Silver, Fonts.ReportTitleLabel, Left, true);
    Office->SetCellString(Cell('A', r), row.Text(1));
}

void TDriverReportExp::WriteHeader(const TSheetRow &row, int r) {
    // Five texts share the ten columns A to J: slot 0 comes back as Text(1) and spans A to B, slot
    // 4 as Text(5) and spans F to J.
    const struct {
        char first;
        char last;
    } columns[] = {{'A', 'B'}, {'C', 'C'}, {'D', 'D'}, {'E', 'E'}, {'F', 'J'}};
    for (int k = 0; k < CellCount; ++k) {
        Format(Range(columns[k].first, columns[k].last, r), White, Fonts.TitleLabel, Centre, true);
        Office->SetCellString(Cell(columns[k].first, r), row.Text(k + 1));
    }
}

void TDriverReportExp::WriteAssignment(const TSheetRow &row, int r) {
    Format(Range('A', 'B', r), White, Fonts.TextLabel, Left, true);
    // C to E hold three separate values, so they get false where the ranges holding one text get
    // true.
    Format(Range('C', 'E', r), White, Fonts.TextLabel, Centre, false);
    Format(Range('F', 'J', r), White, Fonts.TextLabel, Left, true);
    Office->SetCellString(Cell('A', r), row.Text(1));
    WriteDateTime(Cell('C', r), row.Field(2));
    WriteDateTime(Cell('D', r), row.Field(3));
    Office->SetCellString(Cell('E', r), row.Text(4));
    Office->SetCellString(Cell('F', r), row.Text(5));
}
