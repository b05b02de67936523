/*
 * Runs the tanker report: it takes the parameters from a dialog, computes the tanker's result and
 * prints it through Page. Accepting the dialog only stores the choices in Request and State and
 * marks a computation as due; the next Build carries it out. Result is kept between builds, so
 * printing again does not load the track again.
 */
#include "workstation/reports/tanker/FuelRep2.h"

#include "workstation/core/ReportHourSource.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/tanker/FuelRep2Params.h"

#include <QCheckBox>
#include <QSlider>
#include <QTreeWidget>

#include <cmath>

TFuelReport2Frm::TFuelReport2Frm(QWidget *owner, DbConnection *database, TReportPreview *preview,
                                 const QString &fileName, const TProgressEvent &progress,
                                 const TStatusCallback &status, bool, QTreeWidget *objectTree, DbQuery *trackQuery,
                                 DbTransaction *readTransaction, TIMapShowForm *mapWindow, const QString &userFolder,
                                 const TShiftMinutes &shiftStarts, const TShiftMinutes &shiftEnds, bool useHeight)
    : TReportFormFrame(owner, database, preview, fileName, progress, status, objectTree, trackQuery, readTransaction,
                       mapWindow, userFolder, shiftStarts, shiftEnds, useHeight) {
    // These values hold until a dialog is accepted, which then overwrites them.
    Request.ShowPlus = true;
    ShowMinus = true;
    Request.ShowGiv = true;
    State.ShowColor = true;
    Result.FuelSystem = 1;
    Report.LoadTemplate(TTankerPage::TemplateFile());
    Report.AddDataset(&GivingDS);
    // The engine's events are passed on to Page, which does the work for the views and bands. The
    // handlers capture this, so they must not outlive the form.
    Report.OnBeginDoc = [this] { Page.BeginDoc(); };
    Report.OnBeginTemplatePage = [this](int page, bool &visible) { Page.BeginTemplatePage(page, visible); };
    Report.OnGetValue = [this](const QString &name, TReportValue &value) { Page.GetValue(name, value); };
    Report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { Page.BeforePrint(memo, view); };
    Report.OnBeginBand = [this](TReportBand &band, bool &visible) { Page.BeginBand(band, visible); };
    Page.Places.Lookup = AddressLookup(MapWindow);
    PlaceClick.Views = {QStringLiteral("Memo14"), QStringLiteral("Memo142")};
    PlaceClick.Caption = [](const TPlaceTag &) -> std::optional<QString> { return tr("Place of the event:"); };
    SheetExport = std::make_unique<TFuelReport2FrmExp>(this, SheetBaseName(), State);
    SheetExport->OnStatus = status;
}

// The exporter is built once, so the period of the current run is copied into it before each
// export.
TReportExportFilter *TFuelReport2Frm::PrepareExport() {
    SheetExport->Values = {PeriodStart, PeriodEnd, nullptr};
    return SheetExport.get();
}

// Drops the handlers that capture this while Page and the other members still exist, so no event
// during destruction can reach them.
TFuelReport2Frm::~TFuelReport2Frm() {
    Report.ClearEvents();
}

// The first function fills the dialog, the second copies the accepted choices into the members
// that RunComputation and the page work from.
void TFuelReport2Frm::EditParams() {
    TFuel2RepPForm dialog(Owner());
    const QString settings = SettingsFile();
    RunParamsDialog(
        dialog,
        [&](TFuel2RepPForm &filled) {
            PutPeriod(filled);
            // The zones go in before LoadSettings, so the lists are already filled when the saved
            // choices are read. Without a map window there are no zones to offer.
            if (MapWindow)
                filled.FillZonesLists(MapWindow->Zones);
            filled.LoadSettings(settings);
            filled.SetMinDate(std::floor(EarliestDate));
            const QTreeWidget noTree;
            // Comes after the settings and is given the form's current ObjectId.
            filled.FillObjectsTree(ObjectTree ? *ObjectTree : noTree, MapObjects(), ObjectId);
        },
        [&](TFuel2RepPForm &accepted) {
            Request.ShowPlus = accepted.ShowPlus->isChecked();
            // The losses count in their total only, whatever the box says.
            ShowMinus = false;
            Request.Sensitivity = accepted.Sensitivity->value();
            Request.FillZones = accepted.GetZonesList();
            Request.ZoneFilter = accepted.ZoneFilterCheckBox->isChecked();
            Request.ShowGiv = accepted.ShowGiv->isChecked();
            State.ShowColor = accepted.ShowColor->isChecked();
            Request.IssueSpeedLimit = accepted.GetMaxVel();
            Request.MinIssueVolume = accepted.GetMinVol();
            State.ShowFuelChart = accepted.ShowFuelChart->isChecked();
            // The box is worded the other way round from the flag, hence the negation.
            IgnoreCache = !accepted.UseCach->isChecked();
            accepted.SaveSettings(settings);
            State.ShowExpected = accepted.CalcFuelCheckBox->isChecked();
            ObjectId = accepted.GetSelectedObjectId();
            // The label needs both an object id and a current node: id 12 on a node named Tanker
            // gives "<12> Tanker". Otherwise it is empty, which also clears the label of an
            // earlier choice.
            const QTreeWidgetItem *node = accepted.ObjectsTree->currentItem();
            State.ObjectLabel = ObjectId != 0 && node
                                    ? u'<' + QString::number(ObjectId) + QStringLiteral("> ") + node->text(0)
                                    : QString();
            // Set only when the dialog is accepted, so a cancelled dialog leaves the last result
            // in use.
            computePending_ = true;
        });
}

// The period in State is refreshed on each build, but the rows are computed only after newly
// accepted parameters. Further builds print Result as it stands.
void TFuelReport2Frm::Build() {
    State.PeriodFrom = PeriodStart;
    State.PeriodTo = PeriodEnd;
    if (computePending_) {
        computePending_ = false;
        RunComputation();
    }
    PrepareAndSave();
}

// Copies the form's settings into Request and computes the chosen object. ShowPlus, the zones and
// the limits are already in Request from the dialog; only the object, period, cache and height
// settings are added here.
void TFuelReport2Frm::RunComputation() {
    // Cleared before the object is looked up: a missing object gives an
    // empty report, never the rows of the run before.
    Result = TTankerResult();
    State.ObjectId = ObjectId;
    Request.ObjectId = ObjectId;
    Request.From = PeriodStart;
    Request.To = PeriodEnd;
    Request.IgnoreCache = IgnoreCache;
    Request.CacheRoot = CacheFolder;
    Request.HeightOption = UseHeight;
    TTankerComputation computation(*HourSource, MapObjects());
    computation.Hooks = HourHooks();
    // Named so that it lasts through ComputeObject and to the end of the method; a temporary would
    // be gone before the hours load.
    const TReportObjectWalk::THoursLoading loading(Walk);
    TTankerResult computed = computation.ComputeObject(Request);
    // A stopped run gives an empty result, so rows covering only part of the period are not
    // printed as if they were complete.
    if (computed.Stopped)
        computed = TTankerResult();
    Result = std::move(computed);
}

// The constructor has to keep the argument list that TripsForm passes, its unnamed flag included.
void RegisterTankerReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered()).Register(14, ReportCreator::TripsForm<TFuelReport2Frm>());
}
