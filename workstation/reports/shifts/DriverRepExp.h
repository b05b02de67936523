#pragma once

#include "workstation/reports/framework/AccelSheetHeading.h"

// The driver assignments report's spreadsheet: the road safety block with
// the report's title, period and limits, then per driver the driver line, a
// column header and one row per assignment: the object, the start and the
// end as date-time values, the duration and the place as texts.
class TDriverReportExp : public TAccelSheetHeading {
public:
    // Collected row kinds beside the heading's.
    static inline const QString DriverRow = QStringLiteral("9");
    static inline const QString HeaderRow = QStringLiteral("3");
    static inline const QString AssignmentRow = QStringLiteral("2");

    static constexpr int CellCount = 5;

    TDriverReportExp(TComForm *form, const QString &baseName);

    // The form's period and limits, set before each export.
    TAccelSheetLimits Limits;

protected:
    TViewMap ChooseViews() override;

private:
    void WriteDriver(const TSheetRow &row, int r);
    void WriteHeader(const TSheetRow &row, int r);
    void WriteAssignment(const TSheetRow &row, int r);
};
