#pragma once

#include "platform/report/Report.h"
#include "workstation/reports/framework/CommonReport.h"
#include "workstation/reports/framework/ReportFactory.h"
#include "workstation/reports/framework/ReportSequences.h"
#include "workstation/reports/workload/LoadingReport2Exp.h"
#include "workstation/reports/framework/ReportObjectLists.h"
#include "workstation/reports/workload/WorkloadEvents.h"

#include <memory>

class TReportHourSource;

// "Fleet workload report" (report kind 10): for every chosen group, one
// row per day and chosen object of how the day was spent moving, parked
// with the engine on and with it off, the run and the hours with motion;
// each group closes with its totals, a chart of the share of its
// object-days in motion per minute of the day and a pie of the three times.
// Each row is computed as the template asks for it.
class TLoadingForm2 : public TComForm {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TLoadingForm2(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                  const TProgressEvent &progress, const TStatusCallback &status, bool unused,
                  QTreeWidget *sourceTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                  TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                  const TShiftMinutes &shiftEnds, bool useHeight);
    // The prepared report goes with the form.
    ~TLoadingForm2() override;

    QString TempFile;
    QString CacheFolder; // <user folder>/RoutesCash6
    bool IgnoreCache = false;
    TDateTime PeriodFrom = 0; // UTC of the first day's local midnight
    TDateTime PeriodTo = 0;   // UTC of the last day's local midnight
    int DayCount = 1;
    quint64 ObjectId = 0;
    bool UseHeight;
    TStatusCallback StatusCallback;
    QTreeWidget *SourceTree;
    TIMapShowForm *MapWindow;
    // The local clock: today counts only up to it.
    std::function<TDateTime()> NowLocal = Now;

    TReport Report;
    TUserDataset GroupsDataSet{QStringLiteral("GroupsDataSet"), 0};
    TUserDataset ObjectsDataset{QStringLiteral("ObjectsDataset"), 0};
    TUserDataset DaysDataSet{QStringLiteral("DaysDataSet"), 0};
    TReportObjectLists Lists;
    // The printer check and print dialog; tests put their own in place.
    TPrintDesk PrintDesk = TPrintDesk::System();
    // Where the hours come from when the cache has not got them; the data
    // module's track cursor unless a test puts another.
    std::unique_ptr<TReportHourSource> HourSource;
    // The rows of the report in preparation.
    std::unique_ptr<TWorkloadComputation> Workload;
    std::unique_ptr<TWorkloadEvents> Events;
    std::unique_ptr<TLoadingFormExp2> Exporter;

    void InitReport(quint64 objectId) override;
    void EditParams() override;
    void Build() override;
    void ShowCached(TReportPreview *preview) override;
    void Print() override;
    void Export() override;
    void StopGeneration() override;
    TReport *GetReport() override { return &Report; }

    void BuildAndShow(TReportPreview *preview);

private:
    void Status(int code, const QString &text) const;
    void GroupsDataSetFirst(int index);
    void DaysDataSetFirst(int record);
    void ReportBeginBand(TReportBand &band);

    TProgressEvent progress_;
    TShiftMinutes shiftStarts_;
    TShiftMinutes shiftEnds_;
    bool computingRow_ = false;
    bool stopAfterRow_ = false;
};

// Makes kind 10 of the factory (the registered one by default) this report.
void RegisterWorkloadReport(TReportFactory *factory = nullptr);
