#pragma once

#include "platform/report/Report.h"
#include "workstation/reports/framework/CommonReport.h"
#include "workstation/reports/framework/ReportFactory.h"
#include "workstation/reports/framework/ReportSequences.h"
#include "workstation/reports/trips/LoadingEvents.h"
#include "workstation/reports/trips/LoadingReportExp.h"
#include "workstation/reports/trips/RunStayObjectLists.h"

#include <memory>

class TReportHourSource;

// "Loading" (report kind 1): for every chosen object, how each local day of
// the period was spent moving, parked with the engine on and with it off,
// the distance run, the period's totals, a chart of the minutes of the day
// in motion and a pie of the three times. The template pulls groups,
// objects and day rows through the datasets; each object is computed as its
// turn comes and printed before the next one is loaded.
class TLoadingForm : public TComForm {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TLoadingForm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                 const TProgressEvent &progress, const TStatusCallback &status, bool unused, QTreeWidget *sourceTree,
                 DbQuery *trackQuery, DbTransaction *readTransaction, TIMapShowForm *mapWindow,
                 const QString &userFolder, const TShiftMinutes &shiftStarts, const TShiftMinutes &shiftEnds,
                 bool useHeight);
    // The prepared report goes with the form.
    ~TLoadingForm() override;

    QString TempFile;
    QString CacheFolder; // <user folder>/RoutesCash6
    bool IgnoreCache = false;
    TDateTime PeriodFrom = 0; // UTC
    TDateTime PeriodTo = 0;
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
    TLoadingState State;
    TLoadingDaysDataset frDBDataSet1{QStringLiteral("frDBDataSet1"), State};
    TLoadingEvents Events{Report, State, frDBDataSet1};
    TRunStayObjectLists Lists;
    // The printer check and print dialog; tests put their own in place.
    TPrintDesk PrintDesk = TPrintDesk::System();
    // Where the hours come from when the cache has not got them; the data
    // module's track cursor unless a test puts another.
    std::unique_ptr<TReportHourSource> HourSource;
    std::unique_ptr<TLoadingFormExp> Exporter;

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
    void GroupAt(int index);
    void ObjectAt(int index);
    void ComputeObject();
    bool Stopped() const { return Report.Tag != 0; }

    TProgressEvent progress_;
    TShiftMinutes shiftStarts_;
    TShiftMinutes shiftEnds_;
    bool loadingHours_ = false;
    bool stopAfterObject_ = false;
};

// Makes kind 1 of the factory (the registered one by default) this report.
void RegisterLoadingReport(TReportFactory *factory = nullptr);
