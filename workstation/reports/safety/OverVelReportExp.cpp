/*
 * Turns the printed over-speed report into sheet rows in two stages. ChooseViews maps the names of
 * printed views to actions that store texts in Cells or add a row of some kind, and Writers maps
 * each row kind to the code that writes it. Cells is shared by these actions, so a row is complete
 * only if the memo that adds it is handled after the memos that fill it. A row's texts are
 * numbered from 1, in the order in which its fields were listed.
 */
#include "workstation/reports/safety/OverVelReportExp.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/core/MemoText.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/OpenOffice.h"

namespace {

// The cells of an episode row and of the captions above them.
enum TElement { Delta = 0, MaxVel, End, Start, Line, Place, Lon, Lat };

} // namespace

TOverVelReportExp::TOverVelReportExp(TComForm *form, const QString &baseName)
    : TReportSheetExporter(form, baseName, CellCount) {
    ClearCellsAfterRow = true;
    Writers = {
        {TitleRow, [this](const TSheetRow &row, int r) { WriteTitle(row, r); }},
        {ObjectRow, [this](const TSheetRow &row, int r) { WriteBand(row, r); }},
        {HeaderRow, [this](const TSheetRow &row, int r) { WriteHeader(row, r); }},
        // The period from the form as date-time values, the limit as a whole number.
        {StartRow,
         [this](const TSheetRow &row, int r) {
             WriteHeading(row, r);
             Office->SetCellDateTime(Cell('D', r), UTCToLocal(Values.PeriodStart));
         }},
        {EndRow,
         [this](const TSheetRow &row, int r) {
             WriteHeading(row, r);
             Office->SetCellDateTime(Cell('D', r), UTCToLocal(Values.PeriodEnd));
         }},
        {LimitRow,
         [this](const TSheetRow &row, int r) {
             WriteHeading(row, r);
             // The limit was collected as text, so it is turned back into a number for a numeric
             // cell.
             Office->SetCellNumberFmt(Cell('D', r), Office->StrToFloatSafe(row.Text(2)));
         }},
        {FilterRow,
         [this](const TSheetRow &row, int r) {
             WriteHeading(row, r);
             WriteText(Cell('D', r), row.Text(2));
         }},
        {EpisodeRow, [this](const TSheetRow &row, int r) { WriteEpisode(row, r); }},
        {SummaryRow, [this](const TSheetRow &row, int r) { WriteSummary(row, r); }},
        {OverallRow, [this](const TSheetRow &row, int r) { WriteBand(row, r); }},
    };
}

void TOverVelReportExp::PageSetup() {
    Office->SetPageMargins(2000, 500, 500, 500);
    Office->SetPageOrientation(2);
    // One width for each of the columns A to F, which are numbered from 1 in the call; the widest
    // is F, the place. The loop bound has to match the array's length.
    const int widths[] = {1700, 3700, 3700, 3700, 4000, 8900};
    for (int column = 0; column < 6; ++column)
        Office->SetColumnWidth(column + 1, widths[column]);
}

// ---- collecting -------------------------------------------------------------

TReportSheetExporter::TViewAction TOverVelReportExp::CellAction(int index) {
    // The index is captured by value, as the action runs after this method has returned.
    return [this, index](const TReportView &view) { SetCell(index, {MemoLine(view, 0)}); };
}

