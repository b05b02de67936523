/*
 * Turns the printed events report into a spreadsheet in two steps. ChooseViews ties memo names to
 * handlers that collect rows, each tagged with a kind; Writers then maps a kind to the method that
 * formats and fills the sheet row. Captions and events arrive one memo at a time, so their texts
 * wait in Cells until the last memo of the row, Memo28 or Memo14, closes it. The handlers
 * therefore depend on the order in which the report prints its memos.
 */
#include "workstation/reports/safety/EventsReportExp.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/OpenOffice.h"

#include <algorithm>

namespace {

// Indexes into Cells. The first four match sheet columns A to D; the coordinates have no column of
// their own and serve the link in D.
enum TCell { TimeCell = 0, SourceCell, TextCell, PlaceCell, LonCell = 8, LatCell = 9 };
const char *const PeriodFormat = "dd.mm.yy hh:nn:ss";

QString FirstLine(const TReportView &view) { return TReportSheetExporter::MemoLine(view, 0); }

} // namespace

// The state is held by reference and must outlive the exporter. Group bands reach to column F,
// object bands to D.
TEventsExp::TEventsExp(TComForm *form, const QString &baseName, const TEventsState &state)
    : TReportSheetExporter(form, baseName, CellCount), state_(state) {
    ClearCellsAfterRow = true;
    Writers = {
        {TitleRow, [this](const TSheetRow &row, int r) { WriteTitle(row, r); }},
        {PeriodRow, [this](const TSheetRow &row, int r) { WritePeriod(row, r); }},
        {ListRow, [this](const TSheetRow &row, int r) { WriteList(row, r); }},
        {GroupRow, [this](const TSheetRow &row, int r) { WriteBand(row, r, 'F'); }},
        {ObjectRow, [this](const TSheetRow &row, int r) { WriteBand(row, r, 'D'); }},
        {HeaderRow, [this](const TSheetRow &row, int r) { WriteHeader(row, r); }},
        {EventRow, [this](const TSheetRow &row, int r) { WriteEvent(row, r); }},
    };
}

void TEventsExp::PageSetup() {
    Office->SetPageMargins(2000, 500, 500, 500);
    // Sheet columns count from 1, the array from 0, hence the shift below.
    const int widths[] = {3000, 4200, 5000, 5000};
    for (int column = 0; column < 4; ++column)
        Office->SetColumnWidth(column + 1, widths[column]);
}

// A format set in the state wins; otherwise the short date and long time formats are joined by a
// blank.
QString TEventsExp::DateTimeFormat() const {
    return state_.DateTimeFormat.isEmpty() ? ShortDateFormat() + u' ' + LongTimeFormat() : state_.DateTimeFormat;
}

// ---- collecting -------------------------------------------------------------

TReportSheetExporter::TViewMap TEventsExp::ChooseViews() {
    // Makes a handler that puts one memo into one cell. It captures by value because the handler
    // runs after this method has returned. With dateTime set the field also carries the format
    // that its text was printed in.
    const auto cell = [this](int index, QString (*textOf)(const TReportView &), bool dateTime = false) {
        return [this, index, textOf, dateTime](const TReportView &view) {
            SetCell(index, {textOf(view), dateTime ? DateTimeFormat() : QString()});
        };
    };
    // Makes a handler for a heading row with a blank row above it. The object heading asks for two
    // blanks below, and WriteHeader uses the second as the upper half of the captions.
    const auto band = [this](const QString &kind, int blanksAfter) {
        return [this, kind, blanksAfter](const TReportView &view) {
            AddBlankRow();
            AddRow(kind, {{FirstLine(view)}});
            for (int i = 0; i < blanksAfter; ++i)
                AddBlankRow();
        };
    };
    return {
        {QStringLiteral("Memo5"), [this](const TReportView &view) { AddTitle(view); }},
        {QStringLiteral("Memo9"), [this](const TReportView &view) { AddList(view, tr("Monitored events:")); }},
        {QStringLiteral("Memo3"),
         [this](const TReportView &view) { AddList(view, tr("The filter on geozones is used:")); }},
        {QStringLiteral("Memo38"), band(GroupRow, 0)},
        {QStringLiteral("Memo34"), band(ObjectRow, 2)},
        {QStringLiteral("Memo24"), cell(0, FirstLine)},
        {QStringLiteral("Memo25"), cell(1, MemoText)},
        {QStringLiteral("Memo26"), cell(2, MemoText)},
        {QStringLiteral("Memo28"),
         [this](const TReportView &view) {
             // The fourth caption completes the row, so Memo24, Memo25 and Memo26 must have filled
             // cells 0 to 2 by now.
             SetCell(3, {FirstLine(view)});
             AddCellsRow(HeaderRow, 4);
         }},
        {QStringLiteral("Memo19"), cell(TimeCell, FirstLine, true)},
        {QStringLiteral("Memo21"), cell(SourceCell, MemoText)},
        // The event's whole text: a wrapped one keeps its end.
        {QStringLiteral("Memo20"), cell(TextCell, MemoText)},
        {QStringLiteral("Memo14"), [this](const TReportView &view) { AddPlace(view); }},
    };
}

