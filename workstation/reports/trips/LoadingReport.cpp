/*
 * Takes the loading report from the parameter dialog to preview, print and export. An accepted
 * dialog leaves the chosen groups in Lists and a UTC period in the form; after that the report
 * engine drives the work. Moving the groups dataset fills the objects of one group, and moving the
 * objects dataset loads and computes one object into State, which the day rows and the events
 * read. A stop is kept either in the report itself or in stopAfterObject_, depending on whether
 * hours are being loaded at that moment.
 */
#include "workstation/reports/trips/LoadingReport.h"

#include "platform/report/ReportPreview.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/framework/ReportHourLoader.h"
#include "workstation/reports/framework/ReportHourSource.h"
#include "workstation/reports/framework/ReportSettingsFile.h"
#include "workstation/reports/framework/ReportSequences.h"
#include "workstation/reports/trips/TripsFormSteps.h"
#include "workstation/reports/trips/AdjRep3.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTreeWidget>

#include <cmath>

TLoadingForm::TLoadingForm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                           const TProgressEvent &progress, const TStatusCallback &status, bool,
                           QTreeWidget *sourceTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                           TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                           const TShiftMinutes &shiftEnds, bool useHeight)
    : TComForm(owner, progress, database, preview, fileName, status), TempFile(fileName),
      CacheFolder(userFolder + QStringLiteral("/RoutesCash6")), UseHeight(useHeight), StatusCallback(status),
      SourceTree(sourceTree), MapWindow(mapWindow), progress_(progress), shiftStarts_(shiftStarts),
      shiftEnds_(shiftEnds) {
    HourSource = TripsFormSteps::TrackCursorHours(trackQuery, readTransaction);
    const QFileInfo file(fileName);
    // completeBaseName cuts only the last suffix, so a temporary file "/tmp/a.b.xyz" gives the
    // exporter the base name "/tmp/a.b".
    Exporter = std::make_unique<TLoadingFormExp>(this, file.path() + u'/' + file.completeBaseName());
    Exporter->OnStatus = status;
    Report.LoadTemplate(TLoadingEvents::TemplateFile());
    Report.AddDataset(&GroupsDataSet);
    Report.AddDataset(&ObjectsDataset);
    Report.AddDataset(&frDBDataSet1);
    Report.Preview = preview;
    Report.OnProgress = progress;
    Report.OnGetValue = [this](const QString &name, TReportValue &value) { Events.GetValue(name, value); };
    Report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { Events.BeforePrint(memo, view); };
    Report.OnBeginBand = [this](TReportBand &band, bool &visible) { Events.BeginBand(band, visible); };
    Report.OnEndDoc = [this] { Status(scEnd, QString()); };
    ResetStopAtBeginDoc(Report);
    // GroupAt and ObjectAt take indexes from 0. OnNext passes RecNo() as it is, so the dataset
    // must already have moved on when the handler runs.
    GroupsDataSet.OnFirst = [this] { GroupAt(0); };
    GroupsDataSet.OnNext = [this] { GroupAt(GroupsDataSet.RecNo()); };
    ObjectsDataset.OnFirst = [this] { ObjectAt(0); };
    ObjectsDataset.OnNext = [this] { ObjectAt(ObjectsDataset.RecNo()); };
}

TLoadingForm::~TLoadingForm() {
    if (!TempFile.isEmpty())
        QFile::remove(TempFile);
    // Whatever the report still does while it is being destroyed must not reach the owner's
    // progress and status handlers.
    Report.OnProgress = nullptr;
    Report.OnEndDoc = nullptr;
}

void TLoadingForm::Status(int code, const QString &text) const {
    if (StatusCallback)
        StatusCallback(code, text);
}

void TLoadingForm::InitReport(quint64 objectId) {
    ObjectId = objectId;
    const TDateTime today = std::floor(Now());
    // Both ends are converted on their own, so on a clock-change day the UTC period is an hour
    // shorter or longer than usual while it still covers the local day from 00:00 to 23:59:59.999.
    PeriodFrom = LocalToUTC(today);
    PeriodTo = LocalToUTC(today + EncodeTime(23, 59, 59, 999));
    EditParams();
}

void TLoadingForm::EditParams() {
    TWorkObjRepParams dialog(Owner());
    TripsFormSteps::TBuildEnd buildEnd(progress_);
    const QString settings = ReportSettingsFile::SettingsFileName(TempFile);
    // Empty substitutes for a form that has no source tree or no map window, so that the dialog is
    // filled by the same call in every case.
    const TSMovePointSet noObjects;
    const QTreeWidget noTree;
    dialog.SetTimeFrom(UTCToLocal(PeriodFrom));
    dialog.SetTimeTo(UTCToLocal(PeriodTo));
    dialog.ShiftStarts = shiftStarts_.data();
    dialog.ShiftEnds = shiftEnds_.data();
    dialog.FillObjectsTree(SourceTree ? *SourceTree : noTree, MapWindow ? MapWindow->Objects : noObjects, ObjectId);
    dialog.LoadSettings(settings);
    dialog.SetMinDate(std::floor(EarliestDate));
    // Up to here only the dialog has been changed, so cancelling keeps the period, the cache
    // choice and the lists of the previous report.
    if (dialog.exec() != QDialog::Accepted)
        return;

    IgnoreCache = !dialog.UseCach->isChecked();
    // The lists are replaced only after this wait, because GroupAt and ObjectAt read them while a
    // report is being built.
    buildEnd.Wait();
    Lists.CopyObjectTree(*dialog.ObjectsTree, 0);
    Lists.FillGroupList();
    // The count is valid only after FillGroupList, and it sets how far the groups dataset runs.
    GroupsDataSet.RangeEndCount = Lists.GroupCount();
    dialog.SaveSettings(settings);
    if (progress_)
        progress_(pcBuildStarted);
    Status(scStart, tr("Preparation of the report..."));
    // The dialog works in local time and the form keeps UTC. Build copies the two values into
    // State, so they have to be set before it runs.
    PeriodFrom = LocalToUTC(dialog.GetTimeFrom());
    PeriodTo = LocalToUTC(dialog.GetTimeTo());
    BuildAndShow(Report.Preview);
}

