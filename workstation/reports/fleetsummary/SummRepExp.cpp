/*
 * Exports the fleet summary to a spreadsheet in one of seven layouts, each a TSheetLayout record
 * that drives both halves of the work. While the report's views are walked, ChooseViews' actions
 * gather texts into cells and close them into header, group and object rows; afterwards the
 * writers registered by UseWriters place those rows on the sheet. Layout has to be set before the
 * export begins and stay the same until it ends, because both halves look the record up by it. Two
 * flags carry the group's name between views that may come in either order.
 */
#include "workstation/reports/fleetsummary/SummRepExp.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/OpenOffice.h"

#include <vector>

namespace {

// Russian message ids, which the catalogue check's extractor would garble,
// so they reach tr() by name.
const char *const ExpenseWithStaysId = "Расход, включая стоянки, л./100 км";
const char *const ApprovedNormId = "Утвержденная норма расхода на 100 км";
// The short forms head the columns of the sheet, while the long ones go into the collected header
// row, so a change of wording concerns both.
const char *const ApprovedNormShortId = "Утвержд. норма расхода на 100 км";
const char *const NormConsumptionId = "Нормативный расход";
const char *const NormConsumptionShortId = "Норматив. расход";
const char *const ActualConsumptionId = "Расход по факту";
const char *const OverspendId = "Перерасход топлива, л.";

// These constants hold source texts, not translations. QT_TRANSLATE_NOOP marks them for the
// catalogue, and tr() looks them up during the export, so the text given to tr() must stay
// identical to the one marked here.
const char *const Name = QT_TRANSLATE_NOOP("TCommReportExp", "Name");
const char *const Volume = QT_TRANSLATE_NOOP("TCommReportExp", "Tank volume, l");
// The page's own head.
const char *const InitialVolume = QT_TRANSLATE_NOOP("TCommReportExp", "Init. volume");
const char *const Fueled = QT_TRANSLATE_NOOP("TCommReportExp", "Fuel filled, l");
const char *const SpentFuel = QT_TRANSLATE_NOOP("TCommReportExp", "Fuel used, l");
const char *const ExpenseOn100 = QT_TRANSLATE_NOOP("TCommReportExp", "Fuel used per 100 km");
// Same text as ExpenseOn100, but used in the sheet's headings where that one is used in the header
// rows; changing one leaves the other as it was.
const char *const ExpOn100 = QT_TRANSLATE_NOOP("TCommReportExp", "Fuel used per 100 km");
const char *const Wasted = QT_TRANSLATE_NOOP("TCommReportExp", "Fuel drained, l");
const char *const FinalVolume = QT_TRANSLATE_NOOP("TCommReportExp", "Final volume");
const char *const MovingTime = QT_TRANSLATE_NOOP("TCommReportExp", "Moving time");
const char *const ParkingEngineOn = QT_TRANSLATE_NOOP("TCommReportExp", "Parking (engine on)");
// The engine-off counterpart of ParkingEngineOn.
const char *const ParkingIdling = QT_TRANSLATE_NOOP("TCommReportExp", "Parking (engine off)");
const char *const Mileage = QT_TRANSLATE_NOOP("TCommReportExp", "Mileage, km");
const char *const Prim = QT_TRANSLATE_NOOP("TCommReportExp", "Remarks");
// The trailing space is part of the message id; without it the catalogue lookup would be for
// another text.
const char *const Parking = QT_TRANSLATE_NOOP("TCommReportExp", "Parking ");
const char *const EngineHours = QT_TRANSLATE_NOOP("TCommReportExp", "Engine hours");
const char *const PerEngineHour = QT_TRANSLATE_NOOP("TCommReportExp", "Fuel used per engine hour");
const char *const OdometerDeparture = QT_TRANSLATE_NOOP("TCommReportExp", "Odometer at departure");
const char *const OdometerEntrance = QT_TRANSLATE_NOOP("TCommReportExp", "Odometer at return");
const char *const SpentByNorm = QT_TRANSLATE_NOOP("TCommReportExp", "Fuel used by the norm");
const char *const HoursMinutes = TSummarySheetExporter::HoursMinutes;
const char *const Percent = TSummarySheetExporter::Percent;

using TWriter = TSummarySheetExporter::TWriter;
using TColumn = TSummarySheetExporter::TColumn;
using THeading = TSummarySheetExporter::THeading;

} // namespace

