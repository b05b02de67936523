#include "workstation/reports/trips/RunStayRep.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/folders/DataFolders.h"
#include "platform/report/ReportPreview.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/MemoText.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/framework/ReportHourLoader.h"
#include "workstation/reports/framework/ReportHourSource.h"
#include "workstation/reports/framework/PlaceTag.h"
#include "workstation/reports/framework/ReportSettingsFile.h"
#include "workstation/reports/trips/TripsFormSteps.h"
#include "workstation/reports/trips/RunStayPRep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

#include <cmath>

TRunStayReportFrm::TRunStayReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview,
                                     const QString &fileName, const TProgressEvent &progress,
                                     const TStatusCallback &status, bool, QTreeWidget *objectTree,
                                     DbQuery *trackQuery, DbTransaction *readTransaction, TIMapShowForm *mapWindow,
                                     const QString &userFolder, const TShiftMinutes &shiftStarts,
                                     const TShiftMinutes &shiftEnds, bool useHeight)
    : TComForm(owner, progress, database, preview, fileName, status), ReportFileName(fileName),
      CacheFolder(userFolder + QStringLiteral("/RoutesCash6")), UseHeight(useHeight), OnStatus(status),
      ObjectTree(objectTree), MapWindow(mapWindow), progress_(progress),
      shiftStarts_(shiftStarts), shiftEnds_(shiftEnds), preview_(preview) {
    HourSource = TripsFormSteps::TrackCursorHours(trackQuery, readTransaction);
    LoadTemplate(QString());
    Report.AddDataset(&GroupsDataSet);
    Report.AddDataset(&ObjectsDataset);
    Report.AddDataset(&SubDetail);
    Report.AddDataset(&DetailDetDataSet);
    Report.OnProgress = progress;
    Report.OnGetValue = [this](const QString &name, TReportValue &value) {
        Detail() ? DetailEvents.GetValue(name, value) : Events.GetValue(name, value);
    };
    Report.OnBeforePrint = [this](QStringList &memo, TReportView &view) {
        Detail() ? DetailEvents.BeforePrint(memo, view) : Events.BeforePrint(memo, view);
    };
    Report.OnBeginBand = [this](TReportBand &band, bool &visible) {
        Detail() ? DetailEvents.BeginBand(band, visible) : Events.BeginBand(band, visible);
    };
    Report.OnBeginPage = [this](int page) {
        if (Detail())
            Tag = page;
    };
    Report.OnBeginDoc = [this] { Events.BeginDoc(); };
    ResetStopAtBeginDoc(Report);
    Events.Places.Lookup = AddressLookup(MapWindow);

    GroupsDataSet.OnFirst = [this] { GroupAt(0); };
    GroupsDataSet.OnNext = [this] { GroupAt(GroupsDataSet.RecNo()); };
    ObjectsDataset.OnFirst = [this] { ObjectAt(0); };
    ObjectsDataset.OnNext = [this] { ObjectAt(ObjectsDataset.RecNo()); };
    SubDetail.OnFirst = [this] { Events.State.Row = 0; };
    SubDetail.OnNext = [this] { Events.State.Row = SubDetail.RecNo(); };
    DetailDetDataSet.OnFirst = [this] { DetailEvents.Row = 0; };
    DetailDetDataSet.OnNext = [this] { DetailEvents.Row = DetailDetDataSet.RecNo(); };

    if (ObjectTree)
        Lists.CopyObjectTree(*ObjectTree, 2);
    BindPreview(preview);
    SheetExport = std::make_unique<TRunStayReportExp>(this, SheetBaseName(fileName));
    SheetExport->OnStatus = status;
}

// The prepared report goes with the form.
TRunStayReportFrm::~TRunStayReportFrm() {
    if (!ReportFileName.isEmpty())
        QFile::remove(ReportFileName);
    disconnect(clicks_);
    disconnect(hovers_);
    Report.OnProgress = nullptr;
    Report.OnGetValue = nullptr;
}

QString TRunStayReportFrm::TemplateFile() { return ProgramFolder() + QStringLiteral("/Reports/RunStay.xml"); }

void TRunStayReportFrm::Status(int code, const QString &text) const {
    if (OnStatus)
        OnStatus(code, text);
}

void TRunStayReportFrm::BindPreview(TReportPreview *preview) {
    Report.Preview = preview;
    if (preview == preview_ && clicks_)
        return;
    disconnect(clicks_);
    disconnect(hovers_);
    preview_ = preview;
    if (!preview)
        return;
    clicks_ = connect(preview, &TReportPreview::ViewClicked, this,
                      [this](const QString &name, const QString &tag) { ReportObjectClick(name, tag); });
    hovers_ = connect(preview, &TReportPreview::ViewHovered, this, [preview](const QString &name, const QString &) {
        if (name == QLatin1String("Memo14"))
            preview->viewport()->setCursor(Qt::PointingHandCursor);
        else
            preview->viewport()->unsetCursor();
    });
}

