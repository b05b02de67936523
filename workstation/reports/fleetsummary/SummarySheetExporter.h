#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/reports/framework/ReportSheetExporter.h"

#include <vector>

// What the summaries' spreadsheets share: the title block (a title row, the
// period's start and end rows), the group lines, the two-level headings and
// the cell writers of their columns.
class TSummarySheetExporter : public TReportSheetExporter {
    Q_DECLARE_TR_FUNCTIONS(TCommReportExp)

public:
    // Collected row kinds.
    static inline const QString TitleRow = QStringLiteral("1");
    static inline const QString PeriodStartRow = QStringLiteral("4");
    static inline const QString PeriodEndRow = QStringLiteral("8");
    static inline const QString GroupRow = QStringLiteral("9");

    // How a field becomes a cell. A text that is no number stays text in
    // every number column, "-" among them.
    enum class TWriter { Text, Value, Number, Decimal, DateTime };
    struct TColumn {
        char Letter;
        int Field;
        TWriter Writer;
    };
    // A heading over one column and both header rows, or over two columns
    // with its two sub-headings in the lower row. Texts are message ids.
    struct THeading {
        char Left;
        char Right; // the same as Left for one column
        const char *Upper;
        const char *LeftText = nullptr;
        const char *RightText = nullptr;
    };
    // The sub-headings under a duration: its clock time and its share, as
    // the page heads them.
    static constexpr const char *HoursMinutes = QT_TRANSLATE_NOOP("TCommReportExp", "h.\\m.");
    static constexpr const char *Percent = "%";

    TSummarySheetExporter(TComForm *form, const QString &baseName, int cellCount);

    // Handed over by the form before each export.
    TDateTime PeriodStart = 0; // UTC
    TDateTime PeriodEnd = 0;

protected:
    // The title view: a spacer, the title row, the period's two rows and,
    // with `closingRows`, a blank row and a spacer.
    TViewAction TitleAction(bool closingRows = true);
    void AddSpacer(const QString &kind, int fields);
    // Two spacers, then the group's own line.
    void AddGroupLines(const QString &name);

    // Margins 2000/500/500/500, the orientation (1 portrait, 2 landscape),
    // the widths of the columns from A, row 2 10 mm high.
    void SetUpPage(int orientation, const std::vector<int> &widths);
    // The title over A:D with the export time at `timeRange`'s first cell.
    void WriteTitle(const TSheetRow &row, int r, const QString &timeRange);
    // Which of the two date-time formats the period cell ends with: the
    // long one (four-digit year) or the value's own (two-digit year).
    enum class TPeriodFormat { Long, Short };
    // The label over A:C, the local date-time over D to `last`.
    void WritePeriod(const TSheetRow &row, int r, TDateTime utc, char last,
                     TPeriodFormat format = TPeriodFormat::Long);
    // In the row above its own: the label, "Division:" unless the page
    // names the group otherwise, over A to `labelLast` (merged when wider
    // than A), the name over the rest to `last`.
    void WriteGroup(const TSheetRow &row, int r, char labelLast, char last, const QString &label = QString());
    // Headings over rows upper and lower.
    void WriteHeadings(int upper, int lower, const std::vector<THeading> &headings);
    void WriteSingleHeading(char column, int upper, int lower, const QString &text);
    // A heading over as many columns as sub-headings, from `left`, with the
    // sub-headings in the row below.
    void WriteHeaderGroup(char left, int upper, int lower, const QString &upperText, const QStringList &subTexts);
    // A heading over two columns with its two sub-headings in the row below.
    void WriteTwoLevelHeader(char left, char right, int upper, int lower, const QString &upperText,
                             const QString &leftText, const QString &rightText);
    // The row's fields into their columns by their writers.
    void WriteColumns(const TSheetRow &row, int r, const std::vector<TColumn> &columns);
};
