/*
 * Turns the views of the tanker report into spreadsheet rows. ChooseViews maps a view's name to an
 * action that sets a cell or adds a row of some kind, and Writers maps a row kind to the function
 * that formats and writes it. The transport row and the totals block are written here; the other
 * kinds rely on the base class. Event texts are taken from the views, while the vehicle and the
 * totals come straight from the report state, so the state must be computed before the export.
 */
#include "workstation/reports/tanker/FuelRep2Exp.h"

#include "platform/datetime/FloatFormat.h"
#include "workstation/reports/framework/OpenOffice.h"
#include "workstation/reports/tanker/TankerPage.h"

// The state is held by reference and must outlive the exporter. The report form declares State
// before SheetExport, so the exporter is destroyed first.
TFuelReport2FrmExp::TFuelReport2FrmExp(TComForm *form, const QString &baseName, const TTankerState &state)
    : TChDschFReportExp(form, baseName), state_(state) {
    PlaceLinks = false;
    Writers.insert(TransportRow, [this](const TSheetRow &row, int r) { WriteTransport(row, r); });
    Writers.insert(MeterRow, [this](const TSheetRow &row, int r) { WriteTotals(row, r); });
}

TReportSheetExporter::TViewMap TFuelReport2FrmExp::ChooseViews() {
    // The inner lambda copies the index because it is called after this method has returned.
    const auto text = [this](int index) {
        return [this, index](const TReportView &view) { SetCell(index, {MemoText(view)}); };
    };
    return {
        {QStringLiteral("Memo2"),
         [this](const TReportView &view) {
             AddHeading(view, {{TransportRow, {{tr("Vehicle:")}, {state_.ObjectLabel}}}});
         }},
        {QStringLiteral("Memo1_4"),
         [this](const TReportView &) {
             AddBlankRow();
             AddBlankRow();
             AddRow(HeaderRow, {{tr("#")}, {tr("Type")}, {tr("Begin time")}, {tr("End time")},
                                {tr("Initial volume, l")}, {tr("Final volume, l")}, {tr("Value")}, {tr("Place")}});
         }},
        {QStringLiteral("Memo37"), [this](const TReportView &view) { AddRow(NoSensorsRow, {{MemoLine(view, 0)}}); }},
        {QStringLiteral("Memo51"), text(Type)},
        {QStringLiteral("Memo11"), text(Begin)},
        {QStringLiteral("Memo13"), text(End)},
        {QStringLiteral("Memo47"), CellAction(From)},
        {QStringLiteral("Memo8"), CellAction(To)},
        {QStringLiteral("Memo18"), CellAction(Value)},
        {QStringLiteral("Memo14"), CellAction(Place)},
        {QStringLiteral("Memo52"), [this](const TReportView &view) { AddEvent(view, Place); }},
        {QStringLiteral("Memo35"), [this](const TReportView &) { AddTotals(); }},
    };
}

// The volumes in whole litres whether the tanker has a level sensor or not;
// the drained volume only with one, and what was issued past an empty book
// where the page tells it.
void TFuelReport2FrmExp::AddTotals() {
    const TTankerResult &result = state_.Result;
    const auto whole = [](double litres) { return FormatFloat(QStringLiteral("0"), litres, TextDecimalSeparator()); };
    // A dash tells a drain that could not be measured from a measured 0.
    const QString drained = result.HasLevelSensor ? whole(result.LOSSTOTAL) : QStringLiteral("-");
    AddBlankRow();
    AddRow(TotalRow, {{tr("Total:")}});
    AddRow(MeterRow, {{tr("Initial volume, l") + u':'},
                      {whole(result.INITVOL)},
                      {tr("Drained from the tank, l") + u':'},
                      {drained}});
    AddRow(MeterRow, {{tr("Final volume, l") + u':'},
                      {whole(result.FINALVOL)},
                      {tr("Fuel issued, l") + u':'},
                      {whole(result.OUTVOL)}});
    // The two empty texts fill the second pair, as WriteTotals reads four texts from a row.
    if (result.ShowsIssuedBeyondBook())
        AddRow(MeterRow, {{tr("Issued beyond the book level, l") + u':'}, {whole(result.IssuedBeyondBook)}, {}, {}});
}

void TFuelReport2FrmExp::WriteTransport(const TSheetRow &row, int r) {
    Format(Range('A', 'C', r), White, Fonts.TitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    Format(Range('D', 'H', r), White, Fonts.TitleLabel, Left, true);
    Office->SetCellString(Cell('D', r), row.Text(2));
}

void TFuelReport2FrmExp::WriteTotals(const TSheetRow &row, int r) {
    // Each letter starts a pair of columns: 'A' gives A:B and 'G' gives G:H, together the eight
    // columns of the header.
    for (const char first : {'A', 'C', 'E', 'G'})
        Format(Range(first, char(first + 1), r), White, Fonts.TextLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    WriteNumber(Cell('C', r), row.Text(2));
    WriteText(Cell('E', r), row.Text(3));
    // This value can be the dash of a tanker without a level sensor, so it goes in as text, unlike
    // the volume in C.
    WriteText(Cell('G', r), row.Text(4));
}
