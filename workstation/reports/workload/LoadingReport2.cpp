/*
 * Runs the workload report from its parameter dialog to preview, print and export. The constructor
 * ties the report engine's events to this form, and the data sets then drive the work: stepping to
 * a group loads its objects and sets the number of day records, and stepping to a day record
 * computes it just before it prints. EditParams must have set the period and the lists before
 * Build runs, since Build only passes them on. Showing, printing and exporting share the file
 * named by TempFile and hand over Build for when the report must be made again.
 */
#include "workstation/reports/workload/LoadingReport2.h"

#include "platform/report/ReportPreview.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/framework/CommRepParamEdit.h"
#include "workstation/reports/framework/ReportFormFrame.h"
#include "workstation/reports/framework/ReportSettingsFile.h"
#include "workstation/reports/framework/TripsFormSteps.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimeEdit>
#include <QTreeWidget>

#include <cmath>

namespace {

// Without the data module's track cursor there are no points to load.
class TNoHourSource : public TReportHourSource {
public:
    void BeginObject(quint64) override {}
    // The vector belongs to the caller and may still hold an earlier hour, so it has to be
    // emptied.
    void FetchHour(qint64, std::vector<TTrackCacheRec> &records) override { records.clear(); }
    void EndObject() override {}
};

// The empty set is static because the function returns a reference, which must outlive the call.
const TSMovePointSet &ObjectsOf(const TIMapShowForm *map) {
    static const TSMovePointSet none;
    return map ? map->Objects : none;
}

} // namespace

TLoadingForm2::TLoadingForm2(QWidget *owner, DbConnection *database, TReportPreview *preview,
                             const QString &fileName, const TProgressEvent &progress, const TStatusCallback &status,
                             bool, QTreeWidget *sourceTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                             TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                             const TShiftMinutes &shiftEnds, bool useHeight)
    : TComForm(owner, progress, database, preview, fileName, status), TempFile(fileName),
      CacheFolder(userFolder + QStringLiteral("/RoutesCash6")), UseHeight(useHeight), StatusCallback(status),
      SourceTree(sourceTree), MapWindow(mapWindow), progress_(progress), shiftStarts_(shiftStarts),
      shiftEnds_(shiftEnds) {
    // Built in order of dependence: the computation takes the hour source, and the events take the
    // computation.
    HourSource = TripsFormSteps::TrackCursorHours(trackQuery, readTransaction);
    if (!HourSource)
        HourSource = std::make_unique<TNoHourSource>();
    Workload = std::make_unique<TWorkloadComputation>(*HourSource, ObjectsOf(mapWindow));
    Events = std::make_unique<TWorkloadEvents>(*Workload, DaysDataSet);
    const QFileInfo file(fileName);
    // Only the last suffix is cut, so "a/load.1.tmp" gives the base name "a/load.1".
    Exporter = std::make_unique<TLoadingFormExp2>(this, file.path() + u'/' + file.completeBaseName());
    Exporter->OnStatus = status;
    Report.LoadTemplate(TWorkloadEvents::TemplateFile());
    Report.AddDataset(&GroupsDataSet);
    Report.AddDataset(&ObjectsDataset);
    Report.AddDataset(&DaysDataSet);
    Report.Preview = preview;
    Report.OnProgress = progress;
    Report.OnGetValue = [this](const QString &name, TReportValue &value) { Events->GetValue(name, value); };
    Report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { Events->BeforePrint(memo, view); };
    Report.OnBeginBand = [this](TReportBand &band, bool &) { ReportBeginBand(band); };
    Report.OnEndDoc = [this] { Status(scEnd, QString()); };
    ResetStopAtBeginDoc(Report);
    GroupsDataSet.OnFirst = [this] { GroupsDataSetFirst(0); };
    GroupsDataSet.OnNext = [this] { GroupsDataSetFirst(GroupsDataSet.RecNo()); };
    DaysDataSet.OnFirst = [this] { DaysDataSetFirst(0); };
    DaysDataSet.OnNext = [this] { DaysDataSetFirst(DaysDataSet.RecNo()); };
}

// The saved report lives only as long as the form. The events are cleared because their lambdas
// hold this and must not be called once the members start to go.
TLoadingForm2::~TLoadingForm2() {
    if (!TempFile.isEmpty())
        QFile::remove(TempFile);
    Report.ClearEvents();
}

void TLoadingForm2::Status(int code, const QString &text) const {
    if (StatusCallback)
        StatusCallback(code, text);
}

void TLoadingForm2::InitReport(quint64 objectId) {
    ObjectId = objectId;
    // The period is kept in UTC and converted to local time whenever the dialog or the day count
    // needs it.
    std::tie(PeriodFrom, PeriodTo) = TReportFormFrame::TodayInUTC();
    EditParams();
}