// After a database failure the stop is switched off when the dialog's scope
// ends.
void TLoadingForm::BuildAndShow(TReportPreview *preview) {
    Report.Preview = preview;
    Status(scFinishing, tr("Display report..."));
    TripsFormSteps::BuildAndShow(Report, [this] { Build(); }, StatusCallback, MessengerOf(*this));
}

void TLoadingForm::Build() {
    State.PeriodFrom = PeriodFrom;
    State.PeriodTo = PeriodTo;
    State.Result = {};
    // A request left over from the previous build would make ObjectAt end this one at its first
    // object.
    stopAfterObject_ = false;
    TReportSequences::Prepare(Report, TempFile, [this] { return stopAfterObject_; });
}

// A report that had to be built again is shown as well.
void TLoadingForm::ShowCached(TReportPreview *preview) {
    Report.Preview = preview;
    TReportSequences::ShowCached(Report, TempFile, [this] { Build(); });
}

void TLoadingForm::Print() {
    TReportSequences::Print(Report, TempFile, [this] { Build(); }, Owner(), MessengerOf(*this), PrintDesk);
}

// Pictures of an export that stopped on the way go with it.
void TLoadingForm::Export() {
    const auto removePictures = qScopeGuard([this] { Exporter->RemovePictures(); });
    TReportSequences::Export(Report, TempFile, [this] { Build(); }, *Exporter);
}

// While an object's hours load, the loop ends after the current hour and the
// object is shown with the hours it has; the next object then ends the
// report. Otherwise the datasets end after the object in print.
void TLoadingForm::StopGeneration() {
    if (loadingHours_)
        stopAfterObject_ = true;
    else
        RaiseStop(Report);
}

void TLoadingForm::GroupAt(int index) {
    // OnFirst passes 0 even when no group was chosen, and index 0 of 0 groups ends here.
    if (index >= Lists.GroupCount())
        return;
    Lists.FillObjectList(index);
    // The inner range is set anew for each group: a count of 5 kept for a group of 3 objects would
    // let the dataset run on to indexes 3 and 4.
    ObjectsDataset.RangeEndCount = Lists.ObjectCount();
    State.GroupName = Lists.GroupText(index);
    Status(-5, tr("Loading Data of group:") + QStringLiteral(" '") + State.GroupName + QStringLiteral("'..."));
}

void TLoadingForm::ObjectAt(int index) {
    // Cleared before any return, so that a turn that ends early cannot show the rows or the name
    // of the object before it.
    State.Result = {};
    State.ObjectName.clear();
    // A stop requested while the previous object's hours were loading takes effect here, once that
    // object has had its turn.
    if (stopAfterObject_)
        RaiseStop(Report);
    if (Stopped() || index >= Lists.ObjectCount())
        return;
    // Lets a waiting stop request run. This method does not test for it again; the hour loader
    // sees it through its Stopped callback.
    QCoreApplication::processEvents();
    State.ObjectName = Lists.ObjectText(index);
    ObjectId = Lists.ObjectIdAt(index);
    State.ObjectId = ObjectId;
    ComputeObject();
}

// An object the map does not know gets no rows and zero totals.
void TLoadingForm::ComputeObject() {
    const auto found = MapWindow ? MapWindow->Objects.find(ObjectId) : TSMovePointSet::iterator();
    // The map window is tested first, because without one `found` is a default iterator that must
    // not be compared or dereferenced.
    if (!MapWindow || found == MapWindow->Objects.end() || !HourSource)
        return;
    const TSMovePoint &object = found->second;
    TReportHourLoader loader(*HourSource, THourStatusTexts::Loading);
    loader.Status = StatusCallback;
    loader.Stopped = [this] { return stopAfterObject_ || Stopped(); };
    loadingHours_ = true;
    // The flag is cleared on an exception too; otherwise StopGeneration would go on postponing the
    // stop to a next object.
    const auto loaded = qScopeGuard([this] { loadingHours_ = false; });
    TReportHourResult hours =
        loader.Load({ObjectId, object.MapText, PeriodFrom, PeriodTo, IgnoreCache, CacheFolder});
    // A stopped report shows the days of the hours loaded so far.
    const TDateTime to = !hours.Stopped ? PeriodTo : hours.Points.empty() ? PeriodFrom : hours.Points.back().REG_TIME;
    // When a stop came before any point was loaded, `to` equals PeriodFrom: the result is one
    // empty row for the first day and a total of 0 for the engine-off time.
    State.Result = ComputeLoading(hours.Points, &object, PeriodFrom, to, NowLocal(), UseHeight);
}

void RegisterLoadingReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered())
        .Register(1, ReportCreator::TripsForm<TLoadingForm>());
}
