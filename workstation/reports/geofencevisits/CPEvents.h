#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/report/ReportTemplate.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/reports/framework/ReportRowsDataset.h"
#include "workstation/reports/geofencevisits/GeofenceVisits.h"

#include <QCoreApplication>

class TReport;

// What the geofence visit templates show of the report being built.
struct TCPState {
    TGeofenceVisits Visits; // settings, geofences, the rows and totals in print
    QString FirmName;
    QString GroupName;   // the group in print
    QString ObjectName;  // the object in print
    QString ObjectGroup; // layout 5: the group of the object in print
    quint64 ObjectId = 0;
    std::size_t CurrentZone = 0; // layout 5: the geofence in print
    QString DateTimeFormat;      // set as each document begins

    // The layout of the report type, 1 to 5.
    int Layout() const { return Visits.ReportType + 1; }
};

// The rows of the object in print, fields by their column names.
class TVisitRowsDataset : public TReportRowsDataset<TVisitRow> {
public:
    explicit TVisitRowsDataset(const TCPState &state);
};

// The events of the five geofence visit templates: the values they name,
// the captions and place tags of layouts 1 to 4 as views print, the page
// breaks and layout 2's name and address on a geofence's first visit only.
// Layout 5's totals are the computation's: printing them counts nothing.
class TCPEvents {
    Q_DECLARE_TR_FUNCTIONS(TCPReportForm)

public:
    TCPEvents(TReport &report, const TCPState &state, const TVisitRowsDataset &rows);

    // The built-in template of a report type.
    static QString TemplateFile(int reportType);

    // The layout in print's provider; layouts 1 to 4 ask the common one first.
    void GetValue(const QString &name, TReportValue &value) const;
    bool GetCommonValue(const QString &name, TReportValue &value) const;
    void Report1GetValue(const QString &name, TReportValue &value) const { LayoutValue(1, name, value); }
    void Report2GetValue(const QString &name, TReportValue &value) const { LayoutValue(2, name, value); }
    void Report3GetValue(const QString &name, TReportValue &value) const { LayoutValue(3, name, value); }
    void Report4GetValue(const QString &name, TReportValue &value) const { LayoutValue(4, name, value); }
    void Report5GetValue(const QString &name, TReportValue &value) const;

    void BeforePrint(QStringList &memo, TReportView &view) const;
    void Report1BeforePrint(QStringList &memo, TReportView &view) const { Captions(1, memo, view); }
    void Report2BeforePrint(QStringList &memo, TReportView &view) const { Captions(2, memo, view); }
    void Report3BeforePrint(QStringList &memo, TReportView &view) const { Captions(3, memo, view); }
    void Report4BeforePrint(QStringList &memo, TReportView &view) const { Captions(4, memo, view); }

    void BeginBand(TReportBand &band, bool &visible) const;

    // A row's place as a view's tag: "lon;lat" in the dispatcher's notation.
    static QString PlaceTag(double lon, double lat);

private:
    void LayoutValue(int layout, const QString &name, TReportValue &value) const;
    void Captions(int layout, QStringList &memo, TReportView &view) const;
    bool PeriodValue(const QString &name, TReportValue &value) const;
    QString LocalText(TDateTime utc) const;

    TReport &report_;
    const TCPState &state_;
    const TVisitRowsDataset &rows_;
};
