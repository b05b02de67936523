#pragma once

#include "platform/report/Report.h"
#include "workstation/reports/framework/ReportFormFrame.h"
#include "workstation/reports/geofencevisits/CPEvents.h"
#include "workstation/reports/geofencevisits/CPointsExport.h"

#include <QTreeWidget>

#include <memory>
#include <vector>

// "Geofences" (report kind 8): when each chosen object was inside which of
// the chosen geofences, in one of five layouts chosen by the report type:
// every visit, the visits geofence by geofence, their counts, the passages
// from one geofence to the next, or per geofence its objects with their
// moving and standing time inside. Each object is computed as the template
// reaches it and printed before the next one is loaded.
class TCPReportForm : public TReportFormFrame {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TCPReportForm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                  const TProgressEvent &progress, const TStatusCallback &status, bool unused, QTreeWidget *sourceTree,
                  DbQuery *trackQuery, DbTransaction *readTransaction, TIMapShowForm *mapWindow,
                  const QString &userFolder, const TShiftMinutes &shiftStarts, const TShiftMinutes &shiftEnds,
                  bool useHeight);

    TCPState State;
    int &ReportType = State.Visits.ReportType;
    // The geofence list: copies of the geofences chosen at the last OK.
    std::vector<TSuperCP> &Geofences = State.Visits.Geofences;
    TVisitRowsDataset ResultList{State};
    TUserDataset ZonesDataset{QStringLiteral("ZonesDataset"), 0};
    TCPEvents Events{Report, State, ResultList};
    // One unmarked node per geofence of the map, in number order: the
    // dialog's geofence tree.
    QTreeWidget ZonesTree;
    std::unique_ptr<TCPointsExportFilter> Exporter;

    // The layout in print, 1 to 5, by the report type.
    int CurrentLayout() const { return State.Layout(); }
    void BuildZonesTree();

    void EditParams() override;
    void Build() override;

protected:
    // The export of the layout in print.
    TReportExportFilter *PrepareExport() override;

private:
    // Layout 5's objects: every chosen object of every chosen group.
    struct TZoneObject {
        quint64 Id = 0;
        QString Name;
        QString Group;
    };
    void FillZoneObjects();
    void BeginDoc();
    void ComputeObject(quint64 objectId);
    const TZonesList &MapZones() const;

    std::vector<TZoneObject> zoneObjects_;
};

// Makes kind 8 of the factory (the registered one by default) this report.
void RegisterCPReport(TReportFactory *factory = nullptr);
