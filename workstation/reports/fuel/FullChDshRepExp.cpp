/*
 * Turns the printed views of the fuel report into spreadsheet rows in two stages. While views are
 * collected, the actions from ChooseViews, found by view name, either store a cell of the current
 * event or add a finished row under a row kind. When the sheet is written, Writers picks by that
 * kind the method that formats and fills the sheet row. The stages meet in the field positions, so
 * a field moved in one must move in the other; rows are built as lists, but Text and Field count
 * from 1. Values must be set beforehand, as the period and the flow-meter figures come from there.
 */
#include "workstation/reports/fuel/FullChDshRepExp.h"

#include "platform/datetime/FloatFormat.h"
#include "workstation/core/MemoText.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/OpenOffice.h"

namespace {

// The summary views with their labels, in no particular order.
const QList<std::pair<const char *, const char *>> &SummaryViews() {
    // The labels are kept untranslated: QT_TRANSLATE_NOOP just marks them for the translation
    // files, and tr is called when a summary row is added. A list built once therefore still
    // follows a later change of language. The context must stay the class name, since tr looks the
    // texts up under it.
    static const QList<std::pair<const char *, const char *>> views{
        {"Memo42", QT_TRANSLATE_NOOP("TChDschFReportExp", "Fuel at the start of the period, l:")},
        {"Memo31", QT_TRANSLATE_NOOP("TChDschFReportExp", "Fuel at the end of the period, l:")},
        {"Memo36", QT_TRANSLATE_NOOP("TChDschFReportExp", "Fuel filled, l:")},
        {"Memo41", QT_TRANSLATE_NOOP("TChDschFReportExp", "Fuel drained, l:")},
        {"Memo34", QT_TRANSLATE_NOOP("TChDschFReportExp", "Fuel used, l:")},
        {"Memo45", QT_TRANSLATE_NOOP("TChDschFReportExp", "Fuel used while moving, l:")},
        {"Memo23", QT_TRANSLATE_NOOP("TChDschFReportExp", "Fuel used while parked, l:")},
        {"Memo25", QT_TRANSLATE_NOOP("TChDschFReportExp", "Mileage, km:")},
        {"Memo53", QT_TRANSLATE_NOOP("TChDschFReportExp", "Engine hours:")},
        {"Memo54", QT_TRANSLATE_NOOP("TChDschFReportExp", "Fuel used per 100 km, l:")},
        {"Memo55",
         QT_TRANSLATE_NOOP("TChDschFReportExp", "Fuel used per 100 km, parking included, l:")},
        {"Memo30", QT_TRANSLATE_NOOP("TChDschFReportExp", "Fuel used per engine hour, l:")},
    };
    return views;
}

} // namespace

TChDschFReportExp::TChDschFReportExp(TComForm *form, const QString &baseName)
    : TReportSheetExporter(form, baseName, CellCount) {
    ClearCellsAfterRow = true;
    // Group, object and total captions share one writer and differ in the last column covered: H,
    // D or A. Summary and meter rows share WriteLabelled and differ in how the value is put into
    // its cell.
    Writers = {
        {TitleRow, [this](const TSheetRow &row, int r) { WriteTitle(row, r); }},
        {PeriodRow, [this](const TSheetRow &row, int r) { WritePeriod(row, r); }},
        {HeaderRow, [this](const TSheetRow &row, int r) { WriteHeader(row, r); }},
        {GroupRow, [this](const TSheetRow &row, int r) { WriteCaption(row, r, 'H'); }},
        {ObjectRow, [this](const TSheetRow &row, int r) { WriteCaption(row, r, 'D'); }},
        {TotalRow, [this](const TSheetRow &row, int r) { WriteCaption(row, r, 'A'); }},
        {EventRow, [this](const TSheetRow &row, int r) { WriteEvent(row, r); }},
        {SummaryRow, [this](const TSheetRow &row, int r) { WriteLabelled(row, r, false); }},
        {MeterRow, [this](const TSheetRow &row, int r) { WriteLabelled(row, r, true); }},
        {NoSensorsRow,
         [this](const TSheetRow &row, int r) {
             Format(Range('A', 'H', r), White, Fonts.TitleLabel, Left, true);
             WriteText(Cell('A', r), row.Text(1));
         }},
    };
}

void TChDschFReportExp::PageSetup() {
    Office->SetPageMargins(2000, 500, 500, 500);
    Office->SetPageOrientation(2);
    // One width for each column from A to H. The array is indexed from 0 while the columns are
    // numbered from 1, so the last pass sets column 8 from widths[7]; the loop bound and the array
    // must change together.
    const int widths[] = {3000, 3000, 3200, 2900, 2900, 2900, 2000, 5000};
    for (int column = 0; column < 8; ++column)
        Office->SetColumnWidth(column + 1, widths[column]);
}

