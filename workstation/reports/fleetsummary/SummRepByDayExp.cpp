/*
 * Turns the printed summary by days into spreadsheet rows in two steps. ChooseViews clears what
 * the last export left, registers the row writers of the current Layout and returns the actions
 * that collect texts from the template's views. Data views fill numbered cells, "X1" closes them
 * into a day row, and the writers later place the fields of each collected row in columns. The
 * cell tables and column tables of a layout therefore have to be changed together.
 */
#include "workstation/reports/fleetsummary/SummRepByDayExp.h"

#include "workstation/reports/framework/OpenOffice.h"

#include <vector>

namespace {

using TSheet = TSummarySheetExporter;
using TWriter = TSummarySheetExporter::TWriter;
using THeading = TSummarySheetExporter::THeading;

const std::vector<int> ByDayWidths = {3500, 1200, 1900, 1700, 1500, 1600, 1500, 1700,
                                      1400, 1200, 1400, 1200, 1400, 1400, 1000, 2000};
const std::vector<int> Day2Widths = {1000, 2250, 2900, 2190, 3100, 2700, 2700, 2500, 2500, 4380};

// First and last column, the heading, and two subheadings where it spans a pair. QT_TRANSLATE_NOOP
// just marks the texts for the catalogue: these tables are built at static initialisation, too
// early for a tr() call to find an installed translator.
const std::vector<THeading> ByDayHeadings = {
    {'A', 'A', QT_TRANSLATE_NOOP("TCommReportExp", "Date")},
    {'B', 'B', QT_TRANSLATE_NOOP("TCommReportExp", "Tank volume, l")},
    {'C', 'C', QT_TRANSLATE_NOOP("TCommReportExp", "Init. volume")},
    {'D', 'D', QT_TRANSLATE_NOOP("TCommReportExp", "Fuel filled, l")},
    {'E', 'F', QT_TRANSLATE_NOOP("TCommReportExp", "Fuel used, l"),
     QT_TRANSLATE_NOOP("TCommReportExp", "while parked"), QT_TRANSLATE_NOOP("TCommReportExp", "in motion")},
    {'G', 'G', QT_TRANSLATE_NOOP("TCommReportExp", "Fuel used per 100 km")},
    {'H', 'H', QT_TRANSLATE_NOOP("TCommReportExp", "Fuel drained, l")},
    {'I', 'I', QT_TRANSLATE_NOOP("TCommReportExp", "Final volume")},
    {'J', 'K', QT_TRANSLATE_NOOP("TCommReportExp", "Moving time"), TSheet::HoursMinutes, TSheet::Percent},
    {'L', 'M', QT_TRANSLATE_NOOP("TCommReportExp", "Parking (engine on)"), TSheet::HoursMinutes,
     TSheet::Percent},
    {'N', 'O', QT_TRANSLATE_NOOP("TCommReportExp", "Parking (engine off)"), TSheet::HoursMinutes,
     TSheet::Percent},
    {'P', 'P', QT_TRANSLATE_NOOP("TCommReportExp", "Mileage, km")},
};

// Column, field and the way it is written. Fields count from 1 and cells from 0, so "Memo39" in
// cell 5 is field 6 and lands in column F.
const std::vector<TSummarySheetExporter::TColumn> ByDayColumns = {
    {'A', 1, TWriter::Text},     {'B', 2, TWriter::Number},   {'C', 3, TWriter::Number},
    {'D', 4, TWriter::Number},   {'E', 5, TWriter::Number},   {'F', 6, TWriter::Number},
    {'G', 7, TWriter::Decimal},  {'H', 8, TWriter::Number},   {'I', 9, TWriter::Number},
    {'J', 10, TWriter::Text},    {'K', 11, TWriter::Decimal}, {'L', 12, TWriter::Text},
    {'M', 13, TWriter::Decimal}, {'N', 14, TWriter::Text},    {'O', 15, TWriter::Decimal},
    {'P', 16, TWriter::Number}};

// Starts at field 2 because field 1 is cell 0, where "Memo52" puts the group's name. A day row
// thus runs one field ahead of its column: "Memo10" fills cell 1, which is field 2, in column A.
const std::vector<TSummarySheetExporter::TColumn> Day2Columns = {
    {'A', 2, TWriter::Value},    {'B', 3, TWriter::DateTime}, {'C', 4, TWriter::Value},
    {'D', 5, TWriter::Number},   {'E', 6, TWriter::Decimal},  {'F', 7, TWriter::Decimal},
    {'G', 8, TWriter::Decimal},  {'H', 9, TWriter::Number},   {'I', 10, TWriter::Number},
    {'J', 11, TWriter::Text}};

const std::pair<const char *, int> ByDayCells[] = {
    {"Memo20", 0}, {"Memo21", 1},  {"Memo22", 2},  {"Memo23", 3},  {"Memo24", 4},  {"Memo39", 5},
    {"Memo25", 6}, {"Memo26", 7},  {"Memo27", 8},  {"Memo28", 9},  {"Memo29", 10}, {"Memo30", 11},
    {"Memo31", 12}, {"Memo32", 13}, {"Memo33", 14}, {"Memo34", 15}};
// The same view name can mean another cell than in the by-day layout: "Memo20" is cell 2 here and
// cell 0 there.
const std::pair<const char *, int> Day2Cells[] = {
    {"Memo10", 1}, {"Memo20", 2}, {"Memo13", 3}, {"Memo24", 4}, {"Memo39", 5},
    {"Memo25", 6}, {"Memo26", 7}, {"Memo27", 8}, {"Memo29", 9}, {"Memo32", 10}};
// Field 6 is left out, as its view "Memo9" also places the header row and is registered
// separately.
const std::pair<const char *, int> Day2HeaderTexts[] = {
    {"Memo1", 1}, {"Memo3", 2}, {"Memo4", 3},  {"Memo6", 4},  {"Memo8", 5},
    {"Memo41", 7}, {"Memo18", 8}, {"Memo11", 9}, {"Memo14", 10}};

// Enough for both layouts: the by-day cells end at 15 and Day2's at 10.
constexpr int LastDayCell = 16;

} // namespace

