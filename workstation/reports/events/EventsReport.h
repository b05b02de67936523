#pragma once

#include "platform/report/ReportDatasets.h"
#include "workstation/reports/framework/ReportFormFrame.h"
#include "workstation/reports/events/EventsPage.h"
#include "workstation/reports/events/EventsReportExp.h"
#include "workstation/reports/events/EventsSelection.h"

#include <memory>

// "Events" (report kind 2): for every chosen object, the events the server
// recorded for it in the period from the chosen sources: time, source, text
// and place, optionally only those in or outside chosen geofences. Before
// the build a report session holding the sources is opened on the server;
// each object's events are then one selection through that session.
class TEventsForm : public TReportFormFrame {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TEventsForm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                const TProgressEvent &progress, const TStatusCallback &status, bool unused, QTreeWidget *sourceTree,
                DbQuery *trackQuery, DbTransaction *readTransaction, TIMapShowForm *mapWindow,
                const QString &userFolder, const TShiftMinutes &shiftStarts, const TShiftMinutes &shiftEnds,
                bool useHeight);
    ~TEventsForm() override;

    TEventsSelection Selection;
    DbTransaction &Transaction = Selection.Transaction;
    DbQuery &EventsQuery = Selection.EventsQuery;
    DbQuery &InsertObjectsQuery = Selection.InsertObjectsQuery;
    const qint32 &ReportSession = Selection.ReportSession;
    quint64 &CurrentObjectId = ObjectId;

    TEventsState State;
    TEventSourceList &SensorsList = State.SensorsList;
    TZoneFilterList &FilterZones = State.FilterZones;
    QString &ObjectTitle = State.ObjectTitle;
    QString &DateTimeFormat = State.DateTimeFormat;

    TDbQueryDataset MasterSet{QStringLiteral("MasterSet"), &Selection.EventsQuery};
    TEventsPage Events{Report, State, MasterSet};
    std::unique_ptr<TEventsExp> Exporter;

    void EditParams() override;
    // The session first when the dialog opened a new one, then the
    // selections and the page in one transaction, committed at the end and
    // rolled back when the build fails.
    void Build() override;

    // The object whose events the subdetail rows print next.
    void OpenObjectEvents(quint64 objectId);

protected:
    TReportExportFilter *PrepareExport() override { return Exporter.get(); }

private:
    void EventsQueryCallback();

    // The sources of the session the next build opens; none pending once open.
    std::vector<TEventSourceItem> pendingSources_;
    bool sessionPending_ = false;
};

// Makes kind 2 of the factory (the registered one by default) this report.
void RegisterEventsReport(TReportFactory *factory = nullptr);
