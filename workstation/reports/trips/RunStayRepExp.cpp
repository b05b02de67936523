/*
 * Turns the printed views of a trips report into spreadsheet rows in two stages. While collecting,
 * an action tied to a view's name puts its text in a numbered cell or adds a finished row of some
 * kind. While writing, the Writers table gives each row kind the method that formats it and fills
 * columns A to F, or A to H for the waybill. ChooseViews prepares both: it installs the writers
 * first and then returns the view map that fits the layout and template. Collected cells count
 * from 0 and a row's fields from 1, so a cell is read back at its index plus one.
 */
#include "workstation/reports/trips/RunStayRepExp.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/OpenOffice.h"
#include "workstation/reports/trips/RunStayPutEvents.h"

namespace {

// Positions of the collected cells. PlaceCell is 6, so the writers find the place in field 7.
enum TCell { TypeCell = 0, BeginCell, EndCell, RunCell, SpeedCell, FuelCell, PlaceCell, LonCell, LatCell };
// TypeCell to LatCell, 0 to 8, make 9 fields. The waybill's cells go on from there: the
// destination is 9, its coordinates 10 and 11, and WaybillCells comes out as 12.
constexpr int DataFields = 9;
// The waybill's trip row adds the destination after the trips report's fields.
enum TWaybillCell { DestinationCell = DataFields, DestinationLonCell, DestinationLatCell, WaybillCells };

} // namespace

TRunStayReportExp::TRunStayReportExp(TComForm *form, const QString &baseName, int cellCount)
    : TReportSheetExporter(form, baseName, cellCount) {}

QString TRunStayReportExp::PeriodFormat() { return ShortDateFormat() + u' ' + LongTimeFormat(); }

// The writers must be installed before the map is asked for. UseStandardLayout replaces the whole
// table, and the waybill's BuiltInViews then adds two writers of its own, which a later call would
// wipe out.
TReportSheetExporter::TViewMap TRunStayReportExp::ChooseViews() {
    if (Detail != 0) {
        WriteDetailSheet();
        return DetailViews();
    }
    UseStandardLayout();
    return BuiltInTemplate ? BuiltInViews() : StandardViews();
}

void TRunStayReportExp::PageSetup() {
    Office->SetPageMargins(1000, 500, 500, 500);
    const int widths[] = {4500, 2700, 2700, 2080, 2640, 2800};
    // Columns count from 1 in the office calls, so the first width goes to A and the sixth to F.
    for (int column = 0; column < 6; ++column)
        Office->SetColumnWidth(column + 1, widths[column]);
}

// ---- collecting -------------------------------------------------------------

TReportSheetExporter::TViewAction TRunStayReportExp::TitleAction() {
    return [this](const TReportView &view) {
        const QString format = PeriodFormat();
        // The bounds are kept in UTC and shown in local time. The format travels with the text, so
        // the writer knows how the date is notated.
        const auto bound = [&format](TDateTime utc) { return TSheetField{FormatDateTime(format, UTCToLocal(utc)), format}; };
        AddBlankRow();
        AddRow(TitleRow, {{MemoLines(view)}});
        AddRow(PeriodRow, {{tr("Period start:")}, bound(PeriodStart)});
        AddRow(PeriodRow, {{tr("Period end:")}, bound(PeriodEnd)});
        for (int i = 0; i < 3; ++i)
            AddBlankRow();
        // Sets the exporter's title, which is separate from the title row collected from the view
        // above.
        Title = tr("Trips and parking report");
    };
}

TReportSheetExporter::TViewAction TRunStayReportExp::HeaderAction(const QString &kind, const QStringList &titles) {
    // The captures are copies because the action runs long after the map is built. The blank row
    // added first is needed: the header writers start their cells one row above the header's own.
    // Clearing the cells keeps values gathered before the header out of the first data row.
    return [this, kind, titles](const TReportView &) {
        AddBlankRow();
        QList<TSheetField> fields;
        for (const QString &title : titles)
            fields << TSheetField{title};
        AddRow(kind, fields);
        ClearCells();
    };
}

TReportSheetExporter::TViewAction TRunStayReportExp::CellAction(int index, QString (*textOf)(const TReportView &)) {
    // The text only waits in its cell here; it reaches the sheet once a row-ending view collects
    // the row.
    return [this, index, textOf](const TReportView &view) { SetCell(index, {textOf(view), view.DisplayFormat}); };
}