// One layout: what the views give and where the rows land.
struct TCommReportExp::TSheetLayout {
    // Collecting.
    const char *HeaderView;
    // Also the key under which the row's writer is found. Layouts 2, 3 and 4 share "&" for the
    // header and "!" for the object row.
    QString HeaderKind;
    // In field order. In "&" rows the sixth to ninth texts are read back by position, so inserting
    // one before them would shift the headings of columns G to J.
    std::vector<const char *> HeaderTexts;
    bool LabelStartsGroupLine; // "Memo19" writes the group line; else "Memo52"
    const char *RowEndView;
    QString ObjectKind;
    int CellsInLine;
    // Cell n becomes field n + 1 of the row, which is the number Columns refers to. In layout 6
    // "Memo25" fills cell 3, read as field 4 and written in column F.
    std::vector<std::pair<const char *, int>> DataViews; // view, cell
    // Writing.
    std::vector<int> Widths; // from column A
    int Orientation;         // 1 portrait, 2 landscape
    QString TimeRange;
    char Last;               // the last column of the title block, group and object rows
    std::vector<THeading> Headings;
    std::vector<TColumn> Columns;
    bool NameOverThree = false; // the name over A:C
    // -1 stands for none, since 0 is a real cell, the name's.
    int RowEndCell = -1;        // the end-of-row view's own cell, if it has one
};

namespace {

using TLayout = std::vector<std::pair<const char *, int>>;

// Shared by layouts 2, 3 and 4, filling cells 0 to 16, which wideColumns writes to columns A to Q.
const TLayout WideViews = {{"Memo20", 0}, {"Memo21", 1}, {"Memo22", 2},  {"Memo23", 3},  {"Memo24", 4},
                           {"Memo39", 5}, {"Memo25", 6}, {"Memo42", 7},  {"Memo26", 8},  {"Memo27", 9},
                           {"Memo28", 10}, {"Memo29", 11}, {"Memo30", 12}, {"Memo31", 13}, {"Memo32", 14},
                           {"Memo33", 15}, {"Memo34", 16}};

// The three wide layouts differ in these two texts alone. They are fields 6 and 7 of the header
// row and end up over columns G and H, one column further than their number because the fuel used
// takes both E and F.
std::vector<const char *> WideHeader(const char *sixth, const char *seventh) {
    return {Name, Volume, InitialVolume, Fueled, SpentFuel, sixth, seventh, Wasted, FinalVolume, MovingTime,
            ParkingEngineOn, ParkingIdling, Mileage, Prim};
}

} // namespace

