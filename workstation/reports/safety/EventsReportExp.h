#pragma once

#include "workstation/reports/framework/ReportSheetExporter.h"
#include "workstation/reports/safety/EventsPage.h"

// The spreadsheet of the events report: the title with the export time, the
// period, the monitored sources and the filter's geofences, then each group
// and object with the column captions and a row per printed event, its
// place a link to the web map.
class TEventsExp : public TReportSheetExporter {
    Q_DECLARE_TR_FUNCTIONS(TEventsExp)

public:
    // Collected row kinds.
    static inline const QString TitleRow = QStringLiteral("1");
    static inline const QString PeriodRow = QStringLiteral("4");
    static inline const QString ListRow = QStringLiteral("z");
    static inline const QString GroupRow = QStringLiteral("G");
    static inline const QString ObjectRow = QStringLiteral("W");
    static inline const QString HeaderRow = QStringLiteral("3");
    static inline const QString EventRow = QStringLiteral("2");

    static constexpr int CellCount = 12;
    // Height of one line of a list row, hundredths of a millimetre.
    static constexpr int ListLineHeight = 400;

    TEventsExp(TComForm *form, const QString &baseName, const TEventsState &state);

protected:
    TViewMap ChooseViews() override;
    void PageSetup() override;

private:
    QString DateTimeFormat() const;
    void AddTitle(const TReportView &view);
    void AddList(const TReportView &view, const QString &label);
    void AddPlace(const TReportView &view);

    void WriteTitle(const TSheetRow &row, int r);
    void WritePeriod(const TSheetRow &row, int r);
    void WriteList(const TSheetRow &row, int r);
    void WriteBand(const TSheetRow &row, int r, char last);
    void WriteHeader(const TSheetRow &row, int r);
    void WriteEvent(const TSheetRow &row, int r);

    const TEventsState &state_;
};
