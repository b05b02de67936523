/*
 * Reports when one source of an object switched on or off, reading the changes from the server.
 * EditParams stores the dialog's choices and marks a query as pending; Build then runs ReadEvents,
 * which fills State, and has the report prepared from it. Page and MasterSet work on that same
 * State, so what ReadEvents writes is what the template prints. The reads run in the form's own
 * transaction and pump user interface events, which lets a stop arrive while rows are still coming
 * in.
 */
#include "workstation/reports/sensoruse/UsingSensReport.h"

#include "workstation/core/ServerSql.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/sensoruse/UsingSensParamEdit.h"

#include <QCoreApplication>
#include <QTreeWidget>

#include <cmath>

// The track query and read transaction of the common argument list are not used: the base gets
// null for both, and the two queries here are bound to the form's own Transaction. ObjectDescr,
// SensorName, OnEventCode and ZoneFilter are references into State, so assigning them changes what
// Page sees.
TUsingSensForm::TUsingSensForm(QWidget *owner, DbConnection *database, TReportPreview *preview,
                               const QString &fileName, const TProgressEvent &progress, const TStatusCallback &status,
                               bool, QTreeWidget *objectTree, DbQuery *, DbTransaction *, TIMapShowForm *mapWindow,
                               const QString &userFolder, const TShiftMinutes &shiftStarts,
                               const TShiftMinutes &shiftEnds, bool useHeight)
    : TReportFormFrame(owner, database, preview, fileName, progress, status, objectTree, nullptr, nullptr, mapWindow,
                       userFolder, shiftStarts, shiftEnds, useHeight),
      Transaction(database, DbIsolation::ReadOnlyReadCommitted), SelectEvNames(database, &Transaction),
      EventsQuery(database, &Transaction) {
    Exporter = std::make_unique<TUsingSensFormExp>(this, SheetBaseName(), State);
    Exporter->OnStatus = status;
    SelectEvNames.SetSQL(QString::fromLatin1(ServerSql::SensorEventNames));
    EventsQuery.SetSQL(QString::fromLatin1(ServerSql::SensorUseEvents));
    for (DbQuery *query : {&SelectEvNames, &EventsQuery}) {
        query->SetCallbackTiming(1000, 0, 10);
        // Both queries share one callback, so the status text and event handling go on whichever
        // of them is running.
        query->OnCallback = [this](DbQuery &) { EventsQueryCallback(); };
    }
    Report.LoadTemplate(TUsingSensPage::TemplateFile());
    Report.AddDataset(&MasterSet);
    Report.OnBeginDoc = [this] { Page.BeginDoc(); };
    Report.OnGetValue = [this](const QString &name, TReportValue &value) { Page.GetValue(name, value); };
    Report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { Page.BeforePrint(memo, view); };
    Report.OnBeginBand = [this](TReportBand &band, bool &visible) { Page.BeginBand(band, visible); };
    Page.Places.Lookup = AddressLookup(MapWindow);
    PlaceClick.Views = {QStringLiteral("Memo14")};
    PlaceClick.Caption = [](const TPlaceTag &) -> std::optional<QString> { return tr("Place of the event:"); };
}

TUsingSensForm::~TUsingSensForm() {
    // Report belongs to the base and outlives Page and State, which the handlers reach through
    // this form. Dropping the handlers here, before the members are destroyed, keeps Report from
    // calling into them.
    Report.ClearEvents();
}

void TUsingSensForm::EditParams() {
    TUsSensParamEditForm dialog(Owner());
    const QString settings = SettingsFile();
    RunParamsDialog(
        dialog,
        [&](TUsSensParamEditForm &filled) {
            // The geofence names have to be in the dialog before LoadSettings, which looks up
            // saved choices by those names.
            if (MapWindow)
                filled.FillZonesLists(MapWindow->Zones);
            PutPeriod(filled);
            filled.LoadSettings(settings);
            // An empty tree stands in when the program gave none, since FillObjectsTree takes a
            // reference.
            const QTreeWidget noTree;
            filled.FillObjectsTree(ObjectTree ? *ObjectTree : noTree, MapObjects(), ObjectId);
            // Rounding down drops the time of day, so the whole day of the earliest data can be
            // chosen.
            filled.SetMinDate(std::floor(EarliestDate));
        },
        [&](TUsSensParamEditForm &accepted) {
            ZoneFilter = accepted.GetZonesList();
            accepted.SaveSettings(settings);
            if (accepted.SelectedSensorId() >= 0)
                SensorName = accepted.SelectedSensorName();
            SensorId = accepted.SelectedSensorId();
            ObjectId = accepted.GetSelectedObjectId();
            // The server is asked in Build, not here; a Build without a newly accepted dialog
            // prepares the report again from the rows already held.
            queryPending_ = true;
        });
}