TCommReportByDayExp::TCommReportByDayExp(TComForm *form, const QString &baseName)
    : TSummarySheetExporter(form, baseName, CellCount) {
    ClearCellsAfterRow = true;
}

// ---- collecting -------------------------------------------------------------

TReportSheetExporter::TViewMap TCommReportByDayExp::ChooseViews() {
    ClearCells();
    // Ten empty fields from the start, so a header text can be stored by index in whatever order
    // the views arrive.
    headerTexts_ = QList<TSheetField>(10);
    headerRow_ = -1;
    Writers.clear();
    // Writers and views are chosen together, so that the row kinds a layout collects have a writer
    // of the same layout.
    switch (Layout) {
    case 0:
        WriteSheetByDay();
        return CollectByDay();
    case 1:
        WriteSheetDay2();
        return CollectDay2();
    default:
        return {};
    }
}

void TCommReportByDayExp::AddCommonViews(TViewMap &views) {
    views.insert(QStringLiteral("Memo2"), TitleAction());
    views.insert(QStringLiteral("Memo52"), [this](const TReportView &view) {
        SetCell(0, {MemoLine(view, 0)});
        AddGroupLines(MemoLine(view, 0));
    });
    // The header is written over its own row and the row above. Day2's header brings no spacer
    // with it, so the extra one here keeps its upper half off the object's heading; the by-day
    // header adds its own spacers.
    views.insert(QStringLiteral("Memo42"), [this](const TReportView &view) {
        AddSpacer(QString(), 5);
        AddRow(HeadingRow, {{MemoLine(view, 0)}, {}, {}, {}, {}, {}});
        if (Layout == 1)
            AddSpacer(QString(), 5);
    });
    views.insert(QStringLiteral("X1"), [this](const TReportView &) {
        // From the first day row on, header texts no longer change the header already placed; they
        // wait for the next "Memo9".
        headerRow_ = -1;
        AddCellsRow(DayRow, LastDayCell + 1);
    });
}

TReportSheetExporter::TViewMap TCommReportByDayExp::CollectByDay() {
    TViewMap views;
    AddCommonViews(views);
    // The row carries no fields because this layout's headings are fixed and its writer ignores
    // the row's content.
    views.insert(QStringLiteral("Memo14"), [this](const TReportView &) {
        AddSpacer(QString(), 5);
        AddSpacer(QString(), 5);
        AddRow(HeaderRow);
    });
    for (const auto &[view, cell] : ByDayCells)
        views.insert(QString::fromLatin1(view),
                     [this, cell = cell](const TReportView &memo) { SetCell(cell, {MemoLine(memo, 0)}); });
    return views;
}

