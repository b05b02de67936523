/*
 * Drives the report from dialog to print. EditParams takes the limits and the chosen objects,
 * Build then loads and scores those objects one after another into State, and the report prints
 * from State through the dataset and Events, which the constructor wires to its callbacks. The
 * spreadsheet export gets its own copy of the period and limits. Build uses whatever limits and
 * object list are set when it starts, so the dialog has to come first.
 */
#include "workstation/reports/safety/AccelRep.h"

#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/reports/safety/AcclParamEdit.h"

#include <QCheckBox>
#include <QTreeWidget>

#include <cmath>

TAccelReportFrm::TAccelReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview,
                                 const QString &fileName, const TProgressEvent &progress,
                                 const TStatusCallback &status, bool, QTreeWidget *sourceTree, DbQuery *trackQuery,
                                 DbTransaction *readTransaction, TIMapShowForm *mapWindow, const QString &userFolder,
                                 const TShiftMinutes &shiftStarts, const TShiftMinutes &shiftEnds, bool useHeight)
    : TReportFormFrame(owner, database, preview, fileName, progress, status, sourceTree, trackQuery,
                       readTransaction, mapWindow, userFolder, shiftStarts, shiftEnds, useHeight,
                       TPreparedName::WithRr) {
    Report.LoadTemplate(TAccelEvents::TemplateFile());
    Report.AddDataset(&MasterDataSet);
    Report.OnGetValue = [this](const QString &name, TReportValue &value) { Events.GetValue(name, value); };
    Report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { Events.BeforePrint(memo, view); };
    Report.OnEndDoc = [this] { Status(scEnd, QString()); };
    SheetExport = std::make_unique<TAccelReportExp>(this, SheetBaseName());
    SheetExport->OnStatus = status;
}

TReportExportFilter *TAccelReportFrm::PrepareExport() {
    // Copied anew for each export, because the dialog may have changed the limits since the last
    // one.
    SheetExport->Limits = {PeriodStart, PeriodEnd, MaxVelocity, MaxAcceleration, MaxDeceleration};
    return SheetExport.get();
}

void TAccelReportFrm::EditParams() {
    TAccParamEditForm dialog(Owner());
    const QString settings = SettingsFile();
    RunParamsDialog(
        dialog,
        [&](TAccParamEditForm &filled) {
            // An empty tree for a form without an object tree, as FillObjectsTree is passed a tree
            // by reference and not a pointer that could be null.
            const QTreeWidget noTree;
            PutPeriod(filled);
            filled.FillObjectsTree(ObjectTree ? *ObjectTree : noTree, MapObjects());
            filled.SetLimits(State.Limits);
            filled.LoadSettings(settings);
            filled.SetMinDate(std::floor(EarliestDate));
        },
        [&](TAccParamEditForm &accepted) {
            // The box says to use the cache, the flag to ignore it, hence the negation.
            IgnoreCache = !accepted.UseCach->isChecked();
            State.Limits = accepted.Limits();
            Walk.Lists.CopyObjectTree(*accepted.ObjectsTree, 0);
            Walk.Lists.FillCheckedObjects();
            accepted.SaveSettings(settings);
        });
}

// A stop ends the rows with the object before the one loading; they are printed.
void TAccelReportFrm::Build() {
    State.PeriodStart = PeriodStart;
    State.PeriodEnd = PeriodEnd;
    // AddRow only inserts, so without this a second Build would list the objects twice.
    State.Rows.clear();
    for (int i = 0; i < Walk.Lists.ObjectCount() && !Walk.Stopped(); ++i)
        if (!ComputeObject(Walk.Lists.ObjectIdAt(i)))
            break;
    PrepareAndSave();
}

bool TAccelReportFrm::ComputeObject(quint64 objectId) {
    const auto found = MapObjects().find(objectId);
    // An unknown object or a missing hour source gives no row but returns true, so Build goes on
    // to the next object; false would end the loop.
    if (found == MapObjects().end() || !HourSource)
        return true;
    const TSMovePoint &object = found->second;
    TReportHourLoader loader(*HourSource, THourStatusTexts::Loading, HourHooks());
    // Has a name so that it lives until the function returns and spans the load; an unnamed
    // temporary would be destroyed at once.
    const TReportObjectWalk::THoursLoading loading(Walk);
    TReportHourResult hours =
        loader.Load({objectId, object.MapText, PeriodStart, PeriodEnd, IgnoreCache, CacheFolder});
    // Hours cut short by a stop are dropped here, so a partly loaded object never gets a score.
    if (hours.Stopped)
        return false;
    const TAccelScoring scoring(object, State.Limits, UseHeight);
    // Score may change the points it is given, which is harmless as hours is not used again.
    State.AddRow(scoring.Score(hours.Points, objectId, object.MapText));
    return true;
}

void RegisterAccelReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered()).Register(7, ReportCreator::TripsForm<TAccelReportFrm>());
}