void TRunStayReportFrm::LoadTemplate(const QString &fileName) {
    if (!fileName.isEmpty() && QFileInfo::exists(fileName)) {
        try {
            Report.LoadTemplate(fileName);
            TemplateName = QFileInfo(fileName).fileName();
            return;
        } catch (const EReportError &error) {
            MessengerOf(*this).ShowError(
                tr("The report template \"%1\" cannot be used (%2); the standard template is used.")
                    .arg(QDir::toNativeSeparators(fileName), error.Message()));
        }
    }
    Report.LoadTemplate(BuiltInTemplate());
    TemplateName.clear();
}

void TRunStayReportFrm::InitReport(quint64 objectId) {
    ObjectId = objectId;
    const TDateTime today = std::floor(Now());
    PeriodStart = LocalToUTC(today);
    PeriodEnd = LocalToUTC(today + EncodeTime(23, 59, 59, 999));
    EditParams();
}

void TRunStayReportFrm::EditParams() {
    TRunStayRepPForm dialog(Owner());
    const TZonesList noZones;
    RunParamsDialog(
        dialog, MapWindow ? MapWindow->Zones : noZones,
        [this](TRunStayRepPForm &filled) { filled.RepTypeComboBox->setCurrentIndex(ReportType); },
        [this](TRunStayRepPForm &accepted) {
            IgnoreCache = !accepted.UseCach->isChecked();
            ShowStayFuel = accepted.ShowStayRashod->isChecked();
            ShowStayOnTime = accepted.ShowStayOnTime->isChecked();
            ZoneFilter = accepted.ZoneFilterCheckBox->isChecked();
            ReportType = accepted.RepTypeComboBox->currentIndex();
            if (Detail()) {
                Report.LoadTemplate(TRunStayDetailEvents::TemplateFile());
                TemplateName.clear();
            } else {
                LoadTemplate(accepted.OpenDialog1.FileName);
            }
            ZoneList = accepted.GetZoneList();
            Lists.CopyObjectTree(*accepted.ObjectsTree, 0);
            Lists.FillGroupList();
            GroupsDataSet.RangeEndCount = Lists.GroupCount();
        });
}

QString TRunStayReportFrm::SettingsFile() const {
    return ReportSettingsFile::SettingsFileName(ReportFileName);
}

const TSMovePointSet &TRunStayReportFrm::DialogObjects() const {
    static const TSMovePointSet noObjects;
    return MapWindow ? MapWindow->Objects : noObjects;
}

void TRunStayReportFrm::StartBuild(TDateTime fromLocal, TDateTime toLocal) {
    Status(scStart, tr("Preparation of the report..."));
    if (progress_)
        progress_(pcBuildStarted);
    PeriodStart = LocalToUTC(fromLocal);
    PeriodEnd = LocalToUTC(toLocal);
    BuildAndShow(preview_);
}

// After a database failure the stop is switched off when the dialog's scope
// ends.
void TRunStayReportFrm::BuildAndShow(TReportPreview *preview) {
    BindPreview(preview);
    Status(scFinishing, tr("Display report..."));
    TripsFormSteps::BuildAndShow(Report, [this] { Build(); }, OnStatus, MessengerOf(*this));
}

void TRunStayReportFrm::Build() {
    TRunStayState &state = Events.State;
    state.PeriodStart = PeriodStart;
    state.PeriodEnd = PeriodEnd;
    state.ShowStayFuel = ShowStayFuel;
    state.ShowStayOnTime = ShowStayOnTime;
    state.ZoneFilter = ZoneFilter;
    state.Zones = ZoneList;
    state.ResetObject();
    stopAfterObject_ = false;
    Report.PrepareReport();
    Report.SavePreparedReport(ReportFileName);
}

void TRunStayReportFrm::ShowCached(TReportPreview *preview) {
    BindPreview(preview);
    TReportSequences::ShowCached(Report, ReportFileName, [this] { Build(); });
}

void TRunStayReportFrm::Print() {
    TReportSequences::Print(Report, ReportFileName, [this] { Build(); }, Owner(), MessengerOf(*this), PrintDesk);
}

QString TRunStayReportFrm::SheetBaseName(const QString &fileName) {
    const QFileInfo file(fileName);
    return file.path() + u'/' + file.completeBaseName();
}