// The tables are static, built on the first call and kept until the program ends, so the returned
// reference can be held by the writers after this call.
const TCommReportExp::TSheetLayout &TCommReportExp::SheetLayout(int layout) {
    using W = TWriter;
    static const std::vector<TColumn> wideColumns = {
        {'A', 1, W::Text},     {'B', 2, W::Number},   {'C', 3, W::Number},   {'D', 4, W::Number},
        {'E', 5, W::Decimal},  {'F', 6, W::Decimal},  {'G', 7, W::Decimal},  {'H', 8, W::Decimal},
        {'I', 9, W::Decimal},  {'J', 10, W::Number},  {'K', 11, W::Text},    {'L', 12, W::Decimal},
        {'M', 13, W::Text},    {'N', 14, W::Decimal}, {'O', 15, W::Text},    {'P', 16, W::Decimal},
        {'Q', 17, W::Number},  {'R', 18, W::Text}};
    // Columns G to J are left out on purpose: their headings come from the collected header row,
    // which WriteHeader reads for the "&" kind.
    static const std::vector<THeading> wideHeadings = {
        {'A', 'A', Name},   {'B', 'B', Volume}, {'C', 'C', InitialVolume}, {'D', 'D', Fueled},
        {'E', 'F', SpentFuel, QT_TRANSLATE_NOOP("TCommReportExp", "while parked"),
         QT_TRANSLATE_NOOP("TCommReportExp", "in motion")},
        {'K', 'L', MovingTime, HoursMinutes, Percent},  {'M', 'N', ParkingEngineOn, HoursMinutes, Percent},
        {'O', 'P', ParkingIdling, HoursMinutes, Percent}, {'Q', 'Q', Mileage}};
    static const std::vector<int> wideWidths = {3410, 1250, 1900, 1940, 1500, 1600, 1640, 1360, 1300,
                                                1690, 1400, 1200, 1400, 1400, 1000, 1360, 1450};
    // The index is the layout number that ExportLayoutForTemplate returns, so entries must not be
    // reordered: 3, for one, is also the built-in template's. The values follow the order of the
    // struct's fields, and a field added in the middle would shift them. The last entry sets the
    // two defaulted fields as well: its name spans A to C, and its row-end view "Memo26" supplies
    // cell 4, which DataViews skips.
    static const TSheetLayout layouts[7] = {
        {"Memo14", QStringLiteral("3"),
         {Name, Volume, InitialVolume, Fueled, SpentFuel, ExpenseOn100, Wasted, FinalVolume, MovingTime,
          ParkingEngineOn, ParkingIdling, Mileage, Prim},
         false, "Line11", QStringLiteral("2"), 17,
         {{"Memo20", 0}, {"Memo21", 1}, {"Memo22", 2}, {"Memo23", 3}, {"Memo24", 4}, {"Memo39", 5},
          {"Memo25", 6}, {"Memo26", 7}, {"Memo27", 8}, {"Memo28", 9}, {"Memo29", 10}, {"Memo30", 11},
          {"Memo31", 12}, {"Memo32", 13}, {"Memo33", 14}, {"Memo34", 15}, {"Memo8", 16}, {"Memo6", 17}},
         {3500, 1200, 1900, 1700, 1500, 1600, 1500, 1700, 1400, 1200, 1400, 1200, 1400, 1400, 1000, 2000},
         2, QStringLiteral("O2:P2"), 'P',
         {{'A', 'A', Name}, {'B', 'B', Volume}, {'C', 'C', InitialVolume}, {'D', 'D', Fueled},
          {'E', 'F', SpentFuel, QT_TRANSLATE_NOOP("TCommReportExp", "while parked"),
           QT_TRANSLATE_NOOP("TCommReportExp", "in motion")},
          {'G', 'G', ExpOn100}, {'H', 'H', Wasted}, {'I', 'I', FinalVolume},
          {'J', 'K', MovingTime, HoursMinutes, Percent}, {'L', 'M', ParkingEngineOn, HoursMinutes, Percent},
          {'N', 'O', ParkingIdling, HoursMinutes, Percent}, {'P', 'P', Mileage}},
         {{'A', 1, W::Text}, {'B', 2, W::Number}, {'C', 3, W::Number}, {'D', 4, W::Number},
          {'E', 5, W::Decimal}, {'F', 6, W::Decimal}, {'G', 7, W::Decimal}, {'H', 8, W::Number},
          {'I', 9, W::Number}, {'J', 10, W::Text}, {'K', 11, W::Decimal}, {'L', 12, W::Text},
          {'M', 13, W::Decimal}, {'N', 14, W::Text}, {'O', 15, W::Decimal}, {'P', 16, W::Number},
          {'Q', 17, W::Text}}},
        {"Memo14", QStringLiteral("Z"),
         {Name, Volume, InitialVolume, Fueled, SpentFuel, ExpenseOn100, Wasted, FinalVolume, MovingTime, Parking,
          Mileage, ApprovedNormId, NormConsumptionId, ActualConsumptionId, OverspendId},
         false, "Line11", QStringLiteral("|"), 17,
         {{"Memo20", 0}, {"Memo21", 1}, {"Memo22", 2}, {"Memo23", 3}, {"Memo9", 4}, {"Memo26", 5},
          {"Memo27", 6}, {"Memo28", 7}, {"Memo29", 8}, {"Memo30", 9}, {"Memo31", 10}, {"Memo34", 11},
          {"Memo42", 12}, {"Memo45", 13}, {"Memo44", 14}, {"Memo43", 15}},
         {3300, 1200, 1900, 1940, 1500, 1470, 1640, 1700, 1400, 1200, 1400, 1280, 1770, 1800, 1580, 2000},
         2, QStringLiteral("O2:P2"), 'P',
         {{'A', 'A', Name}, {'B', 'B', Volume}, {'C', 'C', InitialVolume}, {'D', 'D', Fueled},
          {'E', 'E', ExpOn100}, {'F', 'F', Wasted}, {'G', 'G', FinalVolume},
          {'H', 'I', MovingTime, HoursMinutes, Percent}, {'J', 'K', ParkingEngineOn, HoursMinutes, Percent},
          {'L', 'L', Mileage}, {'M', 'M', ApprovedNormShortId}, {'N', 'N', NormConsumptionShortId},
          {'O', 'O', ActualConsumptionId}, {'P', 'P', OverspendId}},
         {{'A', 1, W::Text}, {'B', 2, W::Number}, {'C', 3, W::Number}, {'D', 4, W::Number},
          {'E', 5, W::Decimal}, {'F', 6, W::Number}, {'G', 7, W::Number}, {'H', 8, W::Text},
          {'I', 9, W::Decimal}, {'J', 10, W::Text}, {'K', 11, W::Decimal}, {'L', 12, W::Number},
          {'M', 13, W::Decimal}, {'N', 14, W::Decimal}, {'O', 15, W::Decimal}, {'P', 16, W::Decimal}}},
        {"Memo14", QStringLiteral("&"), WideHeader(EngineHours, PerEngineHour), false, "Line11",
         QStringLiteral("!"), 18, WideViews, wideWidths, 2, QStringLiteral("P2:Q2"), 'Q', wideHeadings,
         wideColumns},
        {"Memo14", QStringLiteral("&"), WideHeader(ExpenseOn100, ExpenseWithStaysId), false, "Line11",
         QStringLiteral("!"), 18, WideViews, wideWidths, 2, QStringLiteral("P2:Q2"), 'Q', wideHeadings,
         wideColumns},
        {"Memo14", QStringLiteral("&"), WideHeader(ExpenseOn100, PerEngineHour), false, "Line11",
         QStringLiteral("!"), 18, WideViews, wideWidths, 2, QStringLiteral("P2:Q2"), 'Q', wideHeadings,
         wideColumns},
        {"Memo11", QStringLiteral("}"),
         {Name, InitialVolume, Fueled, SpentFuel, ExpenseOn100, Wasted, FinalVolume, Mileage},
         true, "Line11", QStringLiteral("?"), 10,
         {{"Memo20", 0}, {"Memo22", 1}, {"Memo23", 2}, {"Memo44", 3}, {"Memo9", 4}, {"Memo26", 5},
          {"Memo27", 6}, {"Memo34", 7}},
         {4000, 2000, 2000, 2000, 2000, 2000, 2000, 2000}, 1, QStringLiteral("G2:H2"), 'H',
         {{'A', 'A', Name}, {'B', 'B', InitialVolume}, {'C', 'C', Fueled}, {'D', 'D', ActualConsumptionId},
          {'E', 'E', ExpOn100}, {'F', 'F', Wasted}, {'G', 'G', FinalVolume}, {'H', 'H', Mileage}},
         {{'A', 1, W::Text}, {'B', 2, W::Number}, {'C', 3, W::Number}, {'D', 4, W::Decimal},
          {'E', 5, W::Decimal}, {'F', 6, W::Decimal}, {'G', 7, W::Number}, {'H', 8, W::Number}}},
        {"Memo11", QStringLiteral("{"),
         {Name, OdometerDeparture, OdometerEntrance, SpentByNorm, SpentFuel, Mileage},
         true, "Memo26", QStringLiteral("@"), 7,
         {{"Memo20", 0}, {"Memo8", 1}, {"Memo6", 2}, {"Memo25", 3}, {"Memo34", 5}},
         {8000, 2000, 2000, 2000, 2000, 2000}, 2, QStringLiteral("G2:H2"), 'H',
         {{'D', 'D', OdometerDeparture}, {'E', 'E', OdometerEntrance}, {'F', 'F', SpentByNorm},
          {'G', 'G', SpentFuel}, {'H', 'H', Mileage}},
         {{'A', 1, W::Text}, {'D', 2, W::Number}, {'E', 3, W::Number}, {'F', 4, W::Decimal},
          {'G', 5, W::Decimal}, {'H', 6, W::Number}},
         true, 4},
    };
    // A number outside the table gets layout 0 instead of reading past the array.
    return layouts[layout >= 1 && layout <= 6 ? layout : 0];
}

