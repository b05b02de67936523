#pragma once

#include "platform/report/Report.h"
#include "workstation/reports/framework/ReportFormFrame.h"
#include "workstation/reports/framework/ZoneFilter.h"
#include "workstation/reports/safety/OverVelEvents.h"
#include "workstation/reports/safety/OverVelReportExp.h"

#include <memory>

// "Speeding" (report kind 6): for every chosen object the episodes
// in which it drove faster than the limit, optionally only those whose top
// lies inside or outside chosen geofences, with their counts and top
// excess per object and over all of them. Each object is computed as the
// report reaches it.
class TOverVelReportFrm : public TReportFormFrame {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TOverVelReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                      const TProgressEvent &progress, const TStatusCallback &status, bool unused,
                      QTreeWidget *sourceTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                      TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                      const TShiftMinutes &shiftEnds, bool useHeight);

    TOverVelState State;
    int &MaxVel = State.MaxVel;
    float MaxVelFloat = 60; // the copy the episodes are tested against
    TZoneFilterList ZoneList;
    const TReportObjectLists &Objects = Walk.Lists;
    TOverVelObjectsSet ObjectsSet{State};
    const TOverSpeedRows &ResultList = State.Rows;
    TOverVelRowsDataset DetailDataSet{State};
    TOverVelEvents Events{State, DetailDataSet};
    std::unique_ptr<TOverVelReportExp> SheetExport;

    void InitReport(quint64 objectId) override;
    void EditParams() override;
    void Build() override;

protected:
    TReportExportFilter *PrepareExport() override;

private:
    // The record's object computed before it prints; past the last, nothing.
    void ObjectsSetNext(int index);
    void ComputeObject();
};

// Makes kind 6 of the factory (the registered one by default) this report.
void RegisterOverVelReport(TReportFactory *factory = nullptr);
