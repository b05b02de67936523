/*
 * Connects a report template to the walk over the chosen objects and computes an object's rows
 * when the template reaches it. EditParams reads the dialog into the form's fields, and Build
 * copies them into Events.State before the report is prepared. During preparation the walk calls
 * ComputeObject, which loads the object's hours and makes rows for either the standard or the
 * detail events. The ranges of SubDetail and DetailDetDataSet then tell the template how many rows
 * to pull. ReportType picks the side at each step, and PrepareExport hands the same choices to the
 * spreadsheet exporter.
 */
#include "workstation/reports/trips/RunStayRep.h"

#include "platform/folders/DataFolders.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/trips/RunStayPRep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QScopeGuard>

TRunStayReportFrm::TRunStayReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview,
                                     const QString &fileName, const TProgressEvent &progress,
                                     const TStatusCallback &status, bool, QTreeWidget *objectTree,
                                     DbQuery *trackQuery, DbTransaction *readTransaction, TIMapShowForm *mapWindow,
                                     const QString &userFolder, const TShiftMinutes &shiftStarts,
                                     const TShiftMinutes &shiftEnds, bool useHeight)
    : TReportFormFrame(owner, database, preview, fileName, progress, status, objectTree, trackQuery,
                       readTransaction, mapWindow, userFolder, shiftStarts, shiftEnds, useHeight) {
    // While this constructor runs, BuiltInTemplate() resolves to this class's version, even for a
    // derived form. A subclass with its own template has to load it in its own constructor.
    LoadTemplate(QString());
    Report.AddDataset(&Walk.GroupsDataSet);
    Report.AddDataset(&Walk.ObjectsDataset);
    Report.AddDataset(&SubDetail);
    Report.AddDataset(&DetailDetDataSet);
    // Detail() is asked at each call, so a change of ReportType in the dialog redirects the events
    // without connecting them again.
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

    Walk.OnGroup = [this](int, const QString &text) { Events.State.GroupName = text; };
    Walk.OnObjectRecord = [this] { ResetObject(); };
    Walk.ObjectOfRecord = [this](int index) { return ObjectOfRecord(index); };
    // The ranges are set after ComputeObject because the row counts are known only then. An object
    // with 5 standard rows gives SubDetail a range of 5.
    Walk.OnObject = [this](quint64 objectId, int) {
        ComputeObject(objectId);
        SubDetail.RangeEndCount = int(Events.State.Values.Rows.size());
        DetailDetDataSet.RangeEndCount = int(DetailEvents.Rows.size());
    };
    SubDetail.OnFirst = [this] { Events.State.Row = 0; };
    // The row index follows the dataset's record number, so the events read values from the row
    // being printed.
    SubDetail.OnNext = [this] { Events.State.Row = SubDetail.RecNo(); };
    DetailDetDataSet.OnFirst = [this] { DetailEvents.Row = 0; };
    DetailDetDataSet.OnNext = [this] { DetailEvents.Row = DetailDetDataSet.RecNo(); };

    if (ObjectTree)
        Walk.Lists.CopyObjectTree(*ObjectTree, 2);
    PlaceClick.Views = {QStringLiteral("Memo14")};
    PlaceClick.Caption = [](const TPlaceTag &) -> std::optional<QString> { return tr("Parking place:"); };
    SheetExport = std::make_unique<TRunStayReportExp>(this, SheetBaseName());
    SheetExport->OnStatus = status;
}

QString TRunStayReportFrm::TemplateFile() { return ProgramFolder() + QStringLiteral("/Reports/RunStay.xml"); }

void TRunStayReportFrm::LoadTemplate(const QString &fileName) {
    // TemplateName is filled only when the loader reports success. An empty name is what
    // PrepareExport later takes for the built-in template.
    TemplateName = TReportFormFrame::LoadTemplate(fileName, BuiltInTemplate()) ? QFileInfo(fileName).fileName()
                                                                                  : QString();
}

