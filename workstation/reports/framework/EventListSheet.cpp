/*
 * Works in two phases: the Add methods and cell actions turn printed views into rows of texts
 * tagged with a kind, and the writer registered for each kind later puts those texts into the
 * sheet. An event is gathered cell by cell and becomes a row only when AddEvent supplies its
 * place, so its time and two texts must be set before that call. Writers read a row's texts by
 * position, so both phases must keep the same order.
 */
#include "workstation/reports/framework/EventListSheet.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/OpenOffice.h"

#include <algorithm>

TEventListSheet::TEventListSheet(TComForm *form, const QString &baseName)
    : TReportSheetExporter(form, baseName, CellCount) {
    ClearCellsAfterRow = true;
    // The assignment replaces the whole map, so a derived report adds writers for its own kinds
    // after this constructor has run.
    Writers = {
        {TitleRow, [this](const TSheetRow &row, int r) { WriteTitle(row, r); }},
        {InfoRow, [this](const TSheetRow &row, int r) { WriteInfo(row, r); }},
        {ListRow, [this](const TSheetRow &row, int r) { WriteList(row, r); }},
        {EventRow, [this](const TSheetRow &row, int r) { WriteEvent(row, r); }},
    };
}

void TEventListSheet::PageSetup() {
    Office->SetPageMargins(2000, 500, 500, 500);
    const int widths[] = {3000, 4200, 5000, 5000};
    for (int column = 0; column < 4; ++column)
        Office->SetColumnWidth(column + 1, widths[column]);
}

// ---- collecting -------------------------------------------------------------

void TEventListSheet::AddTitle(const TReportView &view, const QString &title,
                               const QList<std::pair<QString, QString>> &info) {
    AddBlankRow();
    AddRow(TitleRow, {{MemoLines(view)}});
    for (const auto &[label, text] : info)
        AddRow(InfoRow, {{label}, {text}});
    Title = title;
}

QString TEventListSheet::PeriodText(TDateTime utc) {
    return FormatDateTime(QStringLiteral("dd.mm.yy hh:nn:ss"), UTCToLocal(utc));
}

void TEventListSheet::AddList(const TReportView &view, const QString &label) {
    QString text;
    // Each line gets a blank before it, the first included: "A" and "B" give " A B".
    for (const QString &line : MemoParagraphs(view))
        text += u' ' + line;
    // The count is of the memo's lines, not of the paragraphs joined above, and travels as text
    // for WriteList to size the row by.
    AddRow(ListRow, {{label}, {text}, {QString::number(view.Memo.size())}});
}

TReportSheetExporter::TViewAction TEventListSheet::CellAction(int index, QString (*textOf)(const TReportView &),
                                                             bool time) {
    // The format is asked for when the action runs, not when it is made: PrintedTimeFormat is pure
    // virtual here, and a derived constructor may already be creating actions. A cell that is no
    // time carries an empty format.
    return [this, index, textOf, time](const TReportView &view) {
        const QString format = PrintedTimeFormat();
        SetCell(index, {textOf(view), time ? (format.isEmpty() ? ShortDateFormat() + u' ' + LongTimeFormat() : format)
                                           : QString()});
    };
}

void TEventListSheet::AddEvent(const TReportView &place, const QString &placeText) {
    SetCell(PlaceCell, {placeText});
    // Without readable coordinates in the tag the two cells are not set here, yet the event still
    // gets its row.
    if (const std::optional<TCoordinateTexts> coordinates = CoordinateTexts(place.Tag)) {
        SetCell(LonCell, {coordinates->Lon});
        SetCell(LatCell, {coordinates->Lat});
    }
    AddCellsRow(EventRow, CellCount);
}

// ---- writing ----------------------------------------------------------------

// The export moment is the moment the sheet is written.
void TEventListSheet::WriteTitle(const TSheetRow &row, int r) {
    Format(Range('A', 'B', r), Silver, Fonts.ReportTitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    Format(Cell('D', r), Silver, Fonts.TitleLabel, Centre, false);
    Office->SetCellDateTime(Cell('D', r), Now());
}

void TEventListSheet::WriteInfo(const TSheetRow &row, int r) {
    Format(Range('A', 'D', r), White, Fonts.TitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1) + u' ' + row.Text(2));
}

// At least one line high: an empty list keeps its label in sight.
void TEventListSheet::WriteList(const TSheetRow &row, int r) {
    Format(Range('A', 'B', r), White, Fonts.TitleLabel, Left, true);
    Format(Range('C', 'D', r), White, Fonts.TitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    WriteText(Cell('C', r), row.Text(2));
    // A count of 3 gives 1200; 0, or a text that is no number, counts as one line and gives 400.
    SetRowHeight(r, std::max(1, row.Text(3).toInt()) * ListLineHeight);
}

void TEventListSheet::WriteEvent(const TSheetRow &row, int r) {
    Format(Range('A', 'D', r), White, Fonts.TextLabel, Centre, false);
    // The cell enum counts from 0 and a row's fields from 1, hence the + 1: TimeCell is field 1,
    // LatCell field 6. The time is passed as a whole field because its format is needed along with
    // its text.
    WriteDateTime(Cell('A', r), row.Field(TimeCell + 1));
    WriteText(Cell('B', r), row.Text(SecondCell + 1));
    WriteText(Cell('C', r), row.Text(ThirdCell + 1));
    // The row keeps longitude before latitude, while the link takes latitude first, so the two are
    // passed in reverse of their stored order.
    Office->AddHyperlink(Cell('D', r), MapLink(row.Text(LatCell + 1), row.Text(LonCell + 1)), MapLinkTip(),
                         row.Text(PlaceCell + 1));
}
