#pragma once

#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "workstation/reports/framework/ReportFormFrame.h"
#include "workstation/reports/sensoruse/UsingSensExp.h"
#include "workstation/reports/sensoruse/UsingSensPage.h"

#include <memory>

// "Use of aggregates" (report kind 3): the changes of one source of one
// object in the period as the server reports them (the engine, the output
// or a switch sensor), with the state reached, how long it lasted and
// where, and the totals of the "on" and "off" states; optionally only the
// changes in or outside chosen geofences. No track is loaded.
class TUsingSensForm : public TReportFormFrame {
    Q_OBJECT

public:
    static constexpr int EngineOnCode = 8;

    // The factory's argument list of the trips reports.
    TUsingSensForm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                   const TProgressEvent &progress, const TStatusCallback &status, bool unused, QTreeWidget *objectTree,
                   DbQuery *trackQuery, DbTransaction *readTransaction, TIMapShowForm *mapWindow,
                   const QString &userFolder, const TShiftMinutes &shiftStarts, const TShiftMinutes &shiftEnds,
                   bool useHeight);
    ~TUsingSensForm() override;

    // The report's own reads, committed once the rows are in.
    DbTransaction Transaction;
    DbQuery SelectEvNames;
    DbQuery EventsQuery;
    int SensorId = 0;

    TUsingSensState State;
    QString &ObjectDescr = State.ObjectDescr;
    QString &SensorName = State.SensorName;
    int &OnEventCode = State.OnEventCode;
    TZoneFilterList &ZoneFilter = State.ZoneFilter;
    TSensUseDataset MasterSet{State.Rows};
    TUsingSensPage Page{State, MasterSet};
    std::unique_ptr<TUsingSensFormExp> Exporter;

    void EditParams() override;
    // After a dialog's OK the server is asked first; then the report is
    // prepared and kept in the prepared file.
    void Build() override;

protected:
    TReportExportFilter *PrepareExport() override { return Exporter.get(); }

private:
    // The state names, the "on" code, the object's title and the rows; a
    // stop ends the rows after the one read.
    void ReadEvents();
    void ReadStateNames();
    void EventsQueryCallback();

    bool queryPending_ = false;
};

// Makes kind 3 of the factory (the registered one by default) this report.
void RegisterSensorUseReport(TReportFactory *factory = nullptr);
