#include "workstation/reports/periodsummaries/SummYearRepExp.h"

#include "workstation/reports/framework/OpenOffice.h"

#include <vector>

namespace {

using TWriter = TSummarySheetExporter::TWriter;

const std::vector<int> YearColumnWidths = {3370, 5400, 3000, 3000, 3000};

// The page's own heads: the built-in template's lines, which print in the
// build's language.
const std::vector<TSummarySheetExporter::THeading> Headings = {
    {'A', 'A', QT_TRANSLATE_NOOP("TReportTemplate", "Период")},
    {'B', 'B', QT_TRANSLATE_NOOP("TReportTemplate", "Пробег")},
    {'C', 'C', QT_TRANSLATE_NOOP("TReportTemplate", "Расход на 100 км")},
    {'D', 'D', QT_TRANSLATE_NOOP("TReportTemplate", "Расход на м\\ч")},
    {'E', 'E', QT_TRANSLATE_NOOP("TReportTemplate", "Общий расход топлива, л")},
};

// The month row's fields: 1 per engine hour, 2 month, 3 mileage, 4 per 100 km, 5 spent.
const std::vector<TSummarySheetExporter::TColumn> MonthColumns = {
    {'A', 2, TWriter::Text}, {'C', 4, TWriter::Number}, {'D', 1, TWriter::Number}, {'E', 5, TWriter::Decimal}};

// The month band's views and the values they fill; Memo21 to Memo24 stand in
// for the month, the mileage and the two rates in older templates.
const std::pair<const char *, int> MonthCells[] = {{"Memo40", 0}, {"Memo3", 1},  {"Memo4", 2},  {"Memo9", 3},
                                                   {"Memo21", 1}, {"Memo22", 2}, {"Memo23", 3}, {"Memo24", 4}};
constexpr int MonthValues = 5;

} // namespace

TCommYearReportExp::TCommYearReportExp(TComForm *form, const QString &baseName)
    : TSummarySheetExporter(form, baseName, CellCount) {}

TReportSheetExporter::TViewMap TCommYearReportExp::ChooseViews() {
    ClearCells();
    Writers.clear();
    Writers.insert(TitleRow, [this](const TSheetRow &row, int r) { WriteTitle(row, r, QStringLiteral("E2")); });
    Writers.insert(PeriodStartRow, [this](const TSheetRow &row, int r) { WritePeriod(row, r, PeriodStart, 'E'); });
    Writers.insert(PeriodEndRow, [this](const TSheetRow &row, int r) { WritePeriod(row, r, PeriodEnd, 'E'); });
    Writers.insert(GroupRow, [this](const TSheetRow &row, int r) { WriteGroup(row, r, 'A', 'E'); });
    Writers.insert(ObjectRow, [this](const TSheetRow &row, int r) { WriteObject(row, r); });
    Writers.insert(HeaderRow, [this](const TSheetRow &, int r) { WriteHeader(r); });
    Writers.insert(MonthRow, [this](const TSheetRow &row, int r) { WriteMonth(row, r); });

    TViewMap views;
    views.insert(QStringLiteral("Memo2"), TitleAction(false));
    views.insert(QStringLiteral("Memo52"), [this](const TReportView &view) {
        AddSpacer(GroupRow, 6);
        AddRow(GroupRow, {{MemoLine(view, 0)}});
    });
    views.insert(QStringLiteral("Memo20"), [this](const TReportView &view) {
        AddSpacer(ObjectRow, 6);
        AddRow(ObjectRow, {{MemoLine(view, 0)}});
    });
    views.insert(QStringLiteral("Memo14"), [this](const TReportView &) {
        if (!RepeatsHeader())
            AddRow(HeaderRow);
    });
    for (const auto &[view, cell] : MonthCells)
        views.insert(QString::fromLatin1(view),
                     [this, cell = cell](const TReportView &memo) { SetCell(cell, {MemoLine(memo, 0)}); });
    views.insert(QStringLiteral("Memo10"), [this](const TReportView &view) {
        SetCell(4, {MemoLine(view, 0)});
        AddCellsRow(MonthRow, MonthValues);
    });
    return views;
}

void TCommYearReportExp::PageSetup() { SetUpPage(1, YearColumnWidths); }

// The page repeats an object's header above the months it goes on with. The
// sheet has no pages, and the repeat would take the row above its own: the
// last month before the break.
bool TCommYearReportExp::RepeatsHeader() {
    return Rows.size() == pageStart_ && pageStart_ > 0 && Rows[pageStart_ - 1].Kind == MonthRow;
}

// In the row above its own, the object's label alone in A and its name in B.
void TCommYearReportExp::WriteObject(const TSheetRow &row, int r) {
    if (row.Text(1).isEmpty())
        return;
    const int i = r - 1;
    Format(Cell('A', i), Silver, Fonts.ReportTitleLabel, Left, false);
    Format(Cell('B', i), Silver, Fonts.ReportTitleLabel, Left, false);
    Office->SetCellString(Cell('A', i), tr("Object:"));
    Office->SetCellString(Cell('B', i), row.Text(1));
}

// Over its own row and the one above, each column merged over both.
void TCommYearReportExp::WriteHeader(int r) {
    SetRowHeight(r - 1, 1500);
    SetRowHeight(r, 1000);
    WriteHeadings(r - 1, r, Headings);
}

void TCommYearReportExp::WriteMonth(const TSheetRow &row, int r) {
    Format(Range('A', 'E', r), White, Fonts.TextLabel, Centre, false);
    WriteColumns(row, r, MonthColumns);
    // A mileage under 5 km printed as "< 5" has no figure either.
    const QString mileage = row.Text(3);
    Office->SetCellNumberOrDash(Cell('B', r), mileage == QLatin1String("< 5") ? QStringLiteral("-") : mileage);
}
