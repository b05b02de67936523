#pragma once

#include "workstation/reports/framework/ReportSheetExporter.h"

// The spreadsheet of the geofence visit report: the title and period, each
// group and object heading with the column captions and a row per visit,
// geofence or passage (its place a map link), in layouts 1 to 4; in layout
// 5 each geofence with a row per object holding the object's totals as the
// page prints them, and the report's totals at the end.
class TCPointsExportFilter : public TReportSheetExporter {
    Q_DECLARE_TR_FUNCTIONS(TCPointsExportFilter)

public:
    // Collected row kinds.
    static inline const QString HeadRow = QStringLiteral("H");
    static inline const QString PeriodRow = QStringLiteral("1");
    static inline const QString GroupRow = QStringLiteral("J");
    static inline const QString ObjectRow = QStringLiteral("G");
    static inline const QString CaptionRow = QStringLiteral("2");
    static inline const QString ResultRow = QStringLiteral("3");
    static inline const QString TotalsRow = QStringLiteral("5"); // layout 5: an object's or the report's totals

    static constexpr int CellCount = 13;

    TCPointsExportFilter(TComForm *form, const QString &baseName);

    // Handed over by the form before each export: which layout was printed.
    int ReportType = 0;

protected:
    TViewMap ChooseViews() override;
    void PageSetup() override;

private:
    TViewMap VisitViews();
    TViewMap ByObjectViews();
    void AddPeriodViews(TViewMap &views);
    TViewAction CellAction(int index);
    TViewAction PlaceAction(int textCell, int lonCell, int latCell);

    void WriteHead(const TSheetRow &row, int r);
    void WritePeriod(const TSheetRow &row, int r);
    void WriteHeading(const TSheetRow &row, int r);
    void WriteCaptions(const TSheetRow &row, int r);
    void WriteResult(const TSheetRow &row, int r);
    void WriteTotals(const TSheetRow &row, int r);
    void WriteTime(const QString &cell, const TSheetField &field);
};