void TRunStayReportFrm::Export() {
    SheetExport->Detail = ReportType;
    SheetExport->ShowStayFuel = ShowStayFuel;
    SheetExport->BuiltInTemplate = Detail() || TemplateName.isEmpty();
    SheetExport->PeriodStart = PeriodStart;
    SheetExport->PeriodEnd = PeriodEnd;
    TReportSequences::Export(Report, ReportFileName, [this] { Build(); }, *SheetExport);
}

// The datasets end after the current row. While an object's hours load,
// the loop ends after the current hour and the object is shown with the
// hours it has; the next object then ends the report.
void TRunStayReportFrm::StopGeneration() {
    if (loadingHours_)
        stopAfterObject_ = true;
    else
        RaiseStop(Report);
}

void TRunStayReportFrm::GroupAt(int index) {
    if (index >= Lists.GroupCount())
        return;
    Lists.FillObjectList(index);
    ObjectsDataset.RangeEndCount = Lists.ObjectCount();
    Events.State.GroupName = Lists.GroupText(index);
    Status(-5, tr("Loading Data of group:") + QStringLiteral(" '") + Events.State.GroupName + u'\'');
}

void TRunStayReportFrm::ObjectAt(int index) {
    TRunStayState &state = Events.State;
    state.ResetObject();
    DetailEvents.ResetObject();
    SubDetail.RangeEndCount = 0;
    DetailDetDataSet.RangeEndCount = 0;
    if (stopAfterObject_)
        RaiseStop(Report);
    const std::optional<quint64> object = Stopped() ? std::nullopt : ObjectOfRecord(index);
    if (!object)
        return;
    QCoreApplication::processEvents();
    ComputeObject(*object);
    SubDetail.RangeEndCount = int(state.Values.Rows.size());
    DetailDetDataSet.RangeEndCount = int(DetailEvents.Rows.size());
}

std::optional<quint64> TRunStayReportFrm::ObjectOfRecord(int index) {
    if (index >= Lists.ObjectCount())
        return std::nullopt;
    Events.State.ObjectName = Lists.ObjectText(index);
    return Lists.ObjectIdAt(index);
}

TTripObjectReport TRunStayReportFrm::ObjectRows(TTrackPointSet &points, const TSMovePoint &object, TDateTime end) {
    return BuildStandardRows(points, &object, PeriodStart, end, UseHeight);
}

void TRunStayReportFrm::ComputeObject(quint64 objectId) {
    TRunStayState &state = Events.State;
    state.ObjectId = objectId;
    const auto found = MapWindow ? MapWindow->Objects.find(objectId) : TSMovePointSet::iterator();
    if (!MapWindow || found == MapWindow->Objects.end() || !HourSource)
        return;
    state.Object = found->second;
    state.FuelSensorKind = FuelSensorKindOf(*state.Object);

    TReportHourLoader loader(*HourSource, THourStatusTexts::Trips);
    loader.Status = OnStatus;
    loader.Stopped = [this] { return stopAfterObject_ || Stopped(); };
    loadingHours_ = true;
    const auto loaded = qScopeGuard([this] { loadingHours_ = false; });
    TReportHourResult hours = loader.Load(
        {objectId, state.Object->MapText, PeriodStart, PeriodEnd, IgnoreCache, CacheFolder});
    // A stopped report shows the hours loaded so far.
    const TDateTime end = hours.Stopped && !hours.Points.empty() ? hours.Points.back().REG_TIME : PeriodEnd;
    if (Detail())
        DetailEvents.SetObject(BuildDetailRows(hours.Points, &*state.Object, PeriodStart, end, UseHeight));
    else
        state.Values = ObjectRows(hours.Points, *state.Object, end);
}

void TRunStayReportFrm::ReportObjectClick(const QString &viewName, const QString &tag) {
    if (viewName != QLatin1String("Memo14") || !tag.contains(u';') || !MapWindow)
        return;
    const std::optional<TPlaceTag> place = TPlaceTag::Read(tag, SystemDecimalSeparator());
    if (!place)
        return;
    QStringList memo;
    for (const TPreparedPage &page : Report.Prepared().Pages)
        for (const TReportView &view : page.Views)
            if (view.Name == viewName && view.Tag == tag)
                memo = view.Memo;
    const QString caption = tr("Parking place:");
    TSMovePoint &marker = MapWindow->Marker;
    marker.X = place->Lon;
    marker.Y = place->Lat;
    MapWindow->StartMarkTimer();
    marker.Name = FrViewMemoText(memo);
    marker.Text2 = caption.isEmpty() ? QStringLiteral("  ") : caption;
    MapWindow->ViewSelected(place->Lat, place->Lon);
    MapWindow->RedrawMap();
}

void RegisterRunStayReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered())
        .Register(0, ReportCreator::TripsForm<TRunStayReportFrm>());
}
