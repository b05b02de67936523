#pragma once

#include "workstation/reports/framework/EventListSheet.h"
#include "workstation/reports/events/EventsPage.h"

// The spreadsheet of the events report: the title with the export time, the
// period, the monitored sources and the filter's geofences, then each group
// and object with the column captions and a row per printed event, its
// place a link to the web map.
class TEventsExp : public TEventListSheet {
    Q_DECLARE_TR_FUNCTIONS(TEventsExp)

public:
    // Collected row kinds beside the event list's.
    static inline const QString GroupRow = QStringLiteral("G");
    static inline const QString ObjectRow = QStringLiteral("W");
    static inline const QString HeaderRow = QStringLiteral("3");

    TEventsExp(TComForm *form, const QString &baseName, const TEventsState &state);

protected:
    TViewMap ChooseViews() override;
    QString PrintedTimeFormat() const override { return state_.DateTimeFormat; }

private:
    void AddSources(const TReportView &view, const QString &label);
    void WriteBand(const TSheetRow &row, int r, char last);
    void WriteHeader(const TSheetRow &row, int r);

    const TEventsState &state_;
};
