#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/report/ReportTemplate.h"
#include "workstation/reports/framework/PlaceCache.h"
#include "workstation/reports/framework/ReportRowsDataset.h"
#include "workstation/reports/framework/ZoneFilter.h"

#include <QCoreApplication>

#include <vector>

class TReport;

// One change of a source's state, as the server reports it.
struct TSensUseRow {
    TDateTime Time = 0; // UTC
    int EventId = 0;
    double X = 0; // longitude
    double Y = 0; // latitude
    double Duration = 0; // days the state lasted
    bool LeadIn = false; // the state from the period's start on: no change, no event
};

// What the sensor-use page shows of the report being built, and the totals
// it gathers over the rows that print.
struct TUsingSensState {
    TDateTime PeriodFrom = 0; // UTC
    TDateTime PeriodTo = 0;
    QString ObjectDescr; // "<id> label"
    QString SensorName;
    int OnEventCode = 0;
    QString OnStateText;
    QString OffStateText;
    // The geofences a row must meet to print; empty: every row prints.
    TZoneFilterList ZoneFilter;
    std::vector<TSensUseRow> Rows;
    // Set as each document begins.
    QString TimeFormat;
    int OnCount = 0;
    int OffCount = 0;
    float OnDuration = 0;
    float OffDuration = 0;
};

// The rows are changes: before the first one the source was in the other
// state from the period's start on. A row for that state at the period's
// start, at the first change's place (the nearest one known), makes the rows
// cover the period, and so the durations of the printed rows; it counts as
// no event, as nothing changed there. A period without a change gets none:
// nothing tells the state.
void AddLeadInRow(TUsingSensState &state);

// The rows as the template's master dataset "MasterSet".
class TSensUseDataset : public TReportRowsDataset<TSensUseRow> {
public:
    explicit TSensUseDataset(const std::vector<TSensUseRow> &rows);
};

// The events of the sensor-use template: the values it names, the captions
// and the row's duration and place tag as views print, the geofence filter
// of the rows with the totals of those that print.
class TUsingSensPage {
    Q_DECLARE_TR_FUNCTIONS(TUsingSensForm)

public:
    TUsingSensPage(TUsingSensState &state, const TSensUseDataset &rows);

    // The template kept with the program.
    static QString TemplateFile();

    // The place texts of the document; none leaves them unset.
    TPlaceCache Places;

    void BeginDoc();
    void BeginBand(TReportBand &band, bool &visible);
    void GetValue(const QString &name, TReportValue &value);
    void BeforePrint(QStringList &memo, TReportView &view) const;

private:
    bool IsOn(const TSensUseRow &row) const { return row.EventId == state_.OnEventCode; }

    TUsingSensState &state_;
    const TSensUseDataset &rows_;
};
