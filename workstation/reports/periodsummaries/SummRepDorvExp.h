#pragma once

#include "workstation/reports/fleetsummary/SummarySheetExporter.h"
#include "workstation/reports/periodsummaries/VariantObjectSummary.h"

// The cargo haulage and technology summaries' spreadsheet: the title block,
// and under each printed column header its two-row header and a row per
// vehicle in thirteen columns, the waybill table of the report. The modes
// differ in the rate and last column headings.
class TCommReportExpDorv : public TSummarySheetExporter {
    Q_DECLARE_TR_FUNCTIONS(TCommReportExpDorv)

public:
    static constexpr int CellCount = 16;
    static inline const QString HeaderRow = QStringLiteral("3");
    static inline const QString VehicleRow = QStringLiteral("2");

    TCommReportExpDorv(TComForm *form, const QString &baseName);

    TVariantMode ReportMode = TVariantMode::Haulage;

protected:
    TViewMap ChooseViews() override;
    void PageSetup() override;

private:
    void WriteHeader(const TSheetRow &row, int r);
    void WriteVehicle(const TSheetRow &row, int r);
};