// The bounds are kept in UTC and shown in local time, in the fixed PeriodFormat rather than the
// report's own format. The export time carries its format along, as WriteDateTime gets the whole
// field. The empty second field keeps that time at field 3, where WriteTitle looks for it.
void TEventsExp::AddTitle(const TReportView &view) {
    const QString format = DateTimeFormat();
    const auto bound = [](TDateTime utc) { return TSheetField{FormatDateTime(PeriodFormat, UTCToLocal(utc))}; };
    AddBlankRow();
    AddRow(TitleRow, {{MemoLines(view)}, {}, {FormatDateTime(format, Now()), format}});
    AddRow(PeriodRow, {{tr("Time of the beginning of the control period:")}, bound(state_.PeriodFrom)});
    AddRow(PeriodRow, {{tr("Time of the end of the control period:")}, bound(state_.PeriodTo)});
    Title = tr("Events");
}

// The list's lines each after a blank, and how many lines it printed on.
// The filter's row, when there is one, follows right after the sources' row.
void TEventsExp::AddList(const TReportView &view, const QString &label) {
    // Two lines "A" and "B" give the text " A B" and the count 2, from which WriteList derives the
    // row height.
    QString text;
    for (int line = 0; line < view.Memo.size(); ++line)
        text += u' ' + MemoLine(view, line);
    AddRow(ListRow, {{label}, {text}, {QString::number(view.Memo.size())}});
    // Two blank rows end the block. When zones are set, Memo9 leaves them out and the row made for
    // Memo3 adds them.
    if (view.Name != QLatin1String("Memo9") || state_.FilterZones.empty()) {
        AddBlankRow();
        AddBlankRow();
    }
}

// The place's printed text, and from its tag "lon;lat" the coordinates as the link takes them.
void TEventsExp::AddPlace(const TReportView &view) {
    SetCell(PlaceCell, {MemoText(view)});
    // Without readable coordinates the two cells are not set here, yet the event still gets its
    // row.
    if (const std::optional<TCoordinateTexts> coordinates = CoordinateTexts(view.Tag)) {
        SetCell(LonCell, {coordinates->Lon});
        SetCell(LatCell, {coordinates->Lat});
    }
    // Fields are read back by number from 1, so cells 8 and 9 become fields 5 and 6. A change of
    // order here must be matched in WriteEvent.
    AddRow(EventRow, {Cells[TimeCell], Cells[SourceCell], Cells[TextCell], Cells[PlaceCell], Cells[LonCell],
                      Cells[LatCell]});
}

// ---- writing ----------------------------------------------------------------

void TEventsExp::WriteTitle(const TSheetRow &row, int r) {
    Format(Range('A', 'B', r), Silver, Fonts.ReportTitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    Format(Cell('D', r), Silver, Fonts.TitleLabel, Centre, false);
    WriteDateTime(Cell('D', r), row.Field(3));
}

void TEventsExp::WritePeriod(const TSheetRow &row, int r) {
    Format(Range('A', 'D', r), White, Fonts.TitleLabel, Left, true);
    // Label and bound share one text, since the range from A to D holds a single value.
    WriteText(Cell('A', r), row.Text(1) + u' ' + row.Text(2));
}

// At least one line high: an empty list keeps its label in sight.
void TEventsExp::WriteList(const TSheetRow &row, int r) {
    Format(Range('A', 'B', r), White, Fonts.TitleLabel, Left, true);
    Format(Range('C', 'D', r), White, Fonts.TitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    WriteText(Cell('C', r), row.Text(2));
    // Three lines give 1200, that is 12 mm. The count in field 3 sets the height and is not
    // written to a cell.
    SetRowHeight(r, std::max(1, row.Text(3).toInt()) * ListLineHeight);
}

void TEventsExp::WriteBand(const TSheetRow &row, int r, char last) {
    Format(Range('A', last, r), Silver, Fonts.ReportTitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
}

// Each caption over two rows: the blank one above and the header's own.
void TEventsExp::WriteHeader(const TSheetRow &row, int r) {
    // Field c + 1 goes to column 'A' + c. Row r - 1 must be free, which the blanks after the
    // object heading ensure.
    for (int c = 0; c < 4; ++c) {
        const char column = char('A' + c);
        Format(Range(column, r - 1, column, r), White, Fonts.TitleLabel, Centre, true);
        WriteText(Cell(column, r - 1), row.Text(c + 1));
    }
}

void TEventsExp::WriteEvent(const TSheetRow &row, int r) {
    Format(Range('A', 'D', r), White, Fonts.TextLabel, Centre, false);
    WriteDateTime(Cell('A', r), row.Field(1));
    WriteText(Cell('B', r), row.Text(2));
    WriteText(Cell('C', r), row.Text(3));
    // Latitude (field 6) is passed before longitude (field 5), the reverse of the order in the
    // tag.
    Office->AddHyperlink(Cell('D', r), MapLink(row.Text(6), row.Text(5)), MapLinkTip(), row.Text(4));
}
