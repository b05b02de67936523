/*
 * Runs the fuel report from its parameter dialog to the prepared pages and the sheet export. The
 * dialog fills the settings, and Build resets the shared state and prepares the report, whose
 * handlers lead back into this form. On the first template page each object's turn computes and
 * stores a result; on later pages the stored results are replayed in the same order. After
 * preparation the chart series are emptied, while the totals and rows remain for the export.
 */
#include "workstation/reports/fuel/FullChDshRep.h"

#include "workstation/core/ReportHourSource.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/fuel/FuelEventsComputation.h"
#include "workstation/reports/fuel/FullRepParamEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>

#include <cmath>

// Wires the report, the object walk and the event handlers together. The handlers capture this
// form, and the report is given pointers to datasets that must live as long as it uses them.
TChDschFReportFrm::TChDschFReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview,
                                     const QString &fileName, const TProgressEvent &progress,
                                     const TStatusCallback &status, bool, QTreeWidget *sourceTree,
                                     DbQuery *trackQuery, DbTransaction *readTransaction, TIMapShowForm *mapWindow,
                                     const QString &userFolder, const TShiftMinutes &shiftStarts,
                                     const TShiftMinutes &shiftEnds, bool useHeight)
    : TReportFormFrame(owner, database, preview, fileName, progress, status, sourceTree, trackQuery,
                       readTransaction, mapWindow, userFolder, shiftStarts, shiftEnds, useHeight) {
    Report.LoadTemplate(TFuelReportEvents::TemplateFile());
    Report.AddDataset(&Walk.GroupsDataSet);
    Report.AddDataset(&Walk.ObjectsDataset);
    Report.AddDataset(&DetailDataSet);
    // Every document starts in computing mode, so a replay left over from the previous build
    // cannot make the first page skip its computation.
    Report.OnBeginDoc = [this] {
        replaying_ = false;
        Events.BeginDoc(MapWindow ? &MapWindow->Zones : nullptr);
    };
    ResetStopAtBeginDoc(Report);
    // The chart page draws the objects the first page computed; after a
    // stop it is left out.
    Report.OnBeginTemplatePage = [this](int page, bool &visible) {
        // The first page keeps its visibility and the computing mode. Any later page switches to
        // replay and starts again from the first stored object.
        if (page == 0)
            return;
        visible = ShowFuelChart && !Walk.Stopped();
        replaying_ = true;
        replayed_ = 0;
    };
    Report.OnBeginBand = [this](TReportBand &band, bool &visible) { Events.BeginBand(Report, band, visible); };
    Report.OnGetValue = [this](const QString &name, TReportValue &value) { Events.GetValue(name, value); };
    Report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { Events.BeforePrint(memo, view); };
    Events.Places.Lookup = AddressLookup(MapWindow);
    Events.DrawChart = [this](const TFuelObjectResult &object, QSize size) { return DrawChart(object, size); };
    Walk.OnGroup = [this](int, const QString &text) { State.GroupName = text; };
    // Runs before the object's own turn: the line number restarts and nothing is in print, so a
    // turn that sets no object cannot show the previous one's data.
    Walk.OnObjectRecord = [this] {
        Events.ObjectRecord();
        State.ClearCurrent();
        State.ObjectName.clear();
    };
    Walk.OnObject = [this](quint64 objectId, int index) { ObjectTurn(objectId, index); };
    // The view that BeforePrint tags with the event's coordinates.
    PlaceClick.Views = {QStringLiteral("Memo14")};
    PlaceClick.Caption = [](const TPlaceTag &) -> std::optional<QString> { return tr("Place of the event:"); };
    SheetExport = std::make_unique<TChDschFReportExp>(this, SheetBaseName());
    SheetExport->OnStatus = status;
}

// Refilled on each call so that the current period is used. The exporter receives a pointer to the
// stored objects, not a copy, and stays owned by the form.
TReportExportFilter *TChDschFReportFrm::PrepareExport() {
    SheetExport->Values = {PeriodStart, PeriodEnd, &State.Objects};
    return SheetExport.get();
}

// Detaches the handlers that capture this form before its members are destroyed.
TChDschFReportFrm::~TChDschFReportFrm() {
    Report.ClearEvents();
}