TCommReportExp::TCommReportExp(TComForm *form, const QString &baseName)
    : TSummarySheetExporter(form, baseName, CellCount) {
    // Makes a cell whose view is not printed for an object come out empty, not with the text of
    // the object before.
    ClearCellsAfterRow = true;
}

// Falls back to 0 just as SheetLayout does. PageSetup compares the result with Layout to tell an
// unknown number: 9 gives 0, which differs, while 3 gives 3.
int TCommReportExp::Known() const { return Layout >= 1 && Layout <= 6 ? Layout : 0; }

QString TCommReportExp::HeaderKind(int layout) { return SheetLayout(layout).HeaderKind; }
QString TCommReportExp::ObjectKind(int layout) { return SheetLayout(layout).ObjectKind; }

// ---- collecting -------------------------------------------------------------

TReportSheetExporter::TViewMap TCommReportExp::ChooseViews() {
    // State left by an earlier export would otherwise leak into this one: old cells into the first
    // object row, or a waiting group label into a line nobody asked for.
    ClearCells();
    groupName_.clear();
    groupNameFresh_ = false;
    groupLinePending_ = false;
    UseWriters();
    const TSheetLayout &layout = SheetLayout(Layout);
    TViewMap views;
    for (const auto &[view, cell] : layout.DataViews)
        views.insert(QString::fromLatin1(view), CellAction(cell));
    views.insert(QStringLiteral("Memo2"), TitleAction());
    views.insert(QString::fromLatin1(layout.HeaderView), HeaderAction());
    views.insert(QStringLiteral("Memo52"), GroupNameAction(layout.LabelStartsGroupLine));
    if (layout.LabelStartsGroupLine)
        views.insert(QStringLiteral("Memo19"), GroupLabelAction());
    views.insert(QString::fromLatin1(layout.RowEndView), RowEndAction(layout.CellsInLine));
    return views;
}

