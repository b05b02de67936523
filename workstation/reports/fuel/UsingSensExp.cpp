/*
 * Turns the printed views of the sensor-use report into sheet rows and later writes them out. The
 * actions from ChooseViews gather cells in the shared Cells buffer, first the column captions and
 * then the events, and the view holding the last cell adds the row; Writers then finds the writing
 * method by row kind. The object, the period and the totals come from the report's state, not from
 * printed text. Field positions are the contract between the Add and the Write methods, which
 * count fields from 1 when reading.
 */
#include "workstation/reports/fuel/UsingSensExp.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/OpenOffice.h"

namespace {

// Slots in the Cells buffer, not sheet columns. The coordinates sit apart at 8 and 9, and AddPlace
// packs them behind the place as fields 5 and 6. The column captions use slots 0 to 3 as well,
// before the events do.
enum TCell { TimeCell = 0, StateCell, DurationCell, PlaceCell, LonCell = 8, LatCell = 9 };
// The period bounds keep this pattern whatever the report's time format is; "nn" stands for
// minutes, as "mm" is the month.
const char *const PeriodFormat = "dd.mm.yy hh:nn:ss";

QString FirstLine(const TReportView &view) { return TReportSheetExporter::MemoLine(view, 0); }

} // namespace

// The state is held by reference: it must outlive the exporter, and it is read when the views are
// collected, not copied here.
TUsingSensFormExp::TUsingSensFormExp(TComForm *form, const QString &baseName, const TUsingSensState &state)
    : TReportSheetExporter(form, baseName, CellCount), state_(state) {
    ClearCellsAfterRow = true;
    Writers = {
        {TitleRow, [this](const TSheetRow &row, int r) { WriteTitle(row, r); }},
        {InfoRow, [this](const TSheetRow &row, int r) { WriteInfo(row, r); }},
        {ListRow, [this](const TSheetRow &row, int r) { WriteList(row, r); }},
        {HeaderRow, [this](const TSheetRow &row, int r) { WriteHeader(row, r); }},
        {EventRow, [this](const TSheetRow &row, int r) { WriteEvent(row, r); }},
        {TotalRow, [this](const TSheetRow &, int r) { WriteTotal(r); }},
        {TotalsHeaderRow,
         [this](const TSheetRow &row, int r) { WriteTotals(row, r, Silver, Fonts.TitleLabel); }},
        {StateRow, [this](const TSheetRow &row, int r) { WriteTotals(row, r, White, Fonts.TextLabel); }},
    };
}

void TUsingSensFormExp::PageSetup() {
    Office->SetPageMargins(2000, 500, 500, 500);
    const int widths[] = {3000, 4200, 5000, 5000};
    for (int column = 0; column < 4; ++column)
        Office->SetColumnWidth(column + 1, widths[column]);
}

QString TUsingSensFormExp::DateTimeFormat() const {
    // Without a format of its own the report uses the short date, a space and the long time. The
    // pattern travels in the field beside the text, so that the writer gets both.
    return state_.TimeFormat.isEmpty() ? ShortDateFormat() + u' ' + LongTimeFormat() : state_.TimeFormat;
}

// ---- collecting -------------------------------------------------------------

TReportSheetExporter::TViewMap TUsingSensFormExp::ChooseViews() {
    // Makes the action that stores one cell. The captures are by value because the actions outlive
    // this local helper; the format is asked for when a view is met, not when the map is built.
    const auto cell = [this](int index, bool dateTime = false) {
        return [this, index, dateTime](const TReportView &view) {
            SetCell(index, {FirstLine(view), dateTime ? DateTimeFormat() : QString()});
        };
    };
    return {
        {QStringLiteral("Memo5"), [this](const TReportView &view) { AddTitle(view); }},
        {QStringLiteral("Memo9"),
         [this](const TReportView &view) {
             // With geofences in the filter no blank row follows the sensors, so the filter's list
             // comes directly below and brings two of its own; without them one blank row is added
             // here.
             AddList(view, tr("Monitored Sensor") + u':', state_.ZoneFilter.empty() ? 1 : 0);
         }},
        {QStringLiteral("Memo3"),
         [this](const TReportView &view) { AddList(view, tr("The filter on geozones is used:"), 2); }},
        {QStringLiteral("Memo24"), cell(0)},
        {QStringLiteral("Memo26"), cell(1)},
        {QStringLiteral("Memo25"), cell(2)},
        {QStringLiteral("Memo28"),
         [this](const TReportView &view) {
             SetCell(3, {FirstLine(view)});
             // The fourth caption completes the header, so the other three must be stored by now.
             // They are copied out before a row is added, since with ClearCellsAfterRow set the
             // buffer cannot be relied on afterwards.
             const QList<TSheetField> headings = Cells.mid(0, 4);
             AddBlankRow();
             AddRow(HeaderRow, headings);
         }},
        {QStringLiteral("Memo19"), cell(TimeCell, true)},
        {QStringLiteral("Memo21"), cell(StateCell)},
        {QStringLiteral("Memo20"), cell(DurationCell)},
        {QStringLiteral("Memo14"), [this](const TReportView &view) { AddPlace(view); }},
        {QStringLiteral("Memo16"), [this](const TReportView &) { AddTotals(); }},
    };
}

