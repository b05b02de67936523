#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/reports/framework/ReportSheetExporter.h"

// What the road safety sheets head their table with.
struct TAccelSheetLimits {
    TDateTime PeriodStart = 0; // UTC
    TDateTime PeriodEnd = 0;
    int MaxVelocity = 60;         // km/h
    float MaxAcceleration = 0.1f; // g
    float MaxDeceleration = 0.1f; // g
};

// The spreadsheets that open with the road safety block: a blank row, the
// title with the export time, the period with the speed limit, the two
// g-limits and a blank row, on a landscape page of ten columns whose ninth
// row is high enough for a two-line header. A form's exporter adds the
// block and its own rows.
class TAccelSheetHeading : public TReportSheetExporter {
    Q_DECLARE_TR_FUNCTIONS(TAccelReportExp)

public:
    static inline const QString TitleRow = QStringLiteral("1");
    static inline const QString LimitsRow = QStringLiteral("4");

    TAccelSheetHeading(TComForm *form, const QString &baseName, int cellCount);

protected:
    // The block's five rows; the sheet's title is the title given.
    void AddHeading(const QString &title, const TAccelSheetLimits &limits);
    void PageSetup() override;

private:
    QString GText(float g) const;
    void WriteTitle(const TSheetRow &row, int r);
    void WriteLimits(const TSheetRow &row, int r);
};