TReportSheetExporter::TViewAction TCommReportExp::HeaderAction() {
    return [this](const TReportView &) {
        // The header is written over two rows, its own and the one above, so the nearer spacer
        // gives it room for the upper half. The texts are translated here, in the language in
        // force during the export.
        AddSpacer(QString(), 5);
        AddSpacer(QString(), 5);
        QList<TSheetField> fields;
        for (const char *text : SheetLayout(Layout).HeaderTexts)
            fields << TSheetField{tr(text)};
        AddRow(SheetLayout(Layout).HeaderKind, fields);
    };
}

TReportSheetExporter::TViewAction TCommReportExp::CellAction(int index) {
    return [this, index](const TReportView &view) { SetCell(index, {MemoLine(view, 0)}); };
}

// The group line takes the name of its own band, whichever of the label and
// the name comes first.
TReportSheetExporter::TViewAction TCommReportExp::GroupNameAction(bool labelStartsLine) {
    return [this, labelStartsLine](const TReportView &view) {
        groupName_ = MemoLine(view, 0);
        // The line is added now if the name alone is enough or if its label has already passed.
        // With the label first, the label sets groupLinePending_ and the name completes the line;
        // with the name first, the name waits in groupNameFresh_ for the label.
        if (!labelStartsLine || groupLinePending_) {
            groupLinePending_ = false;
            AddGroupLines(groupName_);
            return;
        }
        groupNameFresh_ = true;
    };
}

TReportSheetExporter::TViewAction TCommReportExp::GroupLabelAction() {
    return [this](const TReportView &) {
        // Clearing the flag uses the name up, so a second label cannot repeat the same group's
        // line.
        if (groupNameFresh_) {
            groupNameFresh_ = false;
            AddGroupLines(groupName_);
        } else {
            groupLinePending_ = true;
        }
    };
}

