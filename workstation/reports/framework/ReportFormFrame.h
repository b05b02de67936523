#pragma once

#include "platform/report/Report.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/reports/framework/CommonReport.h"
#include "workstation/reports/framework/PlaceClick.h"
#include "workstation/reports/framework/ReportFactory.h"
#include "workstation/reports/framework/ReportObjectWalk.h"
#include "workstation/reports/framework/ReportSequences.h"
#include "workstation/reports/framework/TripsFormSteps.h"

#include <QDialog>

#include <memory>
#include <utility>

class TReportExportFilter;
class TReportHourSource;
class TReportParamsDialog;

// Where a form keeps its prepared report: in the report window's file for
// the entry, or in that name with "rr" appended.
enum class TPreparedName { Given, WithRr };

// The frame of the report forms built over the hour cache: the files, the
// parameter dialog's bracket, build and show, the prepared report shown
// again, printed and exported, the stop, the template rule, the group and
// object walk and the place click. A form adds its dialog, its computation,
// its template's events and its export.
class TReportFormFrame : public TComForm {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TReportFormFrame(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                     const TProgressEvent &progress, const TStatusCallback &status, QTreeWidget *objectTree,
                     DbQuery *trackQuery, DbTransaction *readTransaction, TIMapShowForm *mapWindow,
                     const QString &userFolder, const TShiftMinutes &shiftStarts, const TShiftMinutes &shiftEnds,
                     bool useHeight, TPreparedName naming = TPreparedName::Given);
    // The prepared report goes with the form.
    ~TReportFormFrame() override;

    QString PreparedFile;
    TDateTime PeriodStart = 0; // UTC
    TDateTime PeriodEnd = 0;
    quint64 ObjectId = 0; // the object the dialog preselects
    QString CacheFolder;  // <user folder>/RoutesCash6
    bool IgnoreCache = false;
    bool UseHeight;
    TStatusCallback OnStatus;
    QTreeWidget *ObjectTree;
    TIMapShowForm *MapWindow;

    TReport Report;
    // The printer check and print dialog; tests put their own in place.
    TPrintDesk PrintDesk = TPrintDesk::System();
    // Where the hours come from when the cache has not got them; the data
    // module's track cursor unless a test puts another.
    std::unique_ptr<TReportHourSource> HourSource;
    TReportObjectWalk Walk{Report};
    TPlaceClick PlaceClick{Report, MapWindow};

    // The dialog's settings beside the prepared report (".rpi").
    QString SettingsFile() const;
    // The prepared report's name without its extension: the export's base.
    QString SheetBaseName() const;

    // Today's whole local day, then the dialog.
    void InitReport(quint64 objectId) override;
    // Today's whole local day in UTC: the period a report's dialog proposes first.
    static std::pair<TDateTime, TDateTime> TodayInUTC();
    void ShowBuilt(TReportPreview *preview, const TProgressEvent &progress) override;
    // A report that had to be built again is shown as well.
    void ShowCached(TReportPreview *preview) override;
    void Print() override;
    // Shown (unless ShowBeforeExport is false), then through the form's
    // export into the ".exp" target.
    void Export() override;
    // The datasets end after the row in print; while hours load, after the hour.
    void StopGeneration() override { Walk.Stop(); }
    TReport *GetReport() override { return &Report; }

    // The build, then the prepared report in the preview.
    void BuildAndShow(TReportPreview *preview);

protected:
    // The form's export, set for this export; none exports nothing.
    virtual TReportExportFilter *PrepareExport() { return nullptr; }
    // False: the prepared report is exported without showing it first.
    bool ShowBeforeExport = true;
    // Prepares the report and keeps it in the prepared file.
    void PrepareAndSave();
    // The template file when it is one of ours, else `builtIn`; a file that
    // cannot be used is named in a message. True when the file was taken.
    bool LoadTemplate(const QString &fileName, const QString &builtIn);
    // The parameter dialog's bracket: `fill` fills the dialog, and after OK
    // `take` reads it back under the wait cursor (the form saves the
    // settings there) before the period is taken and the report built and
    // shown. The end of the build is reported however the dialog ends.
    template <class Dialog, class Fill, class Take>
    void RunParamsDialog(Dialog &dialog, Fill fill, Take take);
    void Status(int code, const QString &text) const;
    // The map's objects; none without a map window.
    const TSMovePointSet &MapObjects() const;
    // The hour loop's hooks of a form: its status line and the walk's stop.
    TReportHourHooks HourHooks();
    // The report's period in local time and the dispatcher's shift times,
    // as every parameter dialog starts from them.
    void PutPeriod(TReportParamsDialog &dialog) const;

    TProgressEvent progress_;
    TShiftMinutes shiftStarts_;
    TShiftMinutes shiftEnds_;
    TReportPreview *preview_;

private:
    void StartBuild(TDateTime fromLocal, TDateTime toLocal);
    // The form's Build as one report of the hour source.
    void BuildReport();
};

template <class Dialog, class Fill, class Take>
void TReportFormFrame::RunParamsDialog(Dialog &dialog, Fill fill, Take take) {
    TripsFormSteps::TBuildEnd buildEnd(progress_);
    fill(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    buildEnd.Wait();
    take(dialog);
    StartBuild(dialog.GetTimeFrom(), dialog.GetTimeTo());
}