// Closes a row, so the view it is tied to has to come after the row's other views; whatever is set
// later belongs to the next row. With `fields` at 0 the row takes 9 cells, while the waybill
// passes 12 to include the destination.
TReportSheetExporter::TViewAction TRunStayReportExp::RowEndAction(const QString &kind, int index,
                                                                  QString (*textOf)(const TReportView &), int fields) {
    return [this, kind, index, textOf, fields](const TReportView &view) {
        SetCell(index, {textOf(view), view.DisplayFormat});
        AddCellsRow(kind, fields > 0 ? fields : DataFields);
        ClearCells();
    };
}

// A view tagged with a place ("lon;lat") marks its row as a parking: the
// place text, and its coordinates as the link takes them.
TReportSheetExporter::TViewAction TRunStayReportExp::PlaceAction() {
    return [this](const TReportView &view) {
        if (view.Tag.isEmpty()) {
            SetCell(PlaceCell, {});
            return;
        }
        SetPlaceCells(view, PlaceCell, LonCell, LatCell);
        // WriteDataRow tells a parking from a trip by the empty speed, so the speed is removed
        // here. A speed set after this view would turn the row back into a trip.
        SetCell(SpeedCell, {});
    };
}

void TRunStayReportExp::SetPlaceCells(const TReportView &view, int placeCell, int lonCell, int latCell) {
    SetCell(placeCell, {MemoLines(view)});
    // The place text is stored in either case; the coordinates are stored only when the tag can be
    // read as a pair.
    if (const std::optional<TCoordinateTexts> coordinates = CoordinateTexts(view.Tag)) {
        SetCell(lonCell, {coordinates->Lon});
        SetCell(latCell, {coordinates->Lat});
    }
}

// The label is translated when the action runs, so callers mark it with QT_TR_NOOP for the
// translation tools. The pointer is kept, not the characters, so it must be a string literal. The
// suffix is added after translation, which lets "Max. speed" serve both the column header and the
// total "Max. speed:".
TReportSheetExporter::TViewAction TRunStayReportExp::SumAction(const QString &kind, const char *label,
                                                               const QString &suffix) {
    return [this, kind, label, suffix](const TReportView &view) {
        AddRow(kind, {{tr(label) + suffix}, {MemoText(view)}});
    };
}

namespace {

// The group and object bands, alike in every trips template.
void AddBandViews(TReportSheetExporter::TViewMap &views, const std::function<void(const QString &, const QString &)> &add) {
    // A free function has no exporter to add rows to, so the caller passes that step in as `add`,
    // and each action keeps its own copy.
    views.insert(QStringLiteral("Memo38"), [add](const TReportView &view) {
        add(TRunStayReportExp::GroupRow, TReportSheetExporter::MemoLines(view));
    });
    views.insert(QStringLiteral("Memo31"), [add](const TReportView &view) {
        add(TRunStayReportExp::ObjectRow, TReportSheetExporter::MemoLines(view));
    });
}

} // namespace