TReportSheetExporter::TViewMap TOverVelReportExp::ChooseViews() {
    // Picks the cells in the order asked for, not in that of TElement: Delta is 0 there but comes
    // fifth in an episode row.
    const auto cells = [this](std::initializer_list<int> elements) {
        QList<TSheetField> fields;
        for (int element : elements)
            fields << Cells.value(element);
        return fields;
    };
    return {
        {QStringLiteral("Memo2"),
         [this](const TReportView &view) {
             AddBlankRow();
             AddRow(TitleRow, {{MemoText(view)}, {}, {DateTimeToStr(Now())}});
             // The dash just fills the field: the writers of StartRow and EndRow take the dates
             // from Values and convert them from UTC to local time.
             AddRow(StartRow, {{tr("Period start:")}, {QStringLiteral("-")}});
             AddRow(EndRow, {{tr("Period end:")}, {QStringLiteral("-")}});
             AddRow(LimitRow, {{tr("Maximum allowable speed, km/h:")}, {QString::number(Values.MaxVel)}});
             // One blank row closes the block either way: without a filter it is added here, with
             // one Memo26 adds it after the filter row.
             if (!Values.Filtered)
                 AddBlankRow();
             Title = FrViewMemoText(view.Memo);
         }},
        // The filter's label and the geofence names as printed, the names' lines joined by blanks.
        {QStringLiteral("Memo27"), KeepWords()},
        {QStringLiteral("Memo26"),
         [this](const TReportView &view) {
             // The words of Memo27 have to be kept before Memo26 is handled, as they become this
             // row's caption.
             AddRow(FilterRow, {{Words(QStringLiteral("Memo27"))}, {QStringLiteral(" ") + MemoText(view)}});
             AddBlankRow();
         }},
        {QStringLiteral("RoundRect1"), [this](const TReportView &view) { AddRow(ObjectRow, {{MemoLine(view, 0)}}); }},
        {QStringLiteral("Memo144"), CellAction(Line)},
        {QStringLiteral("Memo4"), CellAction(Start)},
        {QStringLiteral("Memo6"), CellAction(End)},
        {QStringLiteral("Memo13"), CellAction(MaxVel)},
        {QStringLiteral("Memo9"), CellAction(Delta)},
        {QStringLiteral("Memo24"),
         [this, cells](const TReportView &view) {
             // Memo24 completes the header, so Memo144, Memo4, Memo6, Memo13 and Memo9 must have
             // filled the other five cells before it.
             SetCell(Place, {MemoLine(view, 0)});
             AddRow(HeaderRow, cells({Line, Start, End, MaxVel, Delta, Place}));
         }},
        {QStringLiteral("Memo14"),
         [this](const TReportView &view) {
             SetCell(Place, {MemoLine(view, 0)});
             // When no coordinates can be read from the tag, both texts are empty and the episode
             // row is still added.
             const TCoordinateTexts coordinates = CoordinateTexts(view.Tag, TagParts).value_or(TCoordinateTexts{});
             SetCell(Lon, {coordinates.Lon});
             SetCell(Lat, {coordinates.Lat});
         }},
        {QStringLiteral("Memo20"), CellAction(Delta)},
        {QStringLiteral("Memo21"), CellAction(MaxVel)},
        {QStringLiteral("Memo10"), CellAction(End)},
        {QStringLiteral("Memo19"), CellAction(Start)},
        {QStringLiteral("Memo1"),
         [this, cells](const TReportView &view) {
             // Memo1 closes the row, so the place, times and speeds must be in Cells by now. The
             // two coordinates travel behind the six column texts and serve the map link.
             SetCell(Line, {MemoLine(view, 0)});
             AddRow(EpisodeRow, cells({Line, Start, End, MaxVel, Delta, Place, Lon, Lat}));
         }},
        {QStringLiteral("Memo8"), CellAction(0)},
        {QStringLiteral("Memo3"),
         [this, cells](const TReportView &view) {
             // In an episode row cells 0 and 1 are Delta and MaxVel; they can be reused here
             // because that row has been added already. Listed as 1, 0, the text of Memo3 becomes
             // the caption in A and that of Memo8 the value in C.
             SetCell(1, {MemoLine(view, 0)});
             AddRow(SummaryRow, cells({1, 0}));
             AddBlankRow();
         }},
        {QStringLiteral("Memo5"), [this](const TReportView &view) { AddRow(OverallRow, {{MemoLine(view, 0)}}); }},
        {QStringLiteral("Memo22"), [this](const TReportView &view) { AddRow(OverallRow, {{MemoLine(view, 0)}}); }},
    };
}

// ---- writing ----------------------------------------------------------------

// The export time is the moment the sheet is written.
void TOverVelReportExp::WriteTitle(const TSheetRow &row, int r) {
    Format(Range('A', 'C', r), Silver, Fonts.ReportTitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    Format(Cell('F', r), Silver, Fonts.TitleLabel, Centre, false);
    Office->SetCellDateTime(Cell('F', r), Now());
}

void TOverVelReportExp::WriteBand(const TSheetRow &row, int r) {
    // Object captions and overall lines share this writer and differ in the font alone.
    const bool caption = row.Kind == ObjectRow;
    Format(Range('A', 'F', r), Silver, caption ? Fonts.ReportTitleLabel : Fonts.TitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
}

void TOverVelReportExp::WriteHeader(const TSheetRow &row, int r) {
    for (int c = 0; c < 6; ++c) {
        // Fields count from 1 and columns from A: c = 2 writes field 3 into C.
        const char column = char('A' + c);
        Format(Cell(column, r), White, Fonts.TitleLabel, Centre, false);
        WriteText(Cell(column, r), row.Text(c + 1));
    }
}

void TOverVelReportExp::WriteHeading(const TSheetRow &row, int r) {
    Format(Range('A', 'C', r), White, Fonts.TitleLabel, Right, true);
    WriteText(Cell('A', r), row.Text(1));
    Format(Range('D', 'F', r), White, Fonts.TitleLabel, Left, true);
}

void TOverVelReportExp::WriteEpisode(const TSheetRow &row, int r) {
    Format(Range('A', 'F', r), White, Fonts.TextLabel, Centre, false);
    WriteText(Cell('A', r), row.Text(1));
    WriteDateTime(Cell('B', r), row.Field(2));
    WriteDateTime(Cell('C', r), row.Field(3));
    WriteText(Cell('D', r), row.Text(4));
    WriteText(Cell('E', r), row.Text(5));
    // MapLink is given the latitude first, while the row holds the longitude in field 7 and the
    // latitude in field 8. The place, field 6, is the text of the link.
    Office->AddHyperlink(Cell('F', r), MapLink(row.Text(8), row.Text(7)), MapLinkTip(), row.Text(6));
}

void TOverVelReportExp::WriteSummary(const TSheetRow &row, int r) {
    Format(Range('A', 'B', r), White, Fonts.TitleLabel, Right, true);
    WriteText(Cell('A', r), row.Text(1));
    Format(Range('C', 'F', r), White, Fonts.TitleLabel, Left, true);
    // The blank keeps the left-aligned value clear of the caption, which is aligned right against
    // it.
    WriteText(Cell('C', r), QStringLiteral(" ") + row.Text(2));
}