// The first callback fills the dialog from the form, the second takes the accepted choices back.
// Neither starts a build.
void TChDschFReportFrm::EditParams() {
    TFullChDRepPForm dialog(Owner());
    const QString settings = SettingsFile();
    RunParamsDialog(
        dialog,
        [&](TFullChDRepPForm &filled) {
            // An empty tree to pass by reference when the form has no object tree.
            const QTreeWidget noTree;
            PutPeriod(filled);
            filled.FillObjectsTree(ObjectTree ? *ObjectTree : noTree, MapObjects(), ObjectId);
            filled.SelectSystemComboBox->setCurrentIndex(FuelSystem);
            filled.LoadSettings(settings);
            // Drops the time of day, so the earliest date itself can be chosen: 45000.75 becomes
            // 45000.
            filled.SetMinDate(std::floor(EarliestDate));
        },
        [&](TFullChDRepPForm &accepted) {
            FuelSystem = accepted.SelectSystemComboBox->currentIndex();
            ShowFuelChart = accepted.ShowFuelChart->isChecked();
            // The box asks to use the cache while the field says to ignore it, hence the negation.
            IgnoreCache = !accepted.UseCach->isChecked();
            accepted.SaveSettings(settings);
            FuelSeries->SetActive(accepted.CalcFuelCheckBox->isChecked());
            OnlyLosses = accepted.ShowOnlyFuelLoss->isChecked();
            UseMHtime = accepted.UseMHtime->isChecked();
            Walk.ChooseGroups(*accepted.ObjectsTree);
        });
}

// The stored objects must be cleared before preparing, because ComputeObject appends to them and a
// replay starts at the first one.
void TChDschFReportFrm::Build() {
    State.PeriodStart = PeriodStart;
    State.PeriodEnd = PeriodEnd;
    State.Objects.clear();
    State.ClearCurrent();
    PrepareAndSave();
    // The prepared report holds the pictures; the totals stay for the export.
    State.ClearCurrent();
    // Must follow PrepareAndSave, since the chart pictures are drawn from these series during it.
    for (TFuelObjectResult &object : State.Objects) {
        object.Result.LevelSeries = {};
        object.Result.ExpectedSeries = {};
        object.Result.EventBars = {};
    }
}

// Replay goes by position, not by objectId, so it relies on the walk visiting the objects in the
// order of the first page. A turn beyond the stored objects leaves none in print.
void TChDschFReportFrm::ObjectTurn(quint64 objectId, int index) {
    State.ObjectName = Walk.Lists.ObjectText(index);
    if (!replaying_) {
        ComputeObject(objectId, index);
        return;
    }
    if (replayed_ < State.Objects.size())
        State.SetCurrent(replayed_++);
}

// One computation per object and build; an object stopped while its hours
// load is kept and printed without rows, and the next object ends the report.
void TChDschFReportFrm::ComputeObject(quint64 objectId, int) {
    // An object is stored even without an hour source. Its result then has no rows and no sensors,
    // so its totals are zero and the no-sensor line prints.
    ObjectId = objectId;
    TFuelObjectResult kept;
    kept.ObjectId = objectId;
    if (HourSource) {
        TFuelEventsComputation computation(*HourSource, MapObjects());
        computation.Hooks = HourHooks();
        TFuelEventsRequest request;
        request.ObjectId = objectId;
        request.From = PeriodStart;
        request.To = PeriodEnd;
        request.FuelSystem = FuelSystem;
        request.EngineTimeAxis = UseMHtime;
        request.HeightOption = UseHeight;
        request.IgnoreCache = IgnoreCache;
        request.CacheRoot = CacheFolder;
        // A named local, so that it lives through the ComputeObject call below and ends with this
        // block.
        const TReportObjectWalk::THoursLoading loading(Walk);
        kept.Result = computation.ComputeObject(request);
    }
    // The totals need just the rows and sums, so the track points are not kept for each object of
    // the build.
    kept.Result.Points = {};
    kept.Totals = TFuelTotals::Of(kept.Result);
    // Growing the vector can move its elements, which is why the state holds an index. A pointer
    // from CurrentObject() must not be kept past this call.
    State.Objects.push_back(std::move(kept));
    State.SetCurrent(State.Objects.size() - 1);
}

// One chart serves all objects, so it is filled, drawn and then cleared. Its axis setting has to
// match the one used in ComputeObject, because the points' X values are already in engine time or
// clock time.
QImage TChDschFReportFrm::DrawChart(const TFuelObjectResult &object, QSize size) {
    Chart.EngineTimeAxis = UseMHtime;
    Chart.SetCaptions();
    Chart.SetLevel(object.Result.LevelSeries);
    Chart.SetExpected(object.Result.ExpectedSeries);
    Chart.SetBars(object.Result.EventBars);
    QImage picture = Chart.Picture(size);
    Chart.Clear();
    return picture;
}

// Registers the form under report number 4, in the given factory or, when that is null, in the one
// Registered() returns.
void RegisterFuelReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered()).Register(4, ReportCreator::TripsForm<TChDschFReportFrm>());
}
