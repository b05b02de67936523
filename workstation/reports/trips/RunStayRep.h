#pragma once

#include "platform/report/Report.h"
#include "workstation/reports/framework/CommonReport.h"
#include "workstation/reports/framework/ReportFactory.h"
#include "workstation/reports/framework/ReportSequences.h"
#include "workstation/reports/trips/RunStayDetailEvents.h"
#include "workstation/reports/trips/RunStayEvents.h"
#include "workstation/reports/trips/RunStayObjectLists.h"
#include "workstation/reports/trips/TripsFormSteps.h"
#include "workstation/reports/trips/RunStayRepExp.h"

#include <QDialog>
#include <QTreeWidget>

#include <cmath>
#include <memory>
#include <optional>

class TReportHourSource;

// "Trips and parking" (report kind 0): for every chosen object over the
// chosen period, its track divided into parkings and trips, each a row with
// its times, run, speed, fuel and place, and the object's totals below.
// The template pulls the groups, objects and rows through the user datasets,
// which compute each object as its turn comes.
class TRunStayReportFrm : public TComForm {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TRunStayReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                      const TProgressEvent &progress, const TStatusCallback &status, bool unused,
                      QTreeWidget *objectTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                      TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                      const TShiftMinutes &shiftEnds, bool useHeight);
    ~TRunStayReportFrm() override;

    QString ReportFileName;
    int ReportType = 0; // 0 standard, 1 detail
    TDateTime PeriodStart = 0; // UTC
    TDateTime PeriodEnd = 0;
    quint64 ObjectId = 0;
    QString CacheFolder; // <user folder>/RoutesCash6
    bool IgnoreCache = false;
    bool ShowStayFuel = true;
    bool ShowStayOnTime = true;
    bool ZoneFilter = false;
    QString TemplateName; // the file loaded into Report, without folder; empty: the built-in one
    TZoneFilterList ZoneList;
    bool UseHeight;
    TStatusCallback OnStatus;
    QTreeWidget *ObjectTree;
    TIMapShowForm *MapWindow;

    TReport Report;
    TUserDataset GroupsDataSet{QStringLiteral("GroupsDataSet"), 0};
    TUserDataset ObjectsDataset{QStringLiteral("ObjectsDataset"), 0};
    TUserDataset SubDetail{QStringLiteral("SubDetail"), 0};
    TUserDataset DetailDetDataSet{QStringLiteral("DetailDetDataSet"), 0};
    TRunStayObjectLists Lists;
    TRunStayEvents Events{Report};
    TRunStayDetailEvents DetailEvents{Report, Events};
    int Tag = 0; // the detail report's page in preparation
    // The printer check and print dialog; tests put their own in place.
    TPrintDesk PrintDesk = TPrintDesk::System();
    // Where the hours come from when the cache has not got them; the data
    // module's track cursor unless a test puts another.
    std::unique_ptr<TReportHourSource> HourSource;
    // The spreadsheet export, for the form's whole life.
    std::unique_ptr<TRunStayReportExp> SheetExport;

    // The built-in template, shipped beside the program.
    static QString TemplateFile();

    void InitReport(quint64 objectId) override;
    void EditParams() override;
    void Build() override;
    void ShowCached(TReportPreview *preview) override;
    void Print() override;
    // The prepared report (or a build) into a new spreadsheet of the
    // program the window chose.
    void Export() override;
    void StopGeneration() override;
    TReport *GetReport() override { return &Report; }

    void BuildAndShow(TReportPreview *preview);
    // A click on a parking's place shows it on the map.
    void ReportObjectClick(const QString &viewName, const QString &tag);

protected:
    // The template the dialog names, else the built-in one; a file that is
    // not a template of ours is named in a message.
    void LoadTemplate(const QString &fileName);
    virtual QString BuiltInTemplate() const { return TemplateFile(); }
    // The status, the stop button and the period of a build the dialog
    // accepted, then the build itself.
    void StartBuild(TDateTime fromLocal, TDateTime toLocal);
    // Both trips dialogs are filled in one order: their settings are read
    // before the tree is filled and again after it (only the second restores
    // the tree's marks), with `preset` in between. On OK `take` reads the
    // dialog under the wait cursor, the settings are saved and the build
    // runs. The build's end is reported however the dialog ends.
    template <class Dialog, class Preset, class Take>
    void RunParamsDialog(Dialog &dialog, const TZonesList &zones, Preset preset, Take take);
    // The object of the given object record and its name; none past the last.
    virtual std::optional<quint64> ObjectOfRecord(int index);
    // The rows of one object over its loaded points.
    virtual TTripObjectReport ObjectRows(TTrackPointSet &points, const TSMovePoint &object, TDateTime end);
    void ObjectAt(int index);
    void Status(int code, const QString &text) const;
    // The report's file name without its extension.
    static QString SheetBaseName(const QString &fileName);

    TProgressEvent progress_;
    TShiftMinutes shiftStarts_;
    TShiftMinutes shiftEnds_;

private:
    QString SettingsFile() const;
    const TSMovePointSet &DialogObjects() const;
    void BindPreview(TReportPreview *preview);
    bool Detail() const { return ReportType == 1; }
    void GroupAt(int index);
    void ComputeObject(quint64 objectId);
    bool Stopped() const { return Report.Tag != 0; }

    TReportPreview *preview_;
    QMetaObject::Connection clicks_, hovers_;
    bool loadingHours_ = false;
    bool stopAfterObject_ = false;
};

template <class Dialog, class Preset, class Take>
void TRunStayReportFrm::RunParamsDialog(Dialog &dialog, const TZonesList &zones, Preset preset, Take take) {
    TripsFormSteps::TBuildEnd buildEnd(progress_);
    const QString settings = SettingsFile();
    dialog.FillZoneLists(zones);
    dialog.LoadSettings(settings);
    dialog.ShiftStarts = shiftStarts_.data();
    dialog.ShiftEnds = shiftEnds_.data();
    const QTreeWidget noTree;
    dialog.FillObjectsTree(ObjectTree ? *ObjectTree : noTree, DialogObjects(), ObjectId);
    preset(dialog);
    dialog.LoadSettings(settings);
    dialog.SetMinDate(std::floor(EarliestDate));
    if (dialog.exec() != QDialog::Accepted)
        return;
    buildEnd.Wait();
    take(dialog);
    dialog.SaveSettings(settings);
    StartBuild(dialog.GetTimeFrom(), dialog.GetTimeTo());
}

// Makes kind 0 of the factory (the registered one by default) this report.
void RegisterRunStayReport(TReportFactory *factory = nullptr);
