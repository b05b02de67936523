#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/reports/framework/ReportSheetExporter.h"

// The spreadsheet of the fleet summary in one of its seven column layouts,
// chosen by the form from the template's file name: 0 the standard one,
// 1 "Tavex", 2 to 4 the wide ones with two columns of their own
// ("summarymho", "summaryadd", "summarymh"), 5 the short portrait one
// ("summaryA1"), 6 the odometer one ("SummarySMPL"). The title block, a
// group line per group, the column header and a row per object.
class TCommReportExp : public TReportSheetExporter {
    Q_DECLARE_TR_FUNCTIONS(TCommReportExp)

public:
    // Collected row kinds.
    static inline const QString TitleRow = QStringLiteral("1");
    static inline const QString PeriodStartRow = QStringLiteral("4");
    static inline const QString PeriodEndRow = QStringLiteral("8");
    static inline const QString GroupRow = QStringLiteral("9");

    static constexpr int CellCount = 20;

    TCommReportExp(TComForm *form, const QString &baseName);

    // Handed over by the form before each export; a layout outside 1 to 6
    // collects and writes as layout 0, without column widths.
    int Layout = 0;
    TDateTime PeriodStart = 0; // UTC
    TDateTime PeriodEnd = 0;

    // Each layout's header and object row kinds.
    static QString HeaderKind(int layout);
    static QString ObjectKind(int layout);

protected:
    TViewMap ChooseViews() override;
    void PageSetup() override;

private:
    struct TSheetLayout;
    static const TSheetLayout &SheetLayout(int layout);
    int Known() const; // the layout, 0 for one outside 1 to 6

    TViewAction TitleAction();
    TViewAction HeaderAction();
    TViewAction CellAction(int index);
    // The group's name of the band; in layouts 5 and 6 the group line waits
    // for it when the label comes first.
    TViewAction GroupNameAction(bool labelStartsLine);
    TViewAction GroupLabelAction();
    TViewAction RowEndAction(int lastCell);
    void AddSpacer(const QString &kind, int fields);
    void AddGroupLines(const QString &name);

    void UseWriters();
    void WriteTitle(const TSheetRow &row, int r);
    void WritePeriod(const TSheetRow &row, int r, TDateTime utc);
    void WriteGroup(const TSheetRow &row, int r);
    void WriteHeader(const TSheetRow &row, int r);
    void WriteObject(const TSheetRow &row, int r);
    // A heading over two columns with its two sub-headings in the row below.
    void WriteTwoLevelHeader(char left, char right, int upper, int lower, const QString &upperText,
                             const QString &leftText, const QString &rightText);

    QString groupName_;      // the group band's name, once met
    bool groupNameFresh_ = false;
    bool groupLinePending_ = false;
};
