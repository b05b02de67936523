/*
 * Runs the geofence visit report from its parameter dialog to the finished document. EditParams
 * takes over the chosen geofences, groups and report type, Build copies the remaining settings
 * into the shared state and starts the printing, and the handlers set in the constructor then
 * compute each object's visits as its record is reached. Layouts 1 to 4 walk groups and their
 * objects; layout 5 walks the geofences and, within each, one flat list of objects from all
 * groups. State is the meeting point: the handlers here write it, and TCPEvents reads it for the
 * page.
 */
#include "workstation/reports/geofencevisits/CPUnit.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/geofencevisits/CPConfigCFG.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScopeGuard>

#include <cmath>

TCPReportForm::TCPReportForm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                             const TProgressEvent &progress, const TStatusCallback &status, bool,
                             QTreeWidget *sourceTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                             TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                             const TShiftMinutes &shiftEnds, bool useHeight)
    : TReportFormFrame(owner, database, preview, fileName, progress, status, sourceTree, trackQuery,
                       readTransaction, mapWindow, userFolder, shiftStarts, shiftEnds, useHeight) {
    Exporter = std::make_unique<TCPointsExportFilter>(this, SheetBaseName());
    Exporter->OnStatus = status;
    // Puts a template in place for the initial type; EditParams loads another when a type is
    // chosen.
    Report.LoadTemplate(TCPEvents::TemplateFile(ReportType));
    Report.AddDataset(&Walk.GroupsDataSet);
    Report.AddDataset(&Walk.ObjectsDataset);
    Report.AddDataset(&ZonesDataset);
    Report.AddDataset(&ResultList);
    Report.OnGetValue = [this](const QString &name, TReportValue &value) { Events.GetValue(name, value); };
    Report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { Events.BeforePrint(memo, view); };
    Report.OnBeginBand = [this](TReportBand &band, bool &visible) { Events.BeginBand(band, visible); };
    // The handler already set is copied into the capture before this one replaces it, and runs
    // first. Assigning without it would drop that earlier step.
    Report.OnBeginDoc = [this, next = Report.OnBeginDoc] {
        if (next)
            next();
        BeginDoc();
    };
    Report.OnEndDoc = [this] { Status(scEnd, QString()); };

    Walk.OnGroup = [this](int, const QString &text) { State.GroupName = text; };
    // Wipes the previous object's rows, totals and names as a new record begins, so none of them
    // can print under the next object.
    Walk.OnObjectRecord = [this] {
        State.Visits.Rows.clear();
        State.Visits.ObjectTotals = {};
        State.ObjectName.clear();
        State.ObjectGroup.clear();
        State.ObjectId = 0;
    };
    // Turns a record index into an object id. In layout 5 the index runs over the flat list of all
    // groups, otherwise over the list of the current group; past the end there is no id.
    Walk.ObjectOfRecord = [this](int index) -> std::optional<quint64> {
        if (CurrentLayout() == 5)
            return std::size_t(index) < zoneObjects_.size() ? std::optional(zoneObjects_[std::size_t(index)].Id)
                                                            : std::nullopt;
        return index < Walk.Lists.ObjectCount() ? std::optional(Walk.Lists.ObjectIdAt(index)) : std::nullopt;
    };
    // Names are set first, then the visits are computed, so the state is complete for this object
    // when the handler returns.
    Walk.OnObject = [this](quint64 objectId, int index) {
        if (CurrentLayout() == 5) {
            State.ObjectName = zoneObjects_[std::size_t(index)].Name;
            State.ObjectGroup = zoneObjects_[std::size_t(index)].Group;
        } else {
            State.ObjectName = Walk.Lists.ObjectText(index);
        }
        ComputeObject(objectId);
    };
    // Going back to the first geofence also rebuilds the flat object list, which sets how many
    // object records there are under each geofence.
    ZonesDataset.OnFirst = [this] {
        Walk.Pump();
        State.CurrentZone = 0;
        FillZoneObjects();
    };
    ZonesDataset.OnNext = [this] {
        Walk.Pump();
        State.CurrentZone = std::size_t(ZonesDataset.RecNo());
    };

    PlaceClick.Views = {QStringLiteral("Memo14")};
    PlaceClick.Containing = true;
    PlaceClick.Caption = [](const TPlaceTag &) -> std::optional<QString> { return tr("Address:"); };
    BuildZonesTree();
}

// Without a map window this gives a shared empty list, so callers can loop and search with no test
// for null.
const TZonesList &TCPReportForm::MapZones() const {
    static const TZonesList none;
    return MapWindow ? MapWindow->Zones : none;
}

// Each node carries its geofence's number, by which EditParams finds the chosen geofences again.
// The nodes belong to the tree, and clear() deletes the old ones.
void TCPReportForm::BuildZonesTree() {
    ZonesTree.clear();
    for (const auto &[number, zone] : MapZones()) {
        auto *node = new QTreeWidgetItem(&ZonesTree, QStringList(zone.Name));
        ObjectTreeNodes::SetGroupNode(*node, int(number), false);
    }
}

