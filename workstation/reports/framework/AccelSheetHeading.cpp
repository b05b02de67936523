/*
 * Gathers the heading of a sheet as rows of texts and later writes them into cells. AddHeading
 * tags each row with a kind, and the writer registered under that kind in the constructor places
 * and formats its texts. The two halves meet only in the order of a row's texts, so a change to
 * that order must be made on both sides.
 */
#include "workstation/reports/framework/AccelSheetHeading.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/OpenOffice.h"

namespace {

const QString PeriodFormat = QStringLiteral("dd.mm.yy hh:nn:ss");

} // namespace

TAccelSheetHeading::TAccelSheetHeading(TComForm *form, const QString &baseName, int cellCount)
    : TReportSheetExporter(form, baseName, cellCount) {
    ClearCellsAfterRow = true;
    Writers.insert(TitleRow, [this](const TSheetRow &row, int r) { WriteTitle(row, r); });
    Writers.insert(LimitsRow, [this](const TSheetRow &row, int r) { WriteLimits(row, r); });
}

QString TAccelSheetHeading::GText(float g) const {
    // One decimal: the default limit 0.1f gives "0.1", or "0,1" where the separator is a comma.
    return FormatFloat(QStringLiteral("0.0"), g, TextDecimalSeparator());
}

void TAccelSheetHeading::AddHeading(const QString &title, const TAccelSheetLimits &limits) {
    AddBlankRow();
    AddRow(TitleRow, {{title}, {}, {DateTimeToStr(Now())}});
    // The bounds come in UTC and are turned into local time before formatting. Both limits rows
    // hold two pairs of label and value in the same order, so one writer serves them.
    AddRow(LimitsRow, {{tr("Reporting period:")},
                       {tr("from ") + FormatDateTime(PeriodFormat, UTCToLocal(limits.PeriodStart)) + tr(" to ") +
                        FormatDateTime(PeriodFormat, UTCToLocal(limits.PeriodEnd))},
                       {tr("Maximum allowable speed, km/h:")},
                       {QString::number(limits.MaxVelocity)}});
    AddRow(LimitsRow, {{tr("Maximum allowable acceleration, g:")},
                       {GText(limits.MaxAcceleration)},
                       {tr("Maximum allowable deceleration, g:")},
                       {GText(limits.MaxDeceleration)}});
    AddBlankRow();
    Title = title;
}

void TAccelSheetHeading::PageSetup() {
    Office->SetPageMargins(2000, 500, 500, 500);
    Office->SetPageOrientation(2);
    const int widths[] = {3500, 3500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2000};
    // Sheet columns count from 1, the array from 0: widths[0], 3500, goes to column 1 and
    // widths[9], 2000, to column 10.
    for (int column = 0; column < 10; ++column)
        Office->SetColumnWidth(column + 1, widths[column]);
    SetRowHeight(9, 800);
}

// The export time is the moment the sheet is written.
void TAccelSheetHeading::WriteTitle(const TSheetRow &row, int r) {
    Format(Range('A', 'C', r), Silver, Fonts.ReportTitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    Format(Range('I', 'J', r), Silver, Fonts.TitleLabel, Centre, true);
    Office->SetCellDateTime(Cell('I', r), Now());
}

void TAccelSheetHeading::WriteLimits(const TSheetRow &row, int r) {
    // Labels are aligned right so that they stand against their values, which are aligned left.
    Format(Range('A', 'B', r), White, Fonts.TitleLabel, Right, true);
    Format(Range('C', 'E', r), White, Fonts.TitleLabel, Left, true);
    Format(Range('F', 'H', r), White, Fonts.TitleLabel, Right, true);
    Format(Range('I', 'J', r), White, Fonts.TitleLabel, Left, false);
    WriteText(Cell('A', r), row.Text(1));
    WriteText(Cell('C', r), row.Text(2));
    WriteText(Cell('F', r), row.Text(3));
    WriteText(Cell('I', r), row.Text(4));
}