void TRunStayReportFrm::EditParams() {
    TRunStayRepPForm dialog(Owner());
    const TZonesList noZones;
    RunTripsDialog(
        dialog, MapWindow ? MapWindow->Zones : noZones,
        [this](TRunStayRepPForm &filled) { filled.RepTypeComboBox->setCurrentIndex(ReportType); },
        [this](TRunStayRepPForm &accepted) {
            IgnoreCache = !accepted.UseCach->isChecked();
            ShowStayFuel = accepted.ShowStayRashod->isChecked();
            ShowStayOnTime = accepted.ShowStayOnTime->isChecked();
            ZoneFilter = accepted.ZoneFilterCheckBox->isChecked();
            ReportType = accepted.RepTypeComboBox->currentIndex();
            // ReportType must already hold the dialog's choice here, since Detail() reads it. The
            // detail layout ignores the file picked in the dialog, and clearing the name drops one
            // left from an earlier standard build.
            if (Detail()) {
                Report.LoadTemplate(TRunStayDetailEvents::TemplateFile());
                TemplateName.clear();
            } else {
                LoadTemplate(accepted.OpenDialog1.FileName);
            }
            ZoneList = accepted.GetZoneList();
            Walk.ChooseGroups(*accepted.ObjectsTree);
        });
}

// The events read their settings from Events.State, not from the form, so the copying has to come
// before PrepareAndSave.
void TRunStayReportFrm::Build() {
    TRunStayState &state = Events.State;
    state.PeriodStart = PeriodStart;
    state.PeriodEnd = PeriodEnd;
    state.ShowStayFuel = ShowStayFuel;
    state.ShowStayOnTime = ShowStayOnTime;
    state.ZoneFilter = ZoneFilter;
    state.Zones = ZoneList;
    state.ResetObject();
    PrepareAndSave();
}

TReportExportFilter *TRunStayReportFrm::PrepareExport() {
    SheetExport->Detail = ReportType;
    SheetExport->ShowStayFuel = ShowStayFuel;
    // The detail layout counts as built-in whatever the name. With ReportType 0 and a TemplateName
    // of "My.xml" this is false, and the exporter uses the standard view names.
    SheetExport->BuiltInTemplate = Detail() || TemplateName.isEmpty();
    SheetExport->PeriodStart = PeriodStart;
    SheetExport->PeriodEnd = PeriodEnd;
    // The form keeps ownership; the caller gets a plain pointer to the exporter that lives as long
    // as the form.
    return SheetExport.get();
}

// Rows and ranges are cleared together, so an object that yields no rows does not print those of
// the one before it.
void TRunStayReportFrm::ResetObject() {
    Events.State.ResetObject();
    DetailEvents.ResetObject();
    SubDetail.RangeEndCount = 0;
    DetailDetDataSet.RangeEndCount = 0;
}

std::optional<quint64> TRunStayReportFrm::ObjectOfRecord(int index) {
    // With 3 objects the indexes 0 to 2 give an object and 3 gives none. The name is stored for
    // the events in the same step as the id is returned.
    if (index >= Walk.Lists.ObjectCount())
        return std::nullopt;
    Events.State.ObjectName = Walk.Lists.ObjectText(index);
    return Walk.Lists.ObjectIdAt(index);
}

TTripObjectReport TRunStayReportFrm::ObjectRows(TReportHourResult &hours, const TSMovePoint &object,
                                                TDateTime end) {
    return BuildStandardRows(hours.Points, &object, PeriodStart, end, UseHeight, hours.Fixes);
}

void TRunStayReportFrm::ComputeObject(quint64 objectId) {
    TRunStayState &state = Events.State;
    state.ObjectId = objectId;
    const auto found = MapObjects().find(objectId);
    // An object the map does not know, or a form without an hour source, ends here with the rows
    // as ResetObject left them.
    if (found == MapObjects().end() || !HourSource)
        return;
    state.Object = found->second;
    state.FuelSensorKind = FuelSensorKindOf(*state.Object);

    TReportHourLoader loader(*HourSource, THourStatusTexts::Trips, HourHooks());
    // Held until the method returns, so it covers both the loading and the building of the rows.
    const TReportObjectWalk::THoursLoading loading(Walk);
    TReportHourResult hours = loader.Load(
        {objectId, state.Object->MapText, PeriodStart, PeriodEnd, IgnoreCache, CacheFolder, true});
    // A stopped report shows the hours loaded so far.
    const TDateTime end = hours.Stopped && !hours.Points.empty() ? hours.Points.back().REG_TIME : PeriodEnd;
    // Just one side is filled. Both builders get the address of the object's copy in the state,
    // not of the map's entry.
    if (Detail())
        DetailEvents.SetObject(
            BuildDetailRows(hours.Points, &*state.Object, PeriodStart, end, UseHeight, hours.Fixes));
    else
        state.Values = ObjectRows(hours, *state.Object, end);
}

void RegisterRunStayReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered())
        .Register(0, ReportCreator::TripsForm<TRunStayReportFrm>());
}
