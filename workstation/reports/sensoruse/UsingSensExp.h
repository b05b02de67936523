#pragma once

#include "workstation/reports/framework/EventListSheet.h"
#include "workstation/reports/sensoruse/UsingSensPage.h"

// The spreadsheet of the sensor-use report: the title with the export
// moment, the object and the period, the monitored sensor and the filter's
// geofences, the column captions, a row per printed change with its place a
// link to the web map, and the totals of the two states.
class TUsingSensFormExp : public TEventListSheet {
    Q_DECLARE_TR_FUNCTIONS(TUsingSensFormExp)

public:
    // Collected row kinds beside the event list's.
    static inline const QString HeaderRow = QStringLiteral("3");
    static inline const QString TotalRow = QStringLiteral("g");
    static inline const QString TotalsHeaderRow = QStringLiteral("f");
    static inline const QString StateRow = QStringLiteral("i");

    TUsingSensFormExp(TComForm *form, const QString &baseName, const TUsingSensState &state);

protected:
    TViewMap ChooseViews() override;
    QString PrintedTimeFormat() const override { return state_.TimeFormat; }

private:
    void AddTotals();

    void WriteHeader(const TSheetRow &row, int r);
    void WriteTotal(int r);
    void WriteTotals(const TSheetRow &row, int r, TColor back, const TOfficeFont &font);

    const TUsingSensState &state_;
};
