#pragma once

#include "platform/report/Report.h"
#include "workstation/reports/framework/ReportFormFrame.h"
#include "workstation/reports/loading/LoadingEvents.h"
#include "workstation/reports/loading/LoadingReportExp.h"

#include <memory>

// "Loading" (report kind 1): for every chosen object, how each local day of
// the period was spent moving, parked with the engine on and with it off,
// the distance run, the period's totals, a chart of the minutes of the day
// in motion and a pie of the three times. The template pulls groups,
// objects and day rows through the datasets; each object is computed as its
// turn comes and printed before the next one is loaded.
class TLoadingForm : public TReportFormFrame {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TLoadingForm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                 const TProgressEvent &progress, const TStatusCallback &status, bool unused, QTreeWidget *sourceTree,
                 DbQuery *trackQuery, DbTransaction *readTransaction, TIMapShowForm *mapWindow,
                 const QString &userFolder, const TShiftMinutes &shiftStarts, const TShiftMinutes &shiftEnds,
                 bool useHeight);

    const QString &TempFile = PreparedFile;
    // The local clock: today counts only up to it.
    std::function<TDateTime()> NowLocal = Now;

    TLoadingState State;
    TLoadingDaysDataset frDBDataSet1{QStringLiteral("frDBDataSet1"), State};
    TLoadingEvents Events{Report, State, frDBDataSet1};
    std::unique_ptr<TLoadingFormExp> Exporter;

    void EditParams() override;
    void Build() override;
    void Export() override;

protected:
    TReportExportFilter *PrepareExport() override { return Exporter.get(); }

private:
    void ComputeObject();
};

// Makes kind 1 of the factory (the registered one by default) this report.
void RegisterLoadingReport(TReportFactory *factory = nullptr);