// Works for either order of views in a band. If "Memo1", "Memo9" and "Memo41" arrive in turn,
// "Memo9" places a row with fields 1 and 6 known, and "Memo41" then sets field 7 in that same row.
TReportSheetExporter::TViewAction TCommReportByDayExp::HeaderTextAction(int field, bool placesRow) {
    return [this, field, placesRow](const TReportView &view) {
        headerTexts_[field - 1] = {MemoLine(view, 0)};
        if (placesRow) {
            // Taken before AddRow, when the size is still the index the new row will get. An index
            // stays valid when Rows grows, where a reference might not.
            headerRow_ = int(Rows.size());
            AddRow(HeaderRow, headerTexts_);
        } else if (headerRow_ >= 0) {
            Rows[headerRow_].Fields[field - 1] = headerTexts_[field - 1];
        }
    };
}

TReportSheetExporter::TViewMap TCommReportByDayExp::CollectDay2() {
    TViewMap views;
    AddCommonViews(views);
    for (const auto &[view, field] : Day2HeaderTexts)
        views.insert(QString::fromLatin1(view), HeaderTextAction(field, false));
    views.insert(QStringLiteral("Memo9"), HeaderTextAction(6, true));
    for (const auto &[view, cell] : Day2Cells)
        views.insert(QString::fromLatin1(view),
                     [this, cell = cell](const TReportView &memo) { SetCell(cell, {MemoLine(memo, 0)}); });
    return views;
}

// ---- writing ----------------------------------------------------------------

void TCommReportByDayExp::PageSetup() {
    static const std::vector<int> none;
    // An unknown layout gets an empty list of widths.
    SetUpPage(2, Layout == 0 ? ByDayWidths : Layout == 1 ? Day2Widths : none);
}

void TCommReportByDayExp::WriteHeading(const TSheetRow &row, int r, char last) {
    Format(Range('A', last, r), Silver, Fonts.ReportTitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
}

void TCommReportByDayExp::WriteSheetByDay() {
    Writers.insert(TitleRow, [this](const TSheetRow &row, int r) { WriteTitle(row, r, QStringLiteral("O2:P2")); });
    Writers.insert(PeriodStartRow, [this](const TSheetRow &row, int r) { WritePeriod(row, r, PeriodStart, 'P'); });
    Writers.insert(PeriodEndRow, [this](const TSheetRow &row, int r) { WritePeriod(row, r, PeriodEnd, 'P'); });
    Writers.insert(GroupRow, [this](const TSheetRow &row, int r) { WriteGroup(row, r, 'A', 'P'); });
    Writers.insert(HeadingRow, [this](const TSheetRow &row, int r) { WriteHeading(row, r, 'F'); });
    // `r` is the lower of the two heading rows, so a row must be free above it.
    Writers.insert(HeaderRow, [this](const TSheetRow &, int r) {
        SetRowHeight(r - 1, 1500);
        SetRowHeight(r, 1000);
        WriteHeadings(r - 1, r, ByDayHeadings);
    });
    Writers.insert(DayRow, [this](const TSheetRow &row, int r) {
        Format(Range('A', 'P', r), White, Fonts.TextLabel, Centre, false);
        WriteColumns(row, r, ByDayColumns);
    });
}

void TCommReportByDayExp::WriteSheetDay2() {
    Writers.insert(TitleRow, [this](const TSheetRow &row, int r) { WriteTitle(row, r, QStringLiteral("J2")); });
    Writers.insert(PeriodStartRow, [this](const TSheetRow &row, int r) { WritePeriod(row, r, PeriodStart, 'J'); });
    Writers.insert(PeriodEndRow, [this](const TSheetRow &row, int r) { WritePeriod(row, r, PeriodEnd, 'J'); });
    Writers.insert(GroupRow, [this](const TSheetRow &row, int r) { WriteGroup(row, r, 'C', 'J'); });
    Writers.insert(HeadingRow, [this](const TSheetRow &row, int r) { WriteHeading(row, r, 'J'); });
    Writers.insert(HeaderRow, [this](const TSheetRow &row, int r) {
        const int i = r - 1;
        for (char column : {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'J'})
            WriteSingleHeading(column, i, r, row.Text(column == 'J' ? 10 : column - 'A' + 1));
        WriteTwoLevelHeader('H', 'I', i, r, tr("Speed"), row.Text(8), row.Text(9));
    });
    Writers.insert(DayRow, [this](const TSheetRow &row, int r) {
        Format(Range('A', 'J', r), White, Fonts.TextLabel, Centre, false);
        WriteColumns(row, r, Day2Columns);
    });
}
