#pragma once

#include "platform/report/Report.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/reports/framework/ReportFormFrame.h"
#include "workstation/reports/trips/RunStayDetailEvents.h"
#include "workstation/reports/trips/RunStayEvents.h"
#include "workstation/reports/trips/RunStayRepExp.h"

#include <QTreeWidget>

#include <cmath>
#include <memory>
#include <optional>

// "Trips and parking" (report kind 0): for every chosen object over the
// chosen period, its track divided into parkings and trips, each a row with
// its times, run, speed, fuel and place, and the object's totals below.
// The template pulls the groups, objects and rows through the user datasets,
// which compute each object as its turn comes.
class TRunStayReportFrm : public TReportFormFrame {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TRunStayReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                      const TProgressEvent &progress, const TStatusCallback &status, bool unused,
                      QTreeWidget *objectTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                      TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                      const TShiftMinutes &shiftEnds, bool useHeight);

    int ReportType = 0; // 0 standard, 1 detail
    bool ShowStayFuel = true;
    bool ShowStayOnTime = true;
    bool ZoneFilter = false;
    QString TemplateName; // the file loaded into Report, without folder; empty: the built-in one
    TZoneFilterList ZoneList;

    TUserDataset SubDetail{QStringLiteral("SubDetail"), 0};
    TUserDataset DetailDetDataSet{QStringLiteral("DetailDetDataSet"), 0};
    TRunStayEvents Events{Report};
    TRunStayDetailEvents DetailEvents{Report, Events};
    int Tag = 0; // the detail report's page in preparation
    // The spreadsheet export, for the form's whole life.
    std::unique_ptr<TRunStayReportExp> SheetExport;

    // The built-in template, shipped beside the program.
    static QString TemplateFile();

    void EditParams() override;
    void Build() override;

protected:
    // The prepared report (or a build) into a new spreadsheet of the
    // program the window chose.
    TReportExportFilter *PrepareExport() override;
    // The template the dialog names, else the built-in one; a file that is
    // not a template of ours is named in a message.
    void LoadTemplate(const QString &fileName);
    virtual QString BuiltInTemplate() const { return TemplateFile(); }
    // Both trips dialogs are filled in one order: their settings are read
    // before the tree is filled and again after it (only the second restores
    // the tree's marks), with `preset` in between. On OK `take` reads the
    // dialog under the wait cursor, the settings are saved and the build
    // runs.
    template <class Dialog, class Preset, class Take>
    void RunTripsDialog(Dialog &dialog, const TZonesList &zones, Preset preset, Take take);
    // The object of the given object record; none past the last.
    virtual std::optional<quint64> ObjectOfRecord(int index);
    // The rows of one object over its loaded points.
    virtual TTripObjectReport ObjectRows(TReportHourResult &hours, const TSMovePoint &object, TDateTime end);

private:
    bool Detail() const { return ReportType == 1; }
    void ResetObject();
    void ComputeObject(quint64 objectId);
};

template <class Dialog, class Preset, class Take>
void TRunStayReportFrm::RunTripsDialog(Dialog &dialog, const TZonesList &zones, Preset preset, Take take) {
    const QString settings = SettingsFile();
    RunParamsDialog(
        dialog,
        [&](Dialog &filled) {
            filled.FillZoneLists(zones);
            filled.LoadSettings(settings);
            filled.ShiftStarts = shiftStarts_.data();
            filled.ShiftEnds = shiftEnds_.data();
            const QTreeWidget noTree;
            filled.FillObjectsTree(ObjectTree ? *ObjectTree : noTree, MapObjects(), ObjectId);
            preset(filled);
            filled.LoadSettings(settings);
            filled.SetMinDate(std::floor(EarliestDate));
        },
        [&](Dialog &accepted) {
            take(accepted);
            accepted.SaveSettings(settings);
        });
}

// Makes kind 0 of the factory (the registered one by default) this report.
void RegisterRunStayReport(TReportFactory *factory = nullptr);
