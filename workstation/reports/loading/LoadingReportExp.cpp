/*
 * Turns the printed loading report into a spreadsheet by way of collected rows. As views print,
 * the actions from ChooseViews, keyed by view name, put texts into slots and close rows of a given
 * kind; the writer registered for that kind later formats and fills the sheet. Charts travel
 * separately as picture files named after ObjectKey, and the chart rows carry the same key so
 * their writers can find the files. Some writers place their content one row up, so the blank rows
 * added while collecting are part of the layout.
 */
#include "workstation/reports/loading/LoadingReportExp.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/reports/framework/OpenOffice.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

// Slots of the row being collected. A writer reads them counted from 1, so S0 is row.Text(1) and
// S4 is row.Text(5).
enum TSlot { S0 = 0, S1, S2, S3, S4 };

} // namespace

TLoadingFormExp::TLoadingFormExp(TComForm *form, const QString &baseName)
    : TReportSheetExporter(form, baseName, CellCount), Pictures(QFileInfo(baseName).path() + u'/') {
    // Maps each collected row kind to its writer. Group and object lines share WriteBand because
    // they differ only in their text.
    Writers = {
        {TitleRow, [this](const TSheetRow &row, int r) { WriteTitle(row, r); }},
        {GroupRow, [this](const TSheetRow &row, int r) { WriteBand(row, r); }},
        {ObjectRow, [this](const TSheetRow &row, int r) { WriteBand(row, r); }},
        {CaptionRow, [this](const TSheetRow &row, int r) { WriteCaption(row, r); }},
        {HeaderRow, [this](const TSheetRow &row, int r) { WriteHeader(row, r); }},
        {DayRow, [this](const TSheetRow &row, int r) { WriteDay(row, r); }},
        {TotalRow, [this](const TSheetRow &row, int r) { WriteTotal(row, r); }},
        {DayChartRow, [this](const TSheetRow &row, int r) { WriteDayChart(row, r); }},
        {PeriodChartRow, [this](const TSheetRow &row, int r) { WritePeriodChart(row, r); }},
    };
}

// Key 17 and picture 2 give the name 17_2. Saving and inserting both come through here, so the two
// names cannot drift apart.
QString TLoadingFormExp::PictureFile(const QString &key, int picture) const {
    return Pictures.File(key + u'_' + QString::number(picture));
}

// Runs before the base begins, so pictures saved for an earlier document are not left among those
// of the new one.
void TLoadingFormExp::OnBeginDoc() {
    RemovePictures();
    TReportSheetExporter::OnBeginDoc();
}

// The guard fires after the base has finished, also when it throws. Removing the files first would
// take away charts still to be inserted.
void TLoadingFormExp::OnEndDoc() {
    const auto removeRest = qScopeGuard([this] { RemovePictures(); });
    TReportSheetExporter::OnEndDoc();
}

void TLoadingFormExp::PageSetup() {
    Office->SetPageMargins(2000, 500, 500, 500);
    const int widths[] = {2000, 3300, 3600, 3380, 2500, 2500};
    for (int column = 0; column < 6; ++column)
        Office->SetColumnWidth(column + 1, widths[column]);
}

// ---- collecting -------------------------------------------------------------

TReportSheetExporter::TViewAction TLoadingFormExp::CellAction(int index) {
    // The index is captured by value because the action runs later, when its view prints. Only the
    // first line of the memo is kept.
    return [this, index](const TReportView &view) { SetCell(index, {MemoLine(view, 0)}); };
}

// The picture as the sheet shows it, in the reports folder under the object's name.
TReportSheetExporter::TViewAction TLoadingFormExp::PictureAction(int picture, QSize size) {
    // ObjectKey is read when the picture prints, not when the map is built, so each file gets the
    // name of the object then current. Memo34 therefore has to print before the object's pictures.
    return [this, picture, size](const TReportView &view) {
        if (view.Picture.isNull())
            return;
        Pictures.Save(view.Picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                      PictureFile(ObjectKey, picture));
    };
}

// The actions depend on the order of printing. Memo19, Memo7, Memo8 and Memo9 fill S0 to S3, then
// Memo4 fills S4 and closes the day row; Memo32 closes the total row in the same way after Memo29
// to Memo31. A cell that printed after its closing view would miss its row.
TReportSheetExporter::TViewMap TLoadingFormExp::ChooseViews() {
    return {
        {QStringLiteral("Memo16"),
         [this](const TReportView &view) {
             AddBlankRow();
             AddRow(TitleRow, {{MemoLines(view)}});
             Title = tr("Loading");
         }},
        {QStringLiteral("Memo38"),
         [this](const TReportView &view) {
             SetCell(S0, {MemoLine(view, 0)});
             AddBlankRow();
             AddSlotsRow(GroupRow);
         }},
        {QStringLiteral("Memo34"),
         [this](const TReportView &view) {
             SetCell(S0, {MemoLine(view, 0)});
             AddBlankRow();
             AddSlotsRow(ObjectRow);
             // Room for the writers that reach one row up. With the object line in row 5, rows 6
             // and 7 are blank, the caption collected as row 8 is written into 7, the header
             // collected as row 9 covers 8 and 9, and the first day falls in row 10.
             AddBlankRow();
             AddBlankRow();
             ObjectKey = view.Tag;
             AddRow(CaptionRow, {{tr("Loading by day")}});
         }},
        {QStringLiteral("Memo22"),
         [this](const TReportView &) {
             AddRow(HeaderRow, {{tr("Date")},
                                {tr("Moving time")},
                                {tr("Parking (engine on)")},
                                {tr("Parking (engine off)")},
                                {tr("Distance, km")},
                                {tr("Loading")}});
         }},
        {QStringLiteral("Memo19"), CellAction(S0)},
        {QStringLiteral("Memo7"), CellAction(S1)},
        {QStringLiteral("Memo8"), CellAction(S2)},
        {QStringLiteral("Memo9"), CellAction(S3)},
        {QStringLiteral("Memo4"),
         [this](const TReportView &view) {
             SetCell(S4, {MemoLine(view, 0)});
             AddSlotsRow(DayRow);
         }},
        {QStringLiteral("Memo29"), CellAction(S0)},
        {QStringLiteral("Memo30"), CellAction(S1)},
        {QStringLiteral("Memo31"), CellAction(S2)},
        {QStringLiteral("Memo32"),
         [this](const TReportView &view) {
             SetCell(S3, {MemoLine(view, 0)});
             AddSlotsRow(TotalRow);
             // The same shift applies below the table. With the total in row 20, the caption goes
             // into row 22, the day chart into 23, the pie's caption into 24 and the pie into 25.
             AddBlankRow();
             AddBlankRow();
             AddRow(CaptionRow, {{tr("Loading over the day")}});
             // The rows store the key itself, since ObjectKey moves on with each further object
             // and would no longer fit when the rows are written.
             AddRow(DayChartRow, {{ObjectKey}});
             AddRow(PeriodChartRow, {{ObjectKey}});
         }},
        {QStringLiteral("Picture1"), PictureAction(1, DayChartSize)},
        {QStringLiteral("Picture2"), PictureAction(2, PeriodChartSize)},
    };
}