// ---- collecting -------------------------------------------------------------

TReportSheetExporter::TViewAction TChDschFReportExp::CellAction(int index) {
    // The index is captured by value because the action runs after this call has returned.
    return [this, index](const TReportView &view) { SetCell(index, {MemoLine(view, 0)}); };
}

// Takes the flow-meter figures from the computed totals, not from the printed text; the tag is the
// object's index in Values.Objects, written as a decimal number.
void TChDschFReportExp::AddMeterRows(const QString &tag) {
    bool ok = false;
    const std::size_t index = tag.toULongLong(&ok);
    // An empty or non-numeric tag, an unset list or an index past its end adds no rows. With three
    // objects the tag "2" is the last one accepted.
    if (!ok || !Values.Objects || index >= Values.Objects->size())
        return;
    const TFuelTotals &totals = (*Values.Objects)[index].Totals;
    const QChar separator = TextDecimalSeparator();
    const auto one = [separator](double value) { return FormatFloat(QStringLiteral("0.0"), value, separator); };
    AddRow(MeterRow, {{tr("Fuel used, l:")}, {one(totals.RASHOD)}});
    // The rate per 100 km needs a run above 5: a run of 5 gives "-", a run of 6 gives the figure.
    // WriteLabelled has to accept that dash in place of a number.
    AddRow(MeterRow, {{tr("Fuel used per 100 km, l:")},
                      {totals.Run > 5 ? one(totals.SPENTON100RASH) : QStringLiteral("-")}});
    AddRow(MeterRow, {{tr("Fuel used per engine hour, l:")}, {one(totals.SPENTONHOURRASH)}});
}

void TChDschFReportExp::AddHeading(const TReportView &title, const QList<TSheetRow> &afterTitle) {
    AddBlankRow();
    AddRow(TitleRow, {{MemoText(title)}});
    // These rows go between the title and the period and keep the kind they came with, which
    // decides their writer.
    for (const TSheetRow &row : afterTitle)
        AddRow(row.Kind, row.Fields);
    // "0" and "1" are not printed: WritePeriod reads them as a choice between the start and the
    // end of the period.
    AddRow(PeriodRow, {{tr("Period start:")}, {QStringLiteral("0")}});
    AddRow(PeriodRow, {{tr("Period end:")}, {QStringLiteral("1")}});
    AddBlankRow();
    Title = FrViewMemoText(title.Memo);
    AddBlankRow();
}

// Closes an event row, so the views of its other cells must have been met before. The elements
// count from 0, hence the 1 added: with Lat, which is 9, the row takes 10 cells, the whole of
// CellCount.
void TChDschFReportExp::AddEvent(const TReportView &line, int last) {
    SetCell(Line, {MemoLine(line, 0)});
    AddCellsRow(EventRow, last + 1);
}

TReportSheetExporter::TViewMap TChDschFReportExp::ChooseViews() {
    TViewMap views{
        {QStringLiteral("Memo2"), [this](const TReportView &view) { AddHeading(view); }},
        {QStringLiteral("Memo1_4"),
         [this](const TReportView &) {
             // WriteHeader also fills the sheet row above this one. No blank row is added here,
             // because the heading and the object caption both end with one; a header put straight
             // after a filled row would be written over it.
             AddRow(HeaderRow, {{tr("#")}, {tr("Type")}, {tr("Begin time")}, {tr("End time")}, {tr("Initial volume")},
                                {tr("Final volume")}, {tr("Volume, l")}, {tr("Place")}});
         }},
        {QStringLiteral("Memo37"), [this](const TReportView &view) { AddRow(NoSensorsRow, {{MemoLine(view, 0)}}); }},
        {QStringLiteral("Memo65"),
         [this](const TReportView &view) {
             AddBlankRow();
             AddRow(GroupRow, {{MemoText(view)}});
         }},
        {QStringLiteral("Memo64"),
         [this](const TReportView &view) {
             AddBlankRow();
             AddRow(ObjectRow, {{MemoText(view)}});
             AddBlankRow();
         }},
        {QStringLiteral("Memo51"), CellAction(Type)},
        {QStringLiteral("Memo11"), [this](const TReportView &view) { SetCell(Begin, {MemoText(view)}); }},
        {QStringLiteral("Memo13"), [this](const TReportView &view) { SetCell(End, {MemoText(view)}); }},
        {QStringLiteral("Memo47"), CellAction(From)},
        {QStringLiteral("Memo8"), CellAction(To)},
        {QStringLiteral("Memo18"), CellAction(Value)},
        {QStringLiteral("Memo14"),
         [this](const TReportView &view) {
             SetCell(Place, {MemoLine(view, 0)});
             // A tag without coordinates gives two empty texts, so both cells are set in either
             // case and keep nothing of an earlier event.
             const TCoordinateTexts coordinates = CoordinateTexts(view.Tag).value_or(TCoordinateTexts{});
             SetCell(Lon, {coordinates.Lon});
             SetCell(Lat, {coordinates.Lat});
         }},
        {QStringLiteral("Memo52"), [this](const TReportView &view) { AddEvent(view, Lat); }},
        {QStringLiteral("Memo50"),
         [this](const TReportView &view) {
             // The view's own text is not used here: it marks the place of the block, and its tag
             // leads AddMeterRows to the object.
             AddBlankRow();
             AddRow(TotalRow, {{tr("Total:")}});
             AddMeterRows(view.Tag);
         }},
    };
    // A structured binding cannot be captured by name in C++17, so the label is copied into
    // `text`. It is a pointer to a string literal, which stays valid for as long as the action may
    // run.
    for (const auto &[name, label] : SummaryViews())
        views.insert(QString::fromLatin1(name), [this, text = label](const TReportView &view) {
            AddRow(SummaryRow, {{tr(text)}, {MemoLine(view, 0)}});
        });
    return views;
}