TReportSheetExporter::TViewMap TRunStayReportExp::StandardViews() {
    // Memo11, the begin time, closes the data row, so it is the last view of a row to count.
    // Memo21 and Memo51 both fill the type cell, and the later one wins.
    TViewMap views{
        {QStringLiteral("Memo2"), TitleAction()},
        {QStringLiteral("Memo4"),
         HeaderAction(HeaderRow, {tr("Type"), tr("Begin time"), tr("End time"), tr("Distance, km"), tr("Max. speed"),
                                  tr("~Fuel used, l"), tr("~Fuel used, l")})},
        {QStringLiteral("Memo51"), CellAction(TypeCell, MemoText)},
        {QStringLiteral("Memo11"), RowEndAction(DataRow, BeginCell, MemoText)},
        {QStringLiteral("Memo13"), CellAction(EndCell, MemoText)},
        {QStringLiteral("Memo47"), CellAction(RunCell, FirstLine)},
        {QStringLiteral("Memo8"), CellAction(SpeedCell, FirstLine)},
        {QStringLiteral("Memo28"), CellAction(FuelCell, FirstLine)},
        {QStringLiteral("Memo14"), PlaceAction()},
        // With the standard template the next row's type takes column A again.
        {QStringLiteral("Memo21"), CellAction(TypeCell, MemoText)},
        {QStringLiteral("Memo27"), SumAction(ParkingSumRow, QT_TR_NOOP("Total parking time:"))},
        {QStringLiteral("Memo43"), SumAction(TextSumRow, QT_TR_NOOP("Total moving time:"))},
        {QStringLiteral("Memo36"), SumAction(NumberSumRow, QT_TR_NOOP("Max. speed"), QStringLiteral(":"))},
        {QStringLiteral("Memo34"), SumAction(NumberSumRow, QT_TR_NOOP("Distance, km:"))},
        {QStringLiteral("Memo45"),
         SumAction(NumberSumRow, QT_TR_NOOP("Fuel used by the norm, l:"))},
        {QStringLiteral("Memo25"), SumAction(TextSumRow, QT_TR_NOOP("Fuel used by the sensors, l:"))},
    };
    // The waybill turns these two rows off through its options, even when it exports with this
    // map.
    if (Options.VolumeRows) {
        views.insert(QStringLiteral("Memo29"), SumAction(TextSumRow, QT_TR_NOOP("Init. volume")));
        views.insert(QStringLiteral("Memo40"), SumAction(TextSumRow, QT_TR_NOOP("Final volume")));
    }
    AddBandViews(views, [this](const QString &kind, const QString &text) {
        AddBlankRow();
        // Empties the type cell so that a type gathered before the band is not carried into a row
        // below it.
        SetCell(TypeCell, {});
        AddRow(kind, {{text}});
    });
    return views;
}

// The detail template: a row per time, closed by its description; the
// head and the totals labelled in the page's words.
TReportSheetExporter::TViewMap TRunStayReportExp::DetailViews() {
    // Fills the header's fields 4 to 7, which WriteDetailHeader does not read.
    const QString dash = QStringLiteral("-");
    // The label is looked up when the total is met, not when the map is built. Its view must
    // therefore have passed through KeepWords earlier, as Memo21 does for the total in Memo34.
    const auto sum = [this](const QString &kind, const QString &labelView) {
        return [this, kind, labelView](const TReportView &view) {
            AddRow(kind, {{Words(labelView)}, {MemoText(view)}});
        };
    };
    // The cells are reused with other contents: the type cell holds the time and the fuel cell the
    // description, whose view Memo28 closes the row.
    TViewMap views{
        {QStringLiteral("Memo1"), TitleAction()},
        {QStringLiteral("Memo5"), KeepWords()},
        {QStringLiteral("Memo6"), KeepWords()},
        {QStringLiteral("Memo7"),
         [this, dash](const TReportView &view) {
             // The header action is made and run at once, because its first two titles are known
             // only after Memo5 and Memo6 have been kept.
             HeaderAction(HeaderRow, {Words(QStringLiteral("Memo5")), Words(QStringLiteral("Memo6")), MemoText(view),
                                      dash, dash, dash, dash})(view);
         }},
        {QStringLiteral("Memo11"), CellAction(TypeCell, MemoText)},
        {QStringLiteral("Memo14"), PlaceAction()},
        {QStringLiteral("Memo28"), RowEndAction(DataRow, FuelCell, MemoText)},
        {QStringLiteral("Memo21"), KeepWords()},
        {QStringLiteral("Memo34"), sum(ParkingSumRow, QStringLiteral("Memo21"))},
        {QStringLiteral("Memo42"), KeepWords()},
        {QStringLiteral("Memo43"), sum(TextSumRow, QStringLiteral("Memo42"))},
        {QStringLiteral("Memo35"), KeepWords()},
        {QStringLiteral("Memo36"), sum(NumberSumRow, QStringLiteral("Memo35"))},
        {QStringLiteral("Memo33"), KeepWords()},
        {QStringLiteral("Memo37"), sum(NumberSumRow, QStringLiteral("Memo33"))},
    };
    AddBandViews(views, [this](const QString &kind, const QString &text) {
        AddBlankRow();
        // In this layout the cell holds a time, which must not pass over the band either.
        SetCell(TypeCell, {});
        AddRow(kind, {{text}});
    });
    return views;
}

// ---- writing ----------------------------------------------------------------