void TUsingSensForm::Build() {
    // The period has to be in State before ReadEvents, because the lead-in row starts at the
    // period's start.
    State.PeriodFrom = PeriodStart;
    State.PeriodTo = PeriodEnd;
    if (queryPending_) {
        queryPending_ = false;
        ReadEvents();
    }
    PrepareAndSave();
}

void TUsingSensForm::ReadEvents() {
    State.Rows.clear();
    const auto record = MapObjects().find(ObjectId);
    const TSMovePoint *object = record == MapObjects().end() ? nullptr : &record->second;
    // Object 17 with the map text "Truck" gives "<17> Truck"; an object not on the map gives just
    // the number in brackets and a space.
    ObjectDescr = u'<' + QString::number(ObjectId) + QStringLiteral("> ") + (object ? object->MapText : QString());
    // Set afresh each run: the engine's code, else the sensor's REACTION_0
    // when described, else the default 0.
    OnEventCode = 0;
    // Only the engine has a fixed code; the output is looked up among the object's sensors like a
    // switch sensor.
    if (SensorId == TUsSensParamEditForm::EngineId)
        OnEventCode = EngineOnCode;
    else if (object)
        if (const auto sensor = object->Sensors.find(unsigned(SensorId)); sensor != object->Sensors.end())
            OnEventCode = sensor->second.Reaction0;

    // A stop is recognised as a change of Report.Tag from its value at entry, so the value itself
    // does not matter.
    const int stopTag = Report.Tag;
    try {
        Transaction.Start();
        ReadStateNames();
        EventsQuery.ParamByName(QStringLiteral("DATA_FROM")).SetAsDateTime(PeriodStart);
        EventsQuery.ParamByName(QStringLiteral("DATA_TO")).SetAsDateTime(PeriodEnd);
        EventsQuery.ParamByName(QStringLiteral("OBJ_ID")).SetAsInt64(qint64(ObjectId));
        EventsQuery.ParamByName(QStringLiteral("SENS_ID")).SetAsInteger(SensorId);
        // Tag is checked before each row is taken, and a stop leaves the loop normally: the rows
        // read so far are kept, the transaction is committed and the lead-in row is still added.
        // LeadIn is not in the braces and so stays false for server rows.
        for (EventsQuery.Open(); !EventsQuery.Eof() && Report.Tag == stopTag; EventsQuery.Next())
            State.Rows.push_back({EventsQuery.FieldByName(QStringLiteral("O_TIME")).AsDateTime(),
                                  EventsQuery.FieldByName(QStringLiteral("O_EVENTID")).AsInteger(),
                                  EventsQuery.FieldByName(QStringLiteral("O_X")).AsFloat(),
                                  EventsQuery.FieldByName(QStringLiteral("O_Y")).AsFloat(),
                                  EventsQuery.FieldByName(QStringLiteral("DURATION")).AsFloat()});
        EventsQuery.Close();
        Transaction.Commit();
        // Comes last because it works from the first change read and needs OnEventCode to tell the
        // opposite state.
        AddLeadInRow(State);
    } catch (...) {
        // Either query may be the one that failed, and ReadStateNames does not reach its own Close
        // on an exception, so both are closed before the rollback. The error then goes on to the
        // caller.
        EventsQuery.Close();
        SelectEvNames.Close();
        Transaction.Rollback();
        throw;
    }
}

void TUsingSensForm::ReadStateNames() {
    SelectEvNames.ParamByName(QStringLiteral("OBJID")).SetAsInt64(qint64(ObjectId));
    SelectEvNames.ParamByName(QStringLiteral("SENS_ID")).SetAsInteger(SensorId);
    SelectEvNames.Open();
    // Without a row both texts are emptied, so names from an earlier run do not stay with another
    // source.
    const bool named = !SelectEvNames.Eof();
    State.OnStateText = named ? SelectEvNames.FieldByName(QStringLiteral("EVENTON")).AsString() : QString();
    State.OffStateText = named ? SelectEvNames.FieldByName(QStringLiteral("EVENTOFF")).AsString() : QString();
    SelectEvNames.Close();
}

void TUsingSensForm::EventsQueryCallback() {
    Status(1, tr("Preparing the report..."));
    // Handlers of pending events can run in the middle of ReadEvents, which is why its loop keeps
    // looking at Report.Tag.
    QCoreApplication::processEvents();
}

void RegisterSensorUseReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered()).Register(3, ReportCreator::TripsForm<TUsingSensForm>());
}