// ---- writing ----------------------------------------------------------------

// The export moment is the moment the sheet is written.
void TChDschFReportExp::WriteTitle(const TSheetRow &row, int r) {
    Format(Range('A', 'D', r), Silver, Fonts.ReportTitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    Format(Cell('H', r), Silver, Fonts.TitleLabel, Centre, false);
    Office->SetCellDateTime(Cell('H', r), Now());
}

void TChDschFReportExp::WritePeriod(const TSheetRow &row, int r) {
    Format(Range('A', 'C', r), White, Fonts.TitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    Format(Range('D', 'H', r), White, Fonts.TitleLabel, Left, true);
    // The bounds are read from Values at this point, not when the row was collected, so Values
    // must stay set until the sheet is written. They are held in UTC and shown in local time; any
    // mark other than "0" selects the end.
    Office->SetCellDateTime(Cell('D', r), UTCToLocal(row.Text(2) == u'0' ? Values.PeriodStart : Values.PeriodEnd));
}

// Each caption over this row and the blank one above it.
void TChDschFReportExp::WriteHeader(const TSheetRow &row, int r) {
    // The caption goes into the upper cell of its pair. At c = 7 the column is 'H' and the text is
    // field 8, the place.
    for (int c = 0; c < 8; ++c) {
        const char column = char('A' + c);
        Format(Range(column, r - 1, column, r), White, Fonts.TitleLabel, Centre, true);
        WriteText(Cell(column, r - 1), row.Text(c + 1));
    }
}

void TChDschFReportExp::WriteCaption(const TSheetRow &row, int r, char last) {
    // With 'A' as the last column there is one cell and no range, so the closing flag, which goes
    // with ranges of several cells, is off.
    Format(last == 'A' ? Cell('A', r) : Range('A', last, r), Silver, Fonts.ReportTitleLabel, Left, last != 'A');
    WriteText(Cell('A', r), row.Text(1));
}

// Fields 1 to 8 fill the columns A to H in order; fields 9 and 10 hold the coordinates and have no
// column of their own.
void TChDschFReportExp::WriteEvent(const TSheetRow &row, int r) {
    Format(Range('A', 'H', r), White, Fonts.TextLabel, Centre, false);
    WriteText(Cell('A', r), row.Text(1));
    WriteText(Cell('B', r), row.Text(2));
    WriteDateTime(Cell('C', r), row.Field(3));
    WriteDateTime(Cell('D', r), row.Field(4));
    WriteNumber(Cell('E', r), row.Text(5));
    WriteNumber(Cell('F', r), row.Text(6));
    WriteNumber(Cell('G', r), row.Text(7));
    if (PlaceLinks)
        Office->AddHyperlink(Cell('H', r), MapLink(row.Text(9), row.Text(10)), MapLinkTip(), row.Text(8));
    else
        Office->SetCellString(Cell('H', r), row.Text(8));
}

void TChDschFReportExp::WriteLabelled(const TSheetRow &row, int r, bool whole) {
    Format(Range('A', 'C', r), White, Fonts.TextLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    Format(Range('D', 'H', r), White, Fonts.TextLabel, Left, true);
    // A meter value was made by AddMeterRows and is a number or "-"; a summary value is the text
    // of a printed view and goes through WriteNumber.
    if (whole)
        Office->SetCellNumberOrDash(Cell('D', r), row.Text(2));
    else
        WriteNumber(Cell('D', r), row.Text(2));
}