void TUsingSensFormExp::AddTitle(const TReportView &view) {
    const QString format = DateTimeFormat();
    const auto bound = [](TDateTime utc) { return TSheetField{FormatDateTime(PeriodFormat, UTCToLocal(utc))}; };
    AddBlankRow();
    // The empty second field keeps the export moment in third place, where WriteTitle reads it.
    AddRow(TitleRow, {{MemoLines(view)}, {}, {FormatDateTime(format, Now()), format}});
    AddRow(InfoRow, {{tr("The means of transport:")}, {state_.ObjectDescr}});
    AddRow(InfoRow, {{tr("Time of the beginning of the control period:")}, bound(state_.PeriodFrom)});
    AddRow(InfoRow, {{tr("Time of the end of the control period:")}, bound(state_.PeriodTo)});
    Title = tr("Report on the use of mechanisms and aggregates");
}

// The list's lines each after a blank, and how many lines it printed on.
void TUsingSensFormExp::AddList(const TReportView &view, const QString &label, int blanksAfter) {
    QString text;
    // Joins the printed lines into one text with a space before each: "a" and "b" become " a b".
    for (int line = 0; line < view.Memo.size(); ++line)
        text += u' ' + MemoLine(view, line);
    AddRow(ListRow, {{label}, {text}, {QString::number(view.Memo.size())}});
    for (int i = 0; i < blanksAfter; ++i)
        AddBlankRow();
}

// The place's text, and from its tag "lon;lat" the coordinates as the link takes them.
void TUsingSensFormExp::AddPlace(const TReportView &view) {
    SetCell(PlaceCell, {FirstLine(view)});
    // Without coordinates in the tag the two cells are left alone, and the row is added all the
    // same.
    if (const std::optional<TCoordinateTexts> coordinates = CoordinateTexts(view.Tag)) {
        SetCell(LonCell, {coordinates->Lon});
        SetCell(LatCell, {coordinates->Lat});
    }
    // The place is the last cell of an event, so the time, state and duration views must come
    // before it.
    AddRow(EventRow, {Cells[TimeCell], Cells[StateCell], Cells[DurationCell], Cells[PlaceCell], Cells[LonCell],
                      Cells[LatCell]});
}

// The counts and durations are taken from the state, which must be complete by the time the view
// Memo16 is met.
void TUsingSensFormExp::AddTotals() {
    AddBlankRow();
    AddBlankRow();
    AddRow(TotalRow);
    AddRow(TotalsHeaderRow, {{tr("Sensor status")}, {tr("Number of events")}, {tr("Duration")}});
    AddRow(StateRow, {{state_.OnStateText}, {QString::number(state_.OnCount)}, {StateDurationText(state_.OnDuration)}});
    AddRow(StateRow,
           {{state_.OffStateText}, {QString::number(state_.OffCount)}, {StateDurationText(state_.OffDuration)}});
}

// ---- writing ----------------------------------------------------------------

void TUsingSensFormExp::WriteTitle(const TSheetRow &row, int r) {
    Format(Range('A', 'B', r), Silver, Fonts.ReportTitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    Format(Cell('D', r), Silver, Fonts.TitleLabel, Centre, false);
    WriteDateTime(Cell('D', r), row.Field(3));
}

void TUsingSensFormExp::WriteInfo(const TSheetRow &row, int r) {
    Format(Range('A', 'D', r), White, Fonts.TitleLabel, Left, true);
    // Label and value share one cell, so the value is not a date or number of its own in the
    // sheet.
    WriteText(Cell('A', r), row.Text(1) + u' ' + row.Text(2));
}

void TUsingSensFormExp::WriteList(const TSheetRow &row, int r) {
    Format(Range('A', 'B', r), White, Fonts.TitleLabel, Left, true);
    Format(Range('C', 'D', r), White, Fonts.TitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    WriteText(Cell('C', r), row.Text(2));
    // The height follows the number of lines in print: a list of 3 lines gets 3 * 400 = 1200,
    // which is 12 mm.
    SetRowHeight(r, row.Text(3).toInt() * ListLineHeight);
}

void TUsingSensFormExp::WriteHeader(const TSheetRow &row, int r) {
    for (int c = 0; c < 4; ++c) {
        const char column = char('A' + c);
        Format(Cell(column, r), White, Fonts.TitleLabel, Centre, false);
        WriteText(Cell(column, r), row.Text(c + 1));
    }
}

// The link asks for the latitude first.
void TUsingSensFormExp::WriteEvent(const TSheetRow &row, int r) {
    Format(Range('A', 'D', r), White, Fonts.TextLabel, Centre, false);
    WriteDateTime(Cell('A', r), row.Field(1));
    WriteText(Cell('B', r), row.Text(2));
    WriteText(Cell('C', r), row.Text(3));
    Office->AddHyperlink(Cell('D', r), MapLink(row.Text(6), row.Text(5)), MapLinkTip(), row.Text(4));
}

void TUsingSensFormExp::WriteTotal(int r) {
    Format(Range('A', 'D', r), Silver, Fonts.TitleLabel, Centre, true);
    WriteText(Cell('A', r), tr("Total:"));
}

// Spreads three values over four columns: the first takes A and B together, so the second goes to
// C and the third to D. The caption row and the state rows share this layout and thus stay
// aligned.
void TUsingSensFormExp::WriteTotals(const TSheetRow &row, int r, TColor back, const TOfficeFont &font) {
    Format(Range('A', 'B', r), back, font, Centre, true);
    Format(Cell('C', r), back, font, Centre, false);
    Format(Cell('D', r), back, font, Centre, false);
    WriteText(Cell('A', r), row.Text(1));
    WriteText(Cell('C', r), row.Text(2));
    WriteText(Cell('D', r), row.Text(3));
}
