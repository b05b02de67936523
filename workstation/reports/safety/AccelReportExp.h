#pragma once

#include "workstation/reports/framework/AccelSheetHeading.h"

// The spreadsheet of the road safety report: the road safety block, the
// two-row column header in rows 9 and 10 (written there again for every
// header the report prints), then one row per object with its figures as
// numbers and its over-speed time as a time.
class TAccelReportExp : public TAccelSheetHeading {
    Q_DECLARE_TR_FUNCTIONS(TAccelReportExp)

public:
    // Collected row kinds beside the heading's.
    static inline const QString HeaderRow = QStringLiteral("0");
    static inline const QString ObjectRow = QStringLiteral("2");

    static constexpr int CellCount = 14;

    TAccelReportExp(TComForm *form, const QString &baseName);

    // The form's limits and period, set before each export.
    TAccelSheetLimits Limits;

protected:
    TViewMap ChooseViews() override;

private:
    TViewAction CellAction(int index);
    void WriteHeader(const TSheetRow &row, int r);
    void WriteObject(const TSheetRow &row, int r);
};
