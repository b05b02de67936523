/*
 * Works in two passes. View actions first collect rows, each with a kind and text fields; the
 * writers then put a collected row into sheet row r through Office, formatting cells before
 * filling them. The kinds tie the two passes together, and fields count from 1, so the first text
 * added is read back as Text(1). Changing the fields of a collected row therefore means changing
 * its writer too.
 */
#include "workstation/reports/fleetsummary/SummarySheetExporter.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/OpenOffice.h"

TSummarySheetExporter::TSummarySheetExporter(TComForm *form, const QString &baseName, int cellCount)
    : TReportSheetExporter(form, baseName, cellCount) {}

// The parentheses matter: they make a list of `fields` default fields, not a list holding that
// number.
void TSummarySheetExporter::AddSpacer(const QString &kind, int fields) { AddRow(kind, QList<TSheetField>(fields)); }

TReportSheetExporter::TViewAction TSummarySheetExporter::TitleAction(bool closingRows) {
    // The action holds `this` and reads the period when it runs, so the exporter must outlive it
    // and the period must be set before the export, not before this call.
    return [this, closingRows](const TReportView &view) {
        const QString format = QStringLiteral("dd.mm.yy hh:nn:ss");
        const auto local = [&format](TDateTime utc) { return FormatDateTime(format, UTCToLocal(utc)); };
        AddSpacer(QString(), 3);
        // Now() is written unconverted, while the period's ends are UTC and go through `local`.
        AddRow(TitleRow, {{MemoLines(view).replace(u'\n', QStringLiteral("\r\n"))}, {}, {FormatDateTime(format, Now())}});
        AddRow(PeriodStartRow,
               {{tr("Period start:")}, {local(PeriodStart)}, {}, {}});
        AddRow(PeriodEndRow, {{tr("Period end:")}, {local(PeriodEnd)}, {}, {}});
        if (closingRows) {
            AddRow(QString());
            AddSpacer(QString(), 5);
        }
        Title = MemoText(view);
    };
}

void TSummarySheetExporter::AddGroupLines(const QString &name) {
    // The spacers carry the group's kind but no text, so WriteGroup passes over them. The named
    // row is then drawn one row higher, in the place of the second spacer.
    AddSpacer(GroupRow, 6);
    AddSpacer(GroupRow, 6);
    AddRow(GroupRow, {{name}});
}

void TSummarySheetExporter::SetUpPage(int orientation, const std::vector<int> &widths) {
    Office->SetPageMargins(2000, 500, 500, 500);
    Office->SetPageOrientation(orientation);
    // Office counts columns from 1, so widths[0] sets column 1, which is A. An empty list leaves
    // the widths alone.
    for (std::size_t column = 0; column < widths.size(); ++column)
        Office->SetColumnWidth(int(column) + 1, widths[column]);
    // Row 2 is the title's when the title view comes first, as its action puts a spacer before it.
    SetRowHeight(2, 1000);
}