// ---- writing ----------------------------------------------------------------

void TLoadingFormExp::FormatBlock(const QString &range, const TOfficeFont &font, int horizontal, bool merge,
                                  bool border, TColor back) {
    Office->FormatRange(range, Grey, QString(), true, merge, Centre, horizontal, font, border ? 1 : 0, back);
}

// The export time is the moment the sheet is written.
void TLoadingFormExp::WriteTitle(const TSheetRow &row, int r) {
    FormatBlock(Range('A', 'D', r), Fonts.ReportTitleLabel, Left, true, true, Silver);
    WriteText(Cell('A', r), row.Text(1));
    // The cells are fixed while the label uses r. The two line up because ChooseViews adds one
    // blank row before the title, which puts it in row 2.
    FormatBlock(QStringLiteral("E2:F2"), Fonts.TitleLabel, Centre, true, true, Silver);
    Office->SetCellDateTime(QStringLiteral("E2"), Now());
}

void TLoadingFormExp::WriteBand(const TSheetRow &row, int r) {
    FormatBlock(Range('A', 'D', r), Fonts.ReportTitleLabel, Left, true, true, Silver);
    WriteText(Cell('A', r), row.Text(1));
}

void TLoadingFormExp::WriteCaption(const TSheetRow &row, int r) {
    FormatBlock(Range('A', 'F', r - 1), Fonts.TitleLabel, Left, true, false);
    WriteText(Cell('A', r - 1), row.Text(1));
}

// Each column over the row above and its own; the last one is not merged.
void TLoadingFormExp::WriteHeader(const TSheetRow &row, int r) {
    for (int c = 0; c < 6; ++c) {
        const char column = char('A' + c);
        FormatBlock(Range(column, r - 1, column, r), Fonts.TitleLabel, Centre, column != 'F', true);
        // The text goes into the upper cell, the one a merged block displays.
        WriteText(Cell(column, r - 1), row.Text(c + 1));
    }
}

void TLoadingFormExp::WriteDay(const TSheetRow &row, int r) {
    FormatBlock(Range('A', 'F', r), Fonts.TextLabel, Centre, false, true);
    WriteText(Cell('A', r), row.Text(1));
    WriteTime(Cell('B', r), row.Text(2));
    WriteTime(Cell('C', r), row.Text(3));
    WriteTime(Cell('D', r), row.Text(4));
    // The distance was collected as text and is converted here, so the sheet holds a number that
    // can be calculated with.
    Office->SetCellNumber(Cell('E', r), Office->StrToFloatSafe(row.Text(5)));
}

void TLoadingFormExp::WriteTotal(const TSheetRow &row, int r) {
    FormatBlock(Range('A', 'F', r), Fonts.TextLabel, Centre, false, true);
    WriteText(Cell('A', r), tr("Total:"));
    // The total row's slots start one column further right than a day row's: S0 to S2 go to B, C
    // and D, because the label in A is written here and not collected. S3, the fourth text,
    // becomes the number in E.
    for (int k = 1; k <= 3; ++k)
        WriteText(Cell(char('A' + k), r), row.Text(k));
    Office->SetCellNumber(Cell('E', r), Office->StrToFloatSafe(row.Text(4)));
}

void TLoadingFormExp::WriteDayChart(const TSheetRow &row, int r) {
    FormatBlock(Range('A', 'F', r - 1), Fonts.ReportTitleLabel, Left, true, false);
    Office->SetRowHeight(r - 1, PictureRowHeight);
    Pictures.Insert(*Office, Cell('A', r - 1), PictureFile(row.Text(1), 1));
}

// Fills two rows, the caption at r - 1 and the pie at r, so only the pie's own row gets the
// picture height.
void TLoadingFormExp::WritePeriodChart(const TSheetRow &row, int r) {
    FormatBlock(Range('A', 'F', r - 1), Fonts.TitleLabel, Left, false, false);
    FormatBlock(Range('A', 'D', r), Fonts.ReportTitleLabel, Left, true, false);
    FormatBlock(Range('A', 'F', r - 1), Fonts.TitleLabel, Left, true, false);
    Office->SetRowHeight(r, PictureRowHeight);
    Pictures.Insert(*Office, Cell('A', r), PictureFile(row.Text(1), 2));
    WriteText(Cell('A', r - 1), tr("Loading for the period, %"));
}
