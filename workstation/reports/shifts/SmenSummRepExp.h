#pragma once

#include "workstation/reports/fleetsummary/SummarySheetExporter.h"

// The shift report's spreadsheet: the title and the report's day, then per
// group a division line, the two-row column header and one row per printed
// shift in 14 columns (A to N), as the report's table has them.
class TSmensReportExp : public TSummarySheetExporter {
    Q_DECLARE_TR_FUNCTIONS(TSmensReportExp)

public:
    static constexpr int SlotCount = 14;

    TSmensReportExp(TComForm *form, const QString &baseName);

protected:
    TViewMap ChooseViews() override;
    void PageSetup() override;

private:
    void WriteTitleRow(const TSheetRow &row, int r);
    void WritePeriodRow(const TSheetRow &row, int r);
    void WriteHeader(const TSheetRow &row, int r);
    void WriteShift(const TSheetRow &row, int r);
};
