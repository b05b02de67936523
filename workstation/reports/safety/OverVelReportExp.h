#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/reports/framework/ReportSheetExporter.h"

// What the over-speed sheet takes of its form at export time.
struct TOverVelSheetValues {
    TDateTime PeriodStart = 0; // UTC
    TDateTime PeriodEnd = 0;
    int MaxVel = 60;
    bool Filtered = false; // the report has a geofence filter
};

// The spreadsheet of the over-speed report: the title with the export
// time, the period and the limit as values, the geofence filter when there
// is one; per object its caption, the column header, one row per episode
// with a map link to the place of its top speed, and its summary; then the
// two overall lines.
class TOverVelReportExp : public TReportSheetExporter {
    Q_DECLARE_TR_FUNCTIONS(TOverVelReportExp)

public:
    // Collected row kinds.
    static inline const QString TitleRow = QStringLiteral("1");
    static inline const QString ObjectRow = QStringLiteral("0");
    static inline const QString HeaderRow = QStringLiteral("3");
    static inline const QString StartRow = QStringLiteral("4");
    static inline const QString EndRow = QStringLiteral("8");
    static inline const QString LimitRow = QStringLiteral("9");
    static inline const QString FilterRow = QStringLiteral("g");
    static inline const QString EpisodeRow = QStringLiteral("2");
    static inline const QString SummaryRow = QStringLiteral("5");
    static inline const QString OverallRow = QStringLiteral("6");

    static constexpr int CellCount = 10;
    // The place tag's parts: longitude, latitude and the top speed.
    static constexpr int TagParts = 3;

    TOverVelReportExp(TComForm *form, const QString &baseName);

    // The form's values, set before each export.
    TOverVelSheetValues Values;

protected:
    TViewMap ChooseViews() override;
    void PageSetup() override;

private:
    TViewAction CellAction(int index);
    void WriteTitle(const TSheetRow &row, int r);
    // A grey line over A:F: an object's caption or an overall line.
    void WriteBand(const TSheetRow &row, int r);
    void WriteHeader(const TSheetRow &row, int r);
    // The caption over A:C; the value's range D:F formatted for the caller.
    void WriteHeading(const TSheetRow &row, int r);
    void WriteEpisode(const TSheetRow &row, int r);
    void WriteSummary(const TSheetRow &row, int r);
};