void TSummarySheetExporter::WriteTitle(const TSheetRow &row, int r, const QString &timeRange) {
    Format(Range('A', 'D', r), Silver, Fonts.ReportTitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    Format(timeRange, Silver, Fonts.TitleLabel, Centre, true);
    // "E2:H2" gives "E2", and a range without a colon gives itself. The time is taken anew here,
    // not from the row's third field.
    Office->SetCellDateTime(timeRange.section(u':', 0, 0), Now());
}

// The date comes from `utc`, not from the row's second field, so the caller must pass the end of
// the period that matches the row's label.
void TSummarySheetExporter::WritePeriod(const TSheetRow &row, int r, TDateTime utc, char last,
                                        TPeriodFormat format) {
    Format(Range('A', 'C', r), White, Fonts.TitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
    Format(Range('D', last, r), White, Fonts.TitleLabel, Left, true);
    // Writing the value sets the short format: the long one goes after it to stay.
    if (format == TPeriodFormat::Short)
        Office->SetCellDateTimeLong(Cell('D', r), 51);
    Office->SetCellDateTime(Cell('D', r), UTCToLocal(utc));
    if (format == TPeriodFormat::Long)
        Office->SetCellDateTimeLong(Cell('D', r), 51);
}

void TSummarySheetExporter::WriteGroup(const TSheetRow &row, int r, char labelLast, char last, const QString &label) {
    if (row.Text(1).isEmpty())
        return;
    const int i = r - 1;
    // Columns are letters, so the next one is found by adding 1: a label ending at 'C' puts the
    // name from 'D'.
    const char nameFirst = char(labelLast + 1);
    if (labelLast == 'A')
        Format(Cell('A', i), Silver, Fonts.ReportTitleLabel, Left, false);
    else
        Format(Range('A', labelLast, i), Silver, Fonts.ReportTitleLabel, Left, true);
    Format(Range(nameFirst, last, i), Silver, Fonts.ReportTitleLabel, Left, true);
    // Only a null label brings the default; one that is empty but not null is written as it is.
    Office->SetCellString(Cell('A', i), label.isNull() ? tr("Division:") : label);
    Office->SetCellString(Cell(nameFirst, i), row.Text(1));
}

void TSummarySheetExporter::WriteSingleHeading(char column, int upper, int lower, const QString &text) {
    Format(Range(column, upper, column, lower), White, Fonts.TitleLabel, Centre, true);
    // The merged block shows the text of its top cell, hence `upper`.
    WriteText(Cell(column, upper), text);
}

void TSummarySheetExporter::WriteHeadings(int upper, int lower, const std::vector<THeading> &headings) {
    for (const THeading &heading : headings) {
        if (heading.Left == heading.Right)
            WriteSingleHeading(heading.Left, upper, lower, tr(heading.Upper));
        else
            WriteTwoLevelHeader(heading.Left, heading.Right, upper, lower, tr(heading.Upper), tr(heading.LeftText),
                                tr(heading.RightText));
    }
}

void TSummarySheetExporter::WriteHeaderGroup(char left, int upper, int lower, const QString &upperText,
                                             const QStringList &subTexts) {
    // Three sub-headings from 'E' end at 'G'. The list must not be empty, or the range would end
    // before it starts, and the last column must not pass 'Z', as a column is a single letter.
    const char right = char(left + subTexts.size() - 1);
    Format(Range(left, right, upper), White, Fonts.TitleLabel, Centre, true);
    WriteText(Cell(left, upper), upperText);
    for (int k = 0; k < subTexts.size(); ++k) {
        const char column = char(left + k);
        Format(Cell(column, lower), White, Fonts.TitleLabel, Centre, false);
        WriteText(Cell(column, lower), subTexts[k]);
    }
}

void TSummarySheetExporter::WriteTwoLevelHeader(char left, char right, int upper, int lower,
                                                const QString &upperText, const QString &leftText,
                                                const QString &rightText) {
    // `right` is only checked, and only in builds with assertions; the columns written follow from
    // `left` and the two texts.
    Q_ASSERT(right == left + 1);
    WriteHeaderGroup(left, upper, lower, upperText, {leftText, rightText});
}

void TSummarySheetExporter::WriteColumns(const TSheetRow &row, int r, const std::vector<TColumn> &columns) {
    // The table alone decides what is written: a field may feed several columns, and one that no
    // column names is left out.
    for (const TColumn &column : columns) {
        const QString cell = Cell(column.Letter, r);
        const TSheetField &field = row.Field(column.Field);
        switch (column.Writer) {
        case TWriter::Text:
            Office->SetCellString(cell, field.Text);
            break;
        case TWriter::Value:
            WriteText(cell, field.Text);
            break;
        case TWriter::Number:
            Office->SetCellNumberOrDash(cell, field.Text);
            break;
        case TWriter::Decimal:
            WriteNumber(cell, field.Text);
            break;
        case TWriter::DateTime:
            // Takes the whole field, where the other writers need only its text.
            WriteDateTime(cell, field);
            break;
        }
    }
}
