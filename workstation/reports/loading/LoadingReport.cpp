/*
 * Builds the loading report one object at a time, as the template pulls the datasets. The
 * constructor ties the template's events to TLoadingEvents and the walk's callbacks to State, the
 * single result from which rows, totals and pictures are printed. EditParams takes the groups and
 * the cache choice from the dialog, and Build puts the period into State before preparing. Hours
 * are loaded inside the walk, when an object's turn comes.
 */
#include "workstation/reports/loading/LoadingReport.h"

#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/loading/AdjRep3.h"

#include <QCheckBox>
#include <QScopeGuard>
#include <QTreeWidget>

#include <cmath>

TLoadingForm::TLoadingForm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                           const TProgressEvent &progress, const TStatusCallback &status, bool,
                           QTreeWidget *sourceTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                           TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                           const TShiftMinutes &shiftEnds, bool useHeight)
    : TReportFormFrame(owner, database, preview, fileName, progress, status, sourceTree, trackQuery,
                       readTransaction, mapWindow, userFolder, shiftStarts, shiftEnds, useHeight) {
    Exporter = std::make_unique<TLoadingFormExp>(this, SheetBaseName());
    Exporter->OnStatus = status;
    Report.LoadTemplate(TLoadingEvents::TemplateFile());
    Report.AddDataset(&Walk.GroupsDataSet);
    Report.AddDataset(&Walk.ObjectsDataset);
    Report.AddDataset(&frDBDataSet1);
    Report.OnGetValue = [this](const QString &name, TReportValue &value) { Events.GetValue(name, value); };
    Report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { Events.BeforePrint(memo, view); };
    Report.OnBeginBand = [this](TReportBand &band, bool &visible) { Events.BeginBand(band, visible); };
    Report.OnEndDoc = [this] { Status(scEnd, QString()); };
    Walk.OnGroup = [this](int, const QString &text) { State.GroupName = text; };
    // Has to run before OnObject for the same object, or it would wipe the computed result.
    // Clearing here keeps the previous object's rows and totals from printing under an object that
    // ComputeObject leaves early.
    Walk.OnObjectRecord = [this] {
        State.Result = {};
        State.ObjectName.clear();
    };
    // ObjectId is set before ComputeObject, which reads the field instead of taking an argument.
    // It also keeps its value after the walk, and EditParams passes it on as the object to select.
    Walk.OnObject = [this](quint64 objectId, int index) {
        State.ObjectName = Walk.Lists.ObjectText(index);
        ObjectId = objectId;
        State.ObjectId = objectId;
        ComputeObject();
    };
}

void TLoadingForm::EditParams() {
    TWorkObjRepParams dialog(Owner());
    const QString settings = SettingsFile();
    RunParamsDialog(
        dialog,
        [&](TWorkObjRepParams &filled) {
            // Stands in for a missing source tree, so the dialog then opens with nothing to copy.
            const QTreeWidget noTree;
            PutPeriod(filled);
            filled.FillObjectsTree(ObjectTree ? *ObjectTree : noTree, MapObjects(), ObjectId);
            filled.LoadSettings(settings);
            // The time of day is dropped so that the earliest day itself can still be chosen:
            // 45000.75 becomes 45000.
            filled.SetMinDate(std::floor(EarliestDate));
        },
        [&](TWorkObjRepParams &accepted) {
            // The box says to use the cache and the field says to ignore it, hence the negation.
            IgnoreCache = !accepted.UseCach->isChecked();
            Walk.ChooseGroups(*accepted.ObjectsTree);
            accepted.SaveSettings(settings);
        });
}

// The period has to be in State before PrepareAndSave, since FROMDATE and TODATE are read from
// there while the report prints.
void TLoadingForm::Build() {
    State.PeriodFrom = PeriodStart;
    State.PeriodTo = PeriodEnd;
    State.Result = {};
    PrepareAndSave();
}

// Pictures of an export that stopped on the way go with it.
void TLoadingForm::Export() {
    const auto removePictures = qScopeGuard([this] { Exporter->RemovePictures(); });
    TReportFormFrame::Export();
}

// An object the map does not know gets no rows and zero totals.
void TLoadingForm::ComputeObject() {
    const auto found = MapObjects().find(ObjectId);
    if (found == MapObjects().end() || !HourSource)
        return;
    const TSMovePoint &object = found->second;
    TReportHourLoader loader(*HourSource, THourStatusTexts::Loading, HourHooks());
    // A named local, so it lives until the function returns and spans both the load and the
    // computation.
    const TReportObjectWalk::THoursLoading loading(Walk);
    TReportHourResult hours =
        loader.Load({ObjectId, object.MapText, PeriodStart, PeriodEnd, IgnoreCache, CacheFolder, true});
    // A stopped report shows the days of the hours loaded so far.
    const TDateTime to = !hours.Stopped ? PeriodEnd : hours.Points.empty() ? PeriodStart : hours.Points.back().REG_TIME;
    // A complete load is computed up to PeriodEnd. A stopped one ends at the time of its last
    // point, or at PeriodStart when no point arrived, which leaves an empty span.
    State.Result = ComputeLoading(hours.Points, &object, PeriodStart, to, NowLocal(), UseHeight, hours.Fixes);
}

void RegisterLoadingReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered())
        .Register(1, ReportCreator::TripsForm<TLoadingForm>());
}