bool TRunStayReportExp::LinkPlaces() const { return Office->IsExcel || Options.LinkInCalc; }

// Assigns the whole table, so a writer that differs has to be put in after this call.
void TRunStayReportExp::UseStandardLayout() {
    const auto guarded = [this](TValue value) {
        // A total that cannot be written is left out; the export goes on.
        return [this, value](const TSheetRow &row, int r) {
            // WriteLabelled writes the label before the value, so when the value fails the label
            // stays in the sheet. The period rows are not wrapped like this, and an error there
            // reaches the caller.
            try {
                WriteLabelled(row, r, value);
            } catch (const std::exception &) {
            }
        };
    };
    Writers = {
        {TitleRow, [this](const TSheetRow &row, int r) { WriteTitle(row, r); }},
        {ObjectRow, [this](const TSheetRow &row, int r) { WriteBand(row, r, 'D'); }},
        {GroupRow, [this](const TSheetRow &row, int r) { WriteBand(row, r, 'F'); }},
        {HeaderRow, [this](const TSheetRow &row, int r) { WriteHeader(row, r); }},
        {PeriodRow, [this](const TSheetRow &row, int r) { WriteLabelled(row, r, TValue::DateTime); }},
        {TextSumRow, guarded(TValue::Text)},
        {ParkingSumRow, guarded(TValue::Text)},
        {NumberSumRow, guarded(TValue::Number)},
        {DataRow, [this](const TSheetRow &row, int r) { WriteDataRow(row, r); }},
    };
}

// Writes nothing itself; it swaps two writers of the standard table. Titles, periods, bands and
// totals keep the standard ones, since their rows have the same fields in both layouts.
void TRunStayReportExp::WriteDetailSheet() {
    UseStandardLayout();
    Writers[HeaderRow] = [this](const TSheetRow &row, int r) { WriteDetailHeader(row, r); };
    Writers[DataRow] = [this](const TSheetRow &row, int r) { WriteDetailRow(row, r); };
}

