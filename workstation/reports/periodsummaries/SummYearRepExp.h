#pragma once

#include "workstation/reports/fleetsummary/SummarySheetExporter.h"

// The yearly summary's spreadsheet: the title block, a line per group and
// per object, each object's two-row header and its month rows (the month,
// the mileage, the consumption per 100 km and per engine hour, the fuel
// spent). One layout for every template: the views are read by name.
class TCommYearReportExp : public TSummarySheetExporter {
    Q_DECLARE_TR_FUNCTIONS(TCommYearReportExp)

public:
    static constexpr int CellCount = 20;
    static inline const QString ObjectRow = QStringLiteral("<");
    static inline const QString HeaderRow = QStringLiteral("3");
    static inline const QString MonthRow = QStringLiteral("2");

    TCommYearReportExp(TComForm *form, const QString &baseName);

    void OnBeginPage() override { pageStart_ = Rows.size(); }

protected:
    TViewMap ChooseViews() override;
    void PageSetup() override;

private:
    void WriteObject(const TSheetRow &row, int r);
    void WriteHeader(int r);
    void WriteMonth(const TSheetRow &row, int r);
    bool RepeatsHeader();

    qsizetype pageStart_ = 0; // the rows collected before the page
};
