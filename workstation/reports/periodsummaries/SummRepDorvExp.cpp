/*
 * Turns the printed report into rows of a spreadsheet. ChooseViews fills two tables: writers by
 * row kind, and actions by view name that pick up the texts as the report prints. The data views
 * put their texts into cells one by one, LastElem closes them into a vehicle row, and the writer
 * of that kind later lays the row into the sheet. The order of the views fixes the field numbers
 * the column tables use, so the two have to change together.
 */
#include "workstation/reports/periodsummaries/SummRepDorvExp.h"

#include "workstation/reports/framework/OpenOffice.h"

#include <vector>

namespace {

using TWriter = TSummarySheetExporter::TWriter;

// One width for each of the sheet's CellCount columns, 16, although a vehicle row fills only the
// first 13.
const std::vector<int> SummaryColumnWidths = {3000, 3000, 1600, 1600, 2000, 2000, 1800, 1800,
                                 1400, 1400, 1800, 2000, 2000, 2500, 2500, 2000};

// The data band's views, A to M.
const char *const VehicleViews[] = {"MemoName",   "MemoVoditel", "MemoStartOdo", "MemoEndOdo",  "MemoStartFuel",
                                    "MemoFuelAdd", "MemoRashod", "MemoFuelEnd",  "MemoNorm",    "MemoRash",
                                    "MemoEconom", "MemoRun",     "MemoPrimechanie"};
// Must equal the length of VehicleViews, which ChooseViews indexes up to this count. A field
// number in VehicleColumns is the view's index plus one: MemoStartOdo has index 2 and is field 3,
// in column C.
constexpr int VehicleValues = 13;

// Name, the odometer as its texts, the fuel and rates as numbers; the
// driver and the remark always empty.
const std::vector<TSummarySheetExporter::TColumn> VehicleColumns = {
    {'A', 1, TWriter::Text},     {'C', 3, TWriter::Text},     {'D', 4, TWriter::Text},
    {'E', 5, TWriter::Decimal},  {'F', 6, TWriter::Decimal},  {'G', 7, TWriter::Decimal},
    {'H', 8, TWriter::Decimal},  {'I', 9, TWriter::Decimal},  {'J', 10, TWriter::Decimal},
    {'K', 11, TWriter::Decimal}, {'L', 12, TWriter::Decimal}};

// The single headings of the header row's fields.
const std::pair<char, int> SingleHeadings[] = {{'A', 1}, {'B', 2}, {'E', 4}, {'F', 5}, {'G', 6},
                                               {'H', 7}, {'K', 9}, {'L', 10}, {'M', 11}};

} // namespace

TCommReportExpDorv::TCommReportExpDorv(TComForm *form, const QString &baseName)
    : TSummarySheetExporter(form, baseName, CellCount) {}

TReportSheetExporter::TViewMap TCommReportExpDorv::ChooseViews() {
    // Cells and writers left from an earlier export are dropped, so each export starts afresh.
    ClearCells();
    Writers.clear();
    Writers.insert(TitleRow, [this](const TSheetRow &row, int r) { WriteTitle(row, r, QStringLiteral("L2:M2")); });
    // The period cells end with the value's own format, two-digit years.
    Writers.insert(PeriodStartRow, [this](const TSheetRow &row, int r) {
        WritePeriod(row, r, PeriodStart, 'M', TPeriodFormat::Short);
    });
    Writers.insert(PeriodEndRow, [this](const TSheetRow &row, int r) {
        WritePeriod(row, r, PeriodEnd, 'M', TPeriodFormat::Short);
    });
    Writers.insert(HeaderRow, [this](const TSheetRow &row, int r) { WriteHeader(row, r); });
    Writers.insert(VehicleRow, [this](const TSheetRow &row, int r) { WriteVehicle(row, r); });

    TViewMap views;
    views.insert(QStringLiteral("Memo2"), TitleAction());
    views.insert(QStringLiteral("Memo43"), [this](const TReportView &) {
        // WriteHeader also takes the sheet row above its own, merging cells in it and setting its
        // height, so that row has to be free of data.
        AddSpacer(QString(), 5);
        AddSpacer(QString(), 5);
        const bool technology = ReportMode == TVariantMode::Technology;
        // The order gives the field numbers WriteHeader reads: the odometer is field 3 and the
        // rate field 8, the two missing from SingleHeadings because they get sub-headings. An
        // inserted heading shifts every number after it.
        AddRow(HeaderRow, {{tr("Vehicle")},
                           {tr("Driver's name")},
                           {tr("Odometer")},
                           {tr("Fuel at departure, l")},
                           {tr("Fuel filled, l")},
                           {tr("Fuel consumption, l")},
                           {tr("Fuel at return, l")},
                           {technology ? tr("Fuel used per engine hour") : tr("Fuel cons. per 100 km")},
                           {tr("Fuel saved, l")},
                           {technology ? tr("Machine hours") : tr("Mileage, km")},
                           {tr("Remark")}});
    });
    // The cell number is captured by value, so each action keeps its own column after the loop
    // moves on. Only the first line of a memo is taken.
    for (int cell = 0; cell < VehicleValues; ++cell)
        views.insert(QString::fromLatin1(VehicleViews[cell]),
                     [this, cell](const TReportView &memo) { SetCell(cell, {MemoLine(memo, 0)}); });
    // The row is built from the cells filled so far, so LastElem has to print after the thirteen
    // value views.
    views.insert(QStringLiteral("LastElem"), [this](const TReportView &) { AddCellsRow(VehicleRow, VehicleValues); });
    return views;
}

void TCommReportExpDorv::PageSetup() { SetUpPage(2, SummaryColumnWidths); }

// Over its own row and the one above: the odometer and the rate over two
// columns each with their sub-headings, the others merged over both rows.
void TCommReportExpDorv::WriteHeader(const TSheetRow &row, int r) {
    // For a header at row 10 the block covers rows 9 and 10, with heights 1500 and 1000.
    const int t = r - 1;
    SetRowHeight(t, 1500);
    SetRowHeight(r, 1000);
    for (const auto &[column, field] : SingleHeadings)
        WriteSingleHeading(column, t, r, row.Text(field));
    WriteTwoLevelHeader('C', 'D', t, r, row.Text(3), tr("at departure"), tr("at return"));
    WriteTwoLevelHeader('I', 'J', t, r, row.Text(8), tr("by the norm"), tr("actual"));
}

// The whole range A to M is formatted first, so that B and M, which VehicleColumns leaves out,
// look like the rest of the row.
void TCommReportExpDorv::WriteVehicle(const TSheetRow &row, int r) {
    Format(Range('A', 'M', r), White, Fonts.TextLabel, Centre, false);
    WriteColumns(row, r, VehicleColumns);
    // Whatever the template printed for the driver and the remark was collected into the row but
    // is not carried over; both cells are written empty.
    Office->SetCellString(Cell('B', r), QString());
    Office->SetCellString(Cell('M', r), QString());
}
