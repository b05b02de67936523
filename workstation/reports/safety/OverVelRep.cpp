/*
 * Runs the over-speed report. EditParams takes the limit, geofences and objects from the dialog,
 * Build copies what the template shows into State, and PrepareAndSave starts the run. As the
 * template steps through ObjectsSet, ObjectsSetNext puts the next object into State and
 * ComputeObject replaces its episodes, so the datasets and Events, which were given State by
 * reference, see one object at a time.
 */
#include "workstation/reports/safety/OverVelRep.h"

#include "platform/datetime/FloatFormat.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/safety/OverVelParamEdit.h"

#include <QCheckBox>
#include <QTreeWidget>

#include <cmath>

TOverVelReportFrm::TOverVelReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview,
                                     const QString &fileName, const TProgressEvent &progress,
                                     const TStatusCallback &status, bool, QTreeWidget *sourceTree,
                                     DbQuery *trackQuery, DbTransaction *readTransaction, TIMapShowForm *mapWindow,
                                     const QString &userFolder, const TShiftMinutes &shiftStarts,
                                     const TShiftMinutes &shiftEnds, bool useHeight)
    : TReportFormFrame(owner, database, preview, fileName, progress, status, sourceTree, trackQuery,
                       readTransaction, mapWindow, userFolder, shiftStarts, shiftEnds, useHeight,
                       TPreparedName::WithRr) {
    Report.LoadTemplate(TOverVelEvents::TemplateFile());
    Report.AddDataset(&ObjectsSet);
    Report.AddDataset(&DetailDataSet);
    ObjectsSet.RangeEndCount = -1;
    ObjectsSet.OnFirst = [this] { ObjectsSetNext(0); };
    ObjectsSet.OnNext = [this] { ObjectsSetNext(ObjectsSet.RecNo()); };
    // The stop is tested beside the count, so a cancelled run ends the master rows without going
    // through the remaining objects.
    ObjectsSet.OnCheckEOF = [this](bool &eof) { eof = Walk.Stopped() || ObjectsSet.RecNo() > Objects.ObjectCount(); };
    Report.OnGetValue = [this](const QString &name, TReportValue &value) { Events.GetValue(name, value); };
    Report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { Events.BeforePrint(memo, view); };
    Report.OnBeginBand = [this](TReportBand &band, bool &visible) { Events.BeginBand(Report, band, visible); };
    Report.OnBeginDoc = [this] { Events.BeginDoc(); };
    ResetStopAtBeginDoc(Report);
    Report.OnEndDoc = [this] { Status(scEnd, QString()); };
    Events.Places.Lookup = AddressLookup(MapWindow);
    PlaceClick.Views = {QStringLiteral("Memo14")};
    PlaceClick.TagParts = 3;
    PlaceClick.Caption = [](const TPlaceTag &place) -> std::optional<QString> {
        double speed = 0;
        // The top speed is the tag's third part. It is parsed with the system separator but shown
        // with the text separator, so the two must not be exchanged. Text that is no number gives
        // no caption; 12.34 is shown as 12.3.
        if (!TryStrToFloat(place.More.value(0), SystemDecimalSeparator(), &speed))
            return std::nullopt;
        return tr("Превышение скорости на: ") + FormatFloat(QStringLiteral("0.0"), speed, TextDecimalSeparator());
    };
    SheetExport = std::make_unique<TOverVelReportExp>(this, SheetBaseName());
    SheetExport->OnStatus = status;
}

TReportExportFilter *TOverVelReportFrm::PrepareExport() {
    // The exporter holds its own copy of these values, so they are filled in again for each
    // export. The returned object stays owned by SheetExport.
    SheetExport->Values = {PeriodStart, PeriodEnd, MaxVel, !ZoneList.empty()};
    return SheetExport.get();
}

void TOverVelReportFrm::InitReport(quint64 objectId) {
    // MaxVel refers into State, but MaxVelFloat is a separate copy. Without this line a limit of
    // 90 set before the run would be printed as 90 while the episodes were still tested against
    // 60.
    MaxVelFloat = float(MaxVel);
    TReportFormFrame::InitReport(objectId);
}

void TOverVelReportFrm::EditParams() {
    TParamEditForm2 dialog(Owner());
    const QString settings = SettingsFile();
    RunParamsDialog(
        dialog,
        [&](TParamEditForm2 &filled) {
            const QTreeWidget noTree;
            const TZonesList noZones;
            filled.FillZoneLists(MapWindow ? MapWindow->Zones : noZones);
            PutPeriod(filled);
            filled.FillObjectsTree(ObjectTree ? *ObjectTree : noTree, MapObjects());
            filled.LoadSettings(settings);
            // A TDateTime counts days, so floor drops the time of day: 45000.75 becomes 45000.
            filled.SetMinDate(std::floor(EarliestDate));
        },
        [&](TParamEditForm2 &accepted) {
            ZoneList = accepted.GetSelectedZones();
            IgnoreCache = !accepted.UseCach->isChecked();
            accepted.SaveSettings(settings);
            MaxVel = accepted.VelUpDown->Position();
            MaxVelFloat = float(MaxVel);
            // The tree is copied before its checked objects are gathered. Objects refers to these
            // same lists, so the master rows follow the new choice.
            Walk.Lists.CopyObjectTree(*accepted.ObjectsTree, 0);
            Walk.Lists.FillCheckedObjects();
        });
}

void TOverVelReportFrm::Build() {
    State.PeriodStart = PeriodStart;
    State.PeriodEnd = PeriodEnd;
    State.ZoneNames.clear();
    for (const TZoneFilter &zone : ZoneList)
        State.ZoneNames << zone.Zone.Name;
    // Nothing of an earlier run may show before the first object is reached. MaxVel needs no
    // copying here, being a reference to State.MaxVel.
    State.Rows.clear();
    State.ObjectId = 0;
    State.ObjectName.clear();
    PrepareAndSave();
}

void TOverVelReportFrm::ObjectsSetNext(int index) {
    // With three objects, index 3 returns here and State keeps the third object.
    if (index >= Objects.ObjectCount() || Walk.Stopped())
        return;
    ObjectId = Objects.ObjectIdAt(index);
    State.ObjectId = ObjectId;
    State.ObjectName = Objects.ObjectText(index);
    Status(-5, tr("Loading the data of object:") + QStringLiteral(" '") + State.ObjectName + QStringLiteral("'..."));
    ComputeObject();
}

// An object the map does not know gets no rows; one stopped while its
// hours load gets none either, and the report ends with it.
void TOverVelReportFrm::ComputeObject() {
    // Cleared ahead of the early return, or an object without data would print the episodes of the
    // one before it.
    State.Rows.clear();
    const auto found = MapObjects().find(ObjectId);
    if (found == MapObjects().end() || !HourSource)
        return;
    const TSMovePoint &object = found->second;
    TOverSpeedEpisodes episodes(*HourSource, MaxVelFloat, ZoneList);
    episodes.Hooks = HourHooks();
    // Named so that it lives through Compute; an unnamed temporary would end on this line.
    const TReportObjectWalk::THoursLoading loading(Walk);
    std::optional<TOverSpeedRows> rows =
        episodes.Compute(object, {ObjectId, object.MapText, PeriodStart, PeriodEnd, IgnoreCache, CacheFolder});
    // An empty list is not a stop: an object without episodes gives empty rows and the report goes
    // on.
    if (!rows) {
        RaiseStop(Report);
        return;
    }
    State.Rows = std::move(*rows);
}

void RegisterOverVelReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered()).Register(6, ReportCreator::TripsForm<TOverVelReportFrm>());
}