void TCPReportForm::EditParams() {
    TCPRepParams dialog(Owner());
    const QString settings = SettingsFile();
    // Reports the end status however the method is left, by OK, cancel or an exception.
    const auto hidePanel = qScopeGuard([this] { Status(scEnd, QString()); });
    RunParamsDialog(
        dialog,
        [&](TCPRepParams &filled) {
            const QTreeWidget noTree;
            // Built anew, so geofences added since the last time are offered.
            BuildZonesTree();
            // Both trees, the period and the type are filled in before LoadSettings, since the
            // saved marks need nodes to be set on.
            filled.FillObjectsTree(ObjectTree ? *ObjectTree : noTree, MapObjects(), ObjectId);
            filled.FillZonesTree(ZonesTree);
            PutPeriod(filled);
            filled.TypeRepCBox->setCurrentIndex(ReportType);
            filled.LoadSettings(settings);
            // The whole part of a date is its day, so 45000.75 becomes 45000 and the earliest day
            // can be chosen in full.
            filled.SetMinDate(std::floor(EarliestDate));
        },
        [&](TCPRepParams &accepted) {
            // A geofence gone from the map since the dialog opened is left out.
            Geofences.clear();
            // The copies keep the order of the tree, and layout 5 prints its geofences in that
            // order through CurrentZone.
            for (const quint32 number : accepted.CheckedZones())
                if (const auto zone = MapZones().find(number); zone != MapZones().end())
                    Geofences.emplace_back(zone->second);
            IgnoreCache = !accepted.UseCach->isChecked();
            ReportType = accepted.TypeRepCBox->currentIndex();
            // ReportType refers to the field in State, so Layout() has already changed with the
            // line above. The template must follow, or the handlers would answer for a layout
            // other than the one loaded.
            Report.LoadTemplate(TCPEvents::TemplateFile(ReportType));
            Walk.ChooseGroups(*accepted.ObjectsTree);
            accepted.SaveSettings(settings);
        });
}

// Hands the form's settings to the computation, which reads them from State.Visits. The report
// type and the geofences need no copying, as the form's members are references to those same
// fields.
void TCPReportForm::Build() {
    TGeofenceVisits &visits = State.Visits;
    visits.Source = HourSource.get();
    visits.Objects = &MapObjects();
    visits.Hooks = HourHooks();
    visits.PeriodStart = PeriodStart;
    visits.PeriodEnd = PeriodEnd;
    visits.IgnoreCache = IgnoreCache;
    visits.CacheFolder = CacheFolder;
    visits.UseHeight = UseHeight;
    State.FirmName = DataValues().FirmName;
    PrepareAndSave();
    // The rows still held are those of the last object and are not needed once the document is
    // done.
    visits.Rows.clear();
}

// The type is passed on at each call, so the export follows the latest choice. The form keeps
// ownership of the filter.
TReportExportFilter *TCPReportForm::PrepareExport() {
    Exporter->ReportType = ReportType;
    return Exporter.get();
}

// The date format is read anew for each document. Layout 5 also needs its number of geofences,
// zero until now, and fresh report totals, so that a second run does not start from those of the
// first.
void TCPReportForm::BeginDoc() {
    State.DateTimeFormat = ShortDateFormat() + u' ' + LongTimeFormat();
    if (CurrentLayout() != 5)
        return;
    ZonesDataset.RangeEndCount = int(Geofences.size());
    State.Visits.ResetReportTotals();
}

// The walk's object list holds one group at a time, so each group's objects are copied before the
// next is loaded. Groups of two and three objects give five entries, and index 3 is the second
// object of the second group.
void TCPReportForm::FillZoneObjects() {
    TReportObjectLists &lists = Walk.Lists;
    zoneObjects_.clear();
    for (int group = 0; group < lists.GroupCount(); ++group) {
        lists.FillObjectList(group);
        for (int i = 0; i < lists.ObjectCount(); ++i)
            zoneObjects_.push_back({lists.ObjectIdAt(i), lists.ObjectText(i), lists.GroupText(group)});
    }
    Walk.ObjectsDataset.RangeEndCount = int(zoneObjects_.size());
}

// The id is set first because the registration number and description are looked up by it. Layout
// 5 computes the object against the current geofence alone, so the same object is computed again
// under each geofence. The loading guard lasts until the method returns and so covers the whole
// computation.
void TCPReportForm::ComputeObject(quint64 objectId) {
    State.ObjectId = objectId;
    const TReportObjectWalk::THoursLoading loading(Walk);
    if (ReportType == vrByObject)
        State.Visits.ComputeZoneVisits(objectId, State.CurrentZone);
    else
        State.Visits.ComputeVisits(objectId);
}

// A null factory means the registered one.
void RegisterCPReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered()).Register(8, ReportCreator::TripsForm<TCPReportForm>());
}
