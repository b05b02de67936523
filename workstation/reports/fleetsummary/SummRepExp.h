#pragma once

#include "workstation/reports/fleetsummary/SummarySheetExporter.h"

// The spreadsheet of the fleet summary in one of its seven column layouts,
// chosen by the form from the template's file name: 0 the standard one,
// 1 "Tavex", 2 to 4 the wide ones with two columns of their own
// ("summarymho", "summaryadd", "summarymh"), 5 the short portrait one
// ("summaryA1"), 6 the odometer one ("SummarySMPL"). The title block, a
// group line per group, the column header and a row per object.
class TCommReportExp : public TSummarySheetExporter {
    Q_DECLARE_TR_FUNCTIONS(TCommReportExp)

public:
    static constexpr int CellCount = 20;

    TCommReportExp(TComForm *form, const QString &baseName);

    // Handed over by the form before each export; a layout outside 1 to 6
    // collects and writes as layout 0, without column widths.
    int Layout = 0;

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

    TViewAction HeaderAction();
    TViewAction CellAction(int index);
    // The group's name of the band; in layouts 5 and 6 the group line waits
    // for it when the label comes first.
    TViewAction GroupNameAction(bool labelStartsLine);
    TViewAction GroupLabelAction();
    TViewAction RowEndAction(int lastCell);

    void UseWriters();
    void WriteHeader(const TSheetRow &row, int r);
    void WriteObject(const TSheetRow &row, int r);

    QString groupName_;      // the group band's name, once met
    bool groupNameFresh_ = false;
    bool groupLinePending_ = false;
};