// The object row from the cells its views filled since the row before.
TReportSheetExporter::TViewAction TCommReportExp::RowEndAction(int lastCell) {
    return [this, lastCell](const TReportView &view) {
        const TSheetLayout &layout = SheetLayout(Layout);
        // Has to come before the row is added. In layout 6 this view both ends the row and holds
        // the fuel used, which goes to cell 4 and so to column G.
        if (layout.RowEndCell >= 0)
            SetCell(layout.RowEndCell, {MemoLine(view, 0)});
        // A name still waiting when an object row ends had no label in its band. If it were kept,
        // the next band's label, arriving before its own name, would print the previous group.
        groupNameFresh_ = false;
        AddCellsRow(layout.ObjectKind, lastCell);
    };
}

// ---- writing ----------------------------------------------------------------

void TCommReportExp::PageSetup() {
    const TSheetLayout &layout = SheetLayout(Layout);
    static const std::vector<int> none;
    // An unknown layout differs from Known() and gets no widths, although it borrows the other
    // settings of layout 0.
    SetUpPage(layout.Orientation, Layout == Known() ? layout.Widths : none);
}

void TCommReportExp::UseWriters() {
    Writers.clear();
    const TSheetLayout &layout = SheetLayout(Layout);
    // The lambdas outlive this method, and so does `layout`: it refers to the static table, not to
    // a local copy.
    Writers.insert(TitleRow, [this, &layout](const TSheetRow &row, int r) { WriteTitle(row, r, layout.TimeRange); });
    Writers.insert(PeriodStartRow,
                   [this, &layout](const TSheetRow &row, int r) { WritePeriod(row, r, PeriodStart, layout.Last); });
    Writers.insert(PeriodEndRow,
                   [this, &layout](const TSheetRow &row, int r) { WritePeriod(row, r, PeriodEnd, layout.Last); });
    // In the row above its own.
    Writers.insert(GroupRow, [this, &layout](const TSheetRow &row, int r) { WriteGroup(row, r, 'A', layout.Last); });
    // Each kind is written the way it reads, whichever layout collected it.
    for (int layout = 0; layout <= 6; ++layout) {
        // Shared kinds such as "&" are inserted more than once, each time replacing a writer that
        // does the same. The lambda does not capture the loop's layout, since WriteHeader and
        // WriteObject go by the member Layout.
        Writers.insert(HeaderKind(layout), [this](const TSheetRow &row, int r) { WriteHeader(row, r); });
        Writers.insert(ObjectKind(layout), [this](const TSheetRow &row, int r) { WriteObject(row, r); });
    }
}

// Over its own row and the row above; the "&" header's columns G to J are
// headed by the texts its row carries.
void TCommReportExp::WriteHeader(const TSheetRow &row, int r) {
    const TSheetLayout &layout = SheetLayout(Layout);
    const int i = r - 1;
    SetRowHeight(i, 1500);
    SetRowHeight(r, 1000);
    // The name's heading is written apart because it covers three columns and both rows; this
    // layout's Headings start at D.
    if (layout.NameOverThree) {
        Format(Range('A', i, 'C', r), White, Fonts.TitleLabel, Centre, true);
        WriteText(Cell('A', i), tr(Name));
    }
    WriteHeadings(i, r, layout.Headings);
    if (row.Kind == HeaderKind(2))
        for (char column = 'G'; column <= 'J'; ++column)
            WriteSingleHeading(column, i, r, row.Text(column - 'G' + 6));
}

void TCommReportExp::WriteObject(const TSheetRow &row, int r) {
    const TSheetLayout &layout = SheetLayout(Layout);
    // With the name over A to C the row is formatted in two parts, so that the last flag, set for
    // the name's cells, does not reach the columns from D on.
    if (layout.NameOverThree) {
        Format(Range('A', 'C', r), White, Fonts.TextLabel, Centre, true);
        Format(Range('D', layout.Last, r), White, Fonts.TextLabel, Centre, false);
    } else {
        Format(Range('A', layout.Last, r), White, Fonts.TextLabel, Centre, false);
    }
    // Columns decides which field goes where, so B and C of a three-column name simply have no
    // entry and stay unwritten.
    WriteColumns(row, r, layout.Columns);
}