void TLoadingForm2::EditParams() {
    TCommRepPForm dialog(Owner());
    TripsFormSteps::TBuildEnd buildEnd(progress_);
    const QString settings = ReportSettingsFile::SettingsFileName(TempFile);
    // An empty tree stands in when there is no source tree, as FillObjectsTree takes a reference.
    const QTreeWidget noTree;
    dialog.SetTimeFrom(UTCToLocal(PeriodFrom));
    dialog.SetTimeTo(UTCToLocal(PeriodTo));
    dialog.ShiftStarts = shiftStarts_.data();
    dialog.ShiftEnds = shiftEnds_.data();
    dialog.FillObjectsTree(SourceTree ? *SourceTree : noTree, ObjectsOf(MapWindow));
    dialog.LoadSettings(settings);
    dialog.SetMinDate(std::floor(EarliestDate));
    // Whole days only.
    dialog.TimeFrom1->setEnabled(false);
    dialog.TimeTo1->setEnabled(false);
    // Set after LoadSettings, so that times of day from the settings file cannot remain in the
    // disabled fields.
    dialog.TimeFrom1->setTime(QTime(0, 0, 0));
    dialog.TimeTo1->setTime(QTime(23, 59, 59));
    // Cancelling leaves the period, lists and saved settings of the previous report as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;

    IgnoreCache = !dialog.UseCach->isChecked();
    buildEnd.Wait();
    // The chosen tree is copied because the dialog and its widgets end with this method, while the
    // lists are read again on each build.
    Lists.CopyObjectTree(*dialog.ObjectsTree, 0);
    Lists.FillGroupList();
    // Needs the group list filled just above; the engine steps through this many groups.
    GroupsDataSet.RangeEndCount = Lists.GroupCount();
    dialog.SaveSettings(settings);
    if (progress_)
        progress_(pcBuildStarted);
    Status(scStart, tr("Preparing the report..."));
    const TWorkloadPeriod period = TWorkloadPeriod::FromDates(dialog.GetTimeFrom(), dialog.GetTimeTo());
    DayCount = period.DayCount;
    PeriodFrom = period.PeriodFrom();
    PeriodTo = period.PeriodTo();
    BuildAndShow(Report.Preview);
}

// After a database failure the stop is switched off when the dialog's scope
// ends.
void TLoadingForm2::BuildAndShow(TReportPreview *preview) {
    Report.Preview = preview;
    Status(scFinishing, tr("Display report..."));
    TripsFormSteps::BuildAndShow(Report, [this] { Build(); }, StatusCallback, MessengerOf(*this));
}

void TLoadingForm2::Build() {
    // Held to the end of Build, so the hour source stays open for the whole preparation, during
    // which the rows are computed.
    const TReportHourSource::TReportScope report(*HourSource);
    // The conversion must precede the rounding. At UTC+3 the local day 3 May begins on 2 May at
    // 21:00 UTC; converted first it gives 3 May, while rounding the UTC value would give 2 May.
    Workload->Period = {std::floor(UTCToLocal(PeriodFrom)), DayCount};
    Workload->IgnoreCache = IgnoreCache;
    Workload->CacheFolder = CacheFolder;
    Workload->UseHeight = UseHeight;
    Workload->Hooks.Status = StatusCallback;
    Workload->NowLocal = NowLocal;
    // Read once, so the whole report carries a single build time.
    Events->BuiltAt = NowLocal();
    // A stop left over from an earlier build would otherwise end this one early.
    stopAfterRow_ = false;
    TReportSequences::Prepare(Report, TempFile, [this] { return stopAfterRow_; });
}

// A report that had to be built again is shown as well.
void TLoadingForm2::ShowCached(TReportPreview *preview) {
    Report.Preview = preview;
    TReportSequences::ShowCached(Report, TempFile, [this] { Build(); });
}

void TLoadingForm2::Print() {
    TReportSequences::Print(Report, TempFile, [this] { Build(); }, Owner(), MessengerOf(*this), PrintDesk);
}

// Pictures of an export that stopped go with it.
void TLoadingForm2::Export() {
    const auto removePictures = qScopeGuard([this] { Exporter->Pictures.RemoveAll(); });
    TReportSequences::Export(Report, TempFile, [this] { Build(); }, *Exporter);
}

// A row being computed is finished and printed first; the report then ends
// with the rows so far and its group's footer.
void TLoadingForm2::StopGeneration() {
    // Both flags work together: DaysDataSetFirst sets computingRow_ around the computation, and a
    // stop that arrives meanwhile is only noted here, then acted on in ReportBeginBand.
    if (computingRow_)
        stopAfterRow_ = true;
    else
        RaiseStop(Report);
}

// Makes one group current. The order matters: the object list is filled first, BeginGroup takes
// the objects over, and only then does RecordCount give this group's number of day records.
void TLoadingForm2::GroupsDataSetFirst(int index) {
    if (index >= Lists.GroupCount())
        return;
    Lists.FillObjectList(index);
    std::vector<TWorkloadObject> objects;
    for (int i = 0; i < Lists.ObjectCount(); ++i)
        objects.push_back({Lists.ObjectIdAt(i), Lists.ObjectText(i)});
    // Never below one, even for a group without objects.
    ObjectsDataset.RangeEndCount = std::max(1, Lists.ObjectCount());
    Events->GroupName = Lists.GroupText(index);
    // Groups are keyed from "1", while index counts from 0.
    Events->GroupKey = QString::number(index + 1);
    Workload->BeginGroup(Events->GroupName, std::move(objects));
    DaysDataSet.RangeEndCount = Workload->RecordCount();
}

void TLoadingForm2::DaysDataSetFirst(int record) {
    computingRow_ = true;
    // Resets the flag even if Compute throws; left set, it would make later stops merely noted
    // instead of raised.
    const auto computed = qScopeGuard([this] { computingRow_ = false; });
    Workload->Compute(record);
    // The records of a group form one flat sequence; WorkloadRecordAt finds which object a record
    // belongs to, and ObjectId follows it. A record past the end leaves ObjectId unchanged.
    if (record < Workload->RecordCount())
        ObjectId = Lists.ObjectIdAt(WorkloadRecordAt(record, Lists.ObjectCount()).Object);
}

void TLoadingForm2::ReportBeginBand(TReportBand &band) {
    if (band.Name == QLatin1String("DetailData1") && stopAfterRow_)
        RaiseStop(Report);
    else if (band.Name == QLatin1String("DetailFooter1"))
        Events->FillMinuteChart();
}

// A null factory means the shared one returned by Registered.
void RegisterWorkloadReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered())
        .Register(10, ReportCreator::TripsForm<TLoadingForm2>());
}
