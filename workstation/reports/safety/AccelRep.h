#pragma once

#include "platform/report/Report.h"
#include "workstation/reports/framework/ReportFormFrame.h"
#include "workstation/reports/safety/AccelEvents.h"
#include "workstation/reports/safety/AccelReportExp.h"

#include <memory>

// "Report on road safety" (report kind 7): for every chosen object, how
// often it accelerated and braked beyond the limits, its strongest
// acceleration and braking, its over-speed and run, and a score; the
// objects listed from the lowest score up. Every object is computed before
// the report prints.
class TAccelReportFrm : public TReportFormFrame {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TAccelReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                    const TProgressEvent &progress, const TStatusCallback &status, bool unused,
                    QTreeWidget *sourceTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                    TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                    const TShiftMinutes &shiftEnds, bool useHeight);

    TAccelState State;
    int &MaxVelocity = State.Limits.MaxVelocity;
    float &MaxAcceleration = State.Limits.MaxAcceleration;
    float &MaxDeceleration = State.Limits.MaxDeceleration;
    const std::vector<TAccelRow> &ResultSet = State.Rows;
    TAccelRowsDataset MasterDataSet{State};
    TAccelEvents Events{State, MasterDataSet};
    std::unique_ptr<TAccelReportExp> SheetExport;

    void EditParams() override;
    void Build() override;

protected:
    TReportExportFilter *PrepareExport() override;

private:
    // False when the dispatcher stopped the report while the object's hours loaded.
    bool ComputeObject(quint64 objectId);
};

// Makes kind 7 of the factory (the registered one by default) this report.
void RegisterAccelReport(TReportFactory *factory = nullptr);
