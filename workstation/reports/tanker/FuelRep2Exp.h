#pragma once

#include "workstation/reports/fuel/FullChDshRepExp.h"

struct TTankerState;

// The spreadsheet of the fuel-tanker report, on the fuel sheet's writers:
// the title with the means of transport, the period, the column header
// after two blank rows, one row per listed event with its place as text,
// and the totals block of the volumes, the drained and the issued fuel.
class TFuelReport2FrmExp : public TChDschFReportExp {
    Q_DECLARE_TR_FUNCTIONS(TFuelReport2FrmExp)

public:
    // Collected row kinds beside the fuel sheet's.
    static inline const QString TransportRow = QStringLiteral("Y");

    TFuelReport2FrmExp(TComForm *form, const QString &baseName, const TTankerState &state);

protected:
    TViewMap ChooseViews() override;

private:
    void AddTotals();
    void WriteTransport(const TSheetRow &row, int r);
    // Two labelled values side by side over A:B, C:D and E:F, G:H.
    void WriteTotals(const TSheetRow &row, int r);

    const TTankerState &state_;
};
