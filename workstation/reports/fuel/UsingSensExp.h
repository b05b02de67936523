#pragma once

#include "workstation/reports/framework/ReportSheetExporter.h"
#include "workstation/reports/fuel/UsingSensPage.h"

// The spreadsheet of the sensor-use report: the title with the export
// moment, the object and the period, the monitored sensor and the filter's
// geofences, the column captions, a row per printed change with its place a
// link to the web map, and the totals of the two states.
class TUsingSensFormExp : public TReportSheetExporter {
    Q_DECLARE_TR_FUNCTIONS(TUsingSensFormExp)

public:
    // Collected row kinds.
    static inline const QString TitleRow = QStringLiteral("1");
    static inline const QString InfoRow = QStringLiteral("4");
    static inline const QString ListRow = QStringLiteral("z");
    static inline const QString HeaderRow = QStringLiteral("3");
    static inline const QString EventRow = QStringLiteral("2");
    static inline const QString TotalRow = QStringLiteral("g");
    static inline const QString TotalsHeaderRow = QStringLiteral("f");
    static inline const QString StateRow = QStringLiteral("i");

    static constexpr int CellCount = 11;
    // Height of one line of a list row, hundredths of a millimetre.
    static constexpr int ListLineHeight = 400;

    TUsingSensFormExp(TComForm *form, const QString &baseName, const TUsingSensState &state);

protected:
    TViewMap ChooseViews() override;
    void PageSetup() override;

private:
    QString DateTimeFormat() const;
    void AddTitle(const TReportView &view);
    void AddList(const TReportView &view, const QString &label, int blanksAfter);
    void AddPlace(const TReportView &view);
    void AddTotals();

    void WriteTitle(const TSheetRow &row, int r);
    void WriteInfo(const TSheetRow &row, int r);
    void WriteList(const TSheetRow &row, int r);
    void WriteHeader(const TSheetRow &row, int r);
    void WriteEvent(const TSheetRow &row, int r);
    void WriteTotal(int r);
    void WriteTotals(const TSheetRow &row, int r, TColor back, const TOfficeFont &font);

    const TUsingSensState &state_;
};
