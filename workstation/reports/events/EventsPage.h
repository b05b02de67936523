#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/report/ReportTemplate.h"
#include "workstation/reports/framework/PlaceCache.h"
#include "workstation/reports/framework/ZoneFilter.h"
#include "workstation/reports/events/EventSources.h"

#include <QCoreApplication>

class TReport;
class TReportDataset;

// What the events page shows of the report being built.
struct TEventsState {
    TDateTime PeriodFrom = 0; // UTC
    TDateTime PeriodTo = 0;
    QString GroupName;
    QString ObjectName;
    // "<id> label" of the object whose events print.
    QString ObjectTitle;
    // The dialog's source entries with their checks, as it was closed.
    TEventSourceList SensorsList;
    // The geofences an event must meet to print; empty: every event prints.
    TZoneFilterList FilterZones;
    // The events' times, the desktop's date and time (set as a document begins).
    QString DateTimeFormat;
};

// The events of the events template: the values it names, the captions,
// the monitored sources, the filter's geofences and the event's source
// text and place tag as views print, the geofence filter of the event rows
// and the page break before a group or object that would begin low.
class TEventsPage {
    Q_DECLARE_TR_FUNCTIONS(TEventsForm)

public:
    // `events`: the selected events of the object in print.
    TEventsPage(TReport &report, TEventsState &state, const TReportDataset &events);

    // The template kept with the program.
    static QString TemplateFile();

    // The place texts of the document; none leaves them unset.
    TPlaceCache Places;

    void BeginDoc();
    void GetValue(const QString &name, TReportValue &value);
    void BeforePrint(QStringList &memo, TReportView &view) const;
    void BeginBand(TReportBand &band, bool &visible) const;

private:
    double Coordinate(const char *field) const;

    TReport &report_;
    TEventsState &state_;
    const TReportDataset &events_;
};