void TRunStayReportExp::WriteTitle(const TSheetRow &row, int r) {
    Format(Range('A', 'D', r), Silver, Fonts.ReportTitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    Office->FormatRange(Cell('F', r), Grey, QString(), true, false, Centre, Centre, Fonts.TitleLabel, 1, Silver);
    // The time of the export, not a time of the report's period.
    Office->SetCellDateTime(Cell('F', r), Now());
}

// `last` is the right-hand column of the band: D for an object, F for a group.
void TRunStayReportExp::WriteBand(const TSheetRow &row, int r, char last) {
    Format(Range('A', last, r), Silver, Fonts.ReportTitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
}

// Each column over two rows: the blank one above and the header's own.
void TRunStayReportExp::WriteHeader(const TSheetRow &row, int r) {
    // Seven titles are collected for six columns. Field 6 is skipped and column F takes field 7,
    // which carries the same fuel title in the standard map.
    const int fields[] = {1, 2, 3, 4, 5, 7};
    for (int c = 0; c < 6; ++c) {
        const char column = char('A' + c);
        // For a header at row 9 column A covers A8:A9 and the text goes into A8. This relies on
        // the blank row HeaderAction adds.
        Format(Range(column, r - 1, column, r), White, Fonts.TitleLabel, Centre, true);
        WriteText(Cell(column, r - 1), row.Text(fields[c]));
    }
}

void TRunStayReportExp::WriteLabelled(const TSheetRow &row, int r, TValue value) {
    Format(Range('A', 'B', r), White, Fonts.TitleLabel, Right, true);
    Format(Range('C', 'F', r), White, Fonts.TitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    // A date is passed as a whole field, because its format is needed along with its text; the
    // other two need the text alone.
    switch (value) {
    case TValue::Text: WriteText(Cell('C', r), row.Text(2)); break;
    case TValue::Number: WriteNumber(Cell('C', r), row.Text(2)); break;
    case TValue::DateTime: WriteDateTime(Cell('C', r), row.Field(2)); break;
    }
}

void TRunStayReportExp::WritePlace(const QString &cell, const TSheetRow &row, bool link) {
    WritePlace(cell, row, link, PlaceCell, LonCell, LatCell);
}

void TRunStayReportExp::WritePlace(const QString &cell, const TSheetRow &row, bool link, int placeCell, int lonCell,
                                   int latCell) {
    // The cells hold longitude before latitude, but the map link takes latitude first. The place
    // text becomes the link's caption, or the plain cell text when no link is wanted.
    if (link)
        Office->AddHyperlink(cell, MapLink(row.Text(latCell + 1), row.Text(lonCell + 1)), MapLinkTip(),
                             row.Text(placeCell + 1));
    else
        WriteText(cell, row.Text(placeCell + 1));
}

// A row without a maximum speed is a parking: its place over D:F, or D:E
// with its fuel in F.
void TRunStayReportExp::WriteDataRow(const TSheetRow &row, int r) {
    // The whole row is formatted cell by cell first; a parking then formats its place range again
    // below.
    Format(Range('A', 'F', r), White, Fonts.TextLabel, Centre, false);
    WriteText(Cell('A', r), row.Text(TypeCell + 1));
    WriteDateTime(Cell('B', r), row.Field(BeginCell + 1));
    WriteDateTime(Cell('C', r), row.Field(EndCell + 1));
    // A trip uses D, E and F for run, speed and fuel and ends here, so its place is not written.
    if (!row.Text(SpeedCell + 1).isEmpty()) {
        WriteNumber(Cell('D', r), row.Text(RunCell + 1));
        WriteNumber(Cell('E', r), row.Text(SpeedCell + 1));
        WriteNumber(Cell('F', r), row.Text(FuelCell + 1));
        return;
    }
    SetRowHeight(r, RowHeightOfPlace);
    WritePlace(Cell('D', r), row, LinkPlaces());
    // In row 5 the place covers D5:E5 and the fuel stands in F5; without parking fuel the place
    // covers D5:F5.
    if (ShowStayFuel) {
        Format(Range('D', 'E', r), White, Fonts.TextLabel, Centre, true);
        WriteNumber(Cell('F', r), row.Text(FuelCell + 1));
    } else {
        Format(Range('D', 'F', r), White, Fonts.TextLabel, Centre, true);
    }
}

// Reads the first three fields: the time heading over A, the place heading over B:E and the
// description heading over F, each starting in the row above.
void TRunStayReportExp::WriteDetailHeader(const TSheetRow &row, int r) {
    Format(Range('A', r - 1, 'A', r), White, Fonts.TitleLabel, Centre, true);
    WriteText(Cell('A', r - 1), row.Text(1));
    Format(Range('B', r - 1, 'E', r), White, Fonts.TitleLabel, Centre, true);
    WriteText(Cell('B', r - 1), row.Text(2));
    Format(Range('F', r - 1, 'F', r), White, Fonts.TitleLabel, Centre, true);
    WriteText(Cell('F', r - 1), row.Text(3));
}

void TRunStayReportExp::WriteDetailRow(const TSheetRow &row, int r) {
    Format(Cell('A', r), White, Fonts.TextLabel, Centre, false);
    Format(Range('B', 'E', r), White, Fonts.TextLabel, Centre, true);
    Format(Cell('F', r), White, Fonts.TextLabel, Centre, false);
    WriteDateTime(Cell('A', r), row.Field(1));
    // Links whichever office program is used, without asking LinkPlaces.
    WritePlace(Cell('B', r), row, true);
    // Written as text, not as a number, because in this layout the fuel cell holds the
    // description.
    WriteText(Cell('F', r), row.Text(FuelCell + 1));
}

// ---- the waybill ------------------------------------------------------------

TRunStayPutReportExp::TRunStayPutReportExp(TComForm *form, const QString &baseName)
    : TRunStayReportExp(form, baseName, WaybillCells) {
    // Both options matter when the waybill is exported from a picked template file, which goes
    // through StandardViews and the standard data row. The waybill's own trip row links its places
    // regardless of them.
    Options.LinkInCalc = true;
    Options.VolumeRows = false;
}

// The waybill template's trip row: line number, departure and arrival
// (the texts its before-print tags the hour views with), the run and the
// places of departure and destination; it has no totals of the trips report.
TReportSheetExporter::TViewMap TRunStayPutReportExp::BuiltInViews() {
    // The time is taken from the view's tag instead of its printed text, with the format the tag
    // was written in, so the full date and time reach the sheet.
    const auto tagged = [this](int index) {
        return [this, index](const TReportView &view) { SetCell(index, {view.Tag, TRunStayPutEvents::TimeTagFormat()}); };
    };
    // The names mean other things here than in the standard map: Memo8 is the destination, not the
    // speed, and Memo25 the arrival, not a fuel total. Memo11 just fills its cell, and the row is
    // closed by Memo23 with the run.
    TViewMap views{
        {QStringLiteral("Head1"), TitleAction()},
        {QStringLiteral("Memo31"),
         [this](const TReportView &view) {
             AddBlankRow();
             AddRow(ObjectRow, {{MemoLines(view)}});
         }},
        {QStringLiteral("Memo1"), HeaderAction(WaybillHeaderRow, {tr("No."), tr("Begin time"), tr("End time"),
                                                                  tr("Dist., km"), tr("Place of departure"),
                                                                  tr("Place of destination")})},
        {QStringLiteral("Memo21"), CellAction(TypeCell, MemoText)},
        {QStringLiteral("Memo11"), tagged(BeginCell)},
        {QStringLiteral("Memo25"), tagged(EndCell)},
        {QStringLiteral("Memo14"), PlaceAction()},
        {QStringLiteral("Memo8"),
         [this](const TReportView &view) {
             SetPlaceCells(view, DestinationCell, DestinationLonCell, DestinationLatCell);
         }},
        {QStringLiteral("Memo23"), RowEndAction(WaybillTripRow, RunCell, FirstLine, WaybillCells)},
    };
    // Added to the table that ChooseViews has just filled through UseStandardLayout.
    Writers[WaybillHeaderRow] = [this](const TSheetRow &row, int r) { WriteWaybillHeader(row, r); };
    Writers[WaybillTripRow] = [this](const TSheetRow &row, int r) { WriteWaybillTrip(row, r); };
    return views;
}

// Fields 1 to 4 go to columns A to D, one each; fields 5 and 6 head the column pairs E:F and G:H.
// As in the other headers, the row above must be blank.
void TRunStayPutReportExp::WriteWaybillHeader(const TSheetRow &row, int r) {
    for (int c = 0; c < 4; ++c) {
        const char column = char('A' + c);
        Format(Range(column, r - 1, column, r), White, Fonts.TitleLabel, Centre, true);
        WriteText(Cell(column, r - 1), row.Text(c + 1));
    }
    Format(Range('E', r - 1, 'F', r), White, Fonts.TitleLabel, Centre, true);
    WriteText(Cell('E', r - 1), row.Text(5));
    Format(Range('G', r - 1, 'H', r), White, Fonts.TitleLabel, Centre, true);
    WriteText(Cell('G', r - 1), row.Text(6));
}

// The destination takes G:H, as wide as the departure's E:F.
void TRunStayPutReportExp::PageSetup() {
    // The base sets columns 1 to 6; the two added here repeat the widths of E and F.
    TRunStayReportExp::PageSetup();
    Office->SetColumnWidth(7, 2640);
    Office->SetColumnWidth(8, 2800);
}

// The run keeps its column under "Distance, km"; the departure takes E:F,
// the destination G:H.
void TRunStayPutReportExp::WriteWaybillTrip(const TSheetRow &row, int r) {
    Format(Range('A', 'D', r), White, Fonts.TextLabel, Centre, false);
    Format(Range('E', 'F', r), White, Fonts.TextLabel, Centre, true);
    Format(Range('G', 'H', r), White, Fonts.TextLabel, Centre, true);
    // Applied to each trip, since a waybill row always has place columns, whereas the standard
    // layout raises only its parkings.
    SetRowHeight(r, RowHeightOfPlace);
    // The type cell carries the line number in this layout.
    WriteText(Cell('A', r), row.Text(TypeCell + 1));
    WriteDateTime(Cell('B', r), row.Field(BeginCell + 1));
    WriteDateTime(Cell('C', r), row.Field(EndCell + 1));
    WriteNumber(Cell('D', r), row.Text(RunCell + 1));
    WritePlace(Cell('E', r), row, true);
    // Cells 9, 10 and 11 are read as fields 10, 11 and 12, the last three of the waybill row.
    WritePlace(Cell('G', r), row, true, DestinationCell, DestinationLonCell, DestinationLatCell);
}
