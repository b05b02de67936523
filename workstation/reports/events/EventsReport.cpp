/*
 * Ties the events report together: it connects the template's callbacks to the page, the walk over
 * groups and objects to the event query, and the dialog's choices to the server session.
 * EditParams only records the chosen sources; Build opens the session when one is pending and then
 * prints inside one transaction. During printing the walk announces each group and object, which
 * updates State for the page and the exporter and points the query at the next object.
 */
#include "workstation/reports/events/EventsReport.h"

#include "workstation/map/MapWindow2.h"
#include "workstation/reports/events/EventsParamEdit.h"

#include <QCoreApplication>
#include <QTreeWidget>

#include <cmath>

TEventsForm::TEventsForm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                         const TProgressEvent &progress, const TStatusCallback &status, bool,
                         QTreeWidget *sourceTree, DbQuery *, DbTransaction *, TIMapShowForm *mapWindow,
                         const QString &userFolder, const TShiftMinutes &shiftStarts, const TShiftMinutes &shiftEnds,
                         bool useHeight)
    : TReportFormFrame(owner, database, preview, fileName, progress, status, sourceTree, nullptr, nullptr,
                       mapWindow, userFolder, shiftStarts, shiftEnds, useHeight),
      Selection(database) {
    Exporter = std::make_unique<TEventsExp>(this, SheetBaseName(), State);
    Exporter->OnStatus = status;
    Report.LoadTemplate(TEventsPage::TemplateFile());
    Report.AddDataset(&Walk.GroupsDataSet);
    Report.AddDataset(&Walk.ObjectsDataset);
    Report.AddDataset(&MasterSet);
    Report.OnBeginDoc = [this] { Events.BeginDoc(); };
    Report.OnGetValue = [this](const QString &name, TReportValue &value) { Events.GetValue(name, value); };
    Report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { Events.BeforePrint(memo, view); };
    Report.OnBeginBand = [this](TReportBand &band, bool &visible) { Events.BeginBand(band, visible); };
    Events.Places.Lookup = AddressLookup(MapWindow);
    PlaceClick.Views = {QStringLiteral("Memo14")};
    PlaceClick.Caption = [](const TPlaceTag &) -> std::optional<QString> { return tr("Place of the event:"); };
    EventsQuery.SetCallbackTiming(1000, 0, 10);
    EventsQuery.OnCallback = [this](DbQuery &) { EventsQueryCallback(); };
    Walk.OnGroup = [this](int, const QString &text) { State.GroupName = text; };
    Walk.OnObject = [this](quint64 objectId, int index) {
        // The name and the query's object are set together, before the object's rows are asked
        // for, so that the captions and the events belong to the same object.
        State.ObjectName = Walk.Lists.ObjectText(index);
        OpenObjectEvents(objectId);
    };
}

TEventsForm::~TEventsForm() {
    // Report belongs to the base class and outlives the members declared here. Its handlers use
    // Events and, through it, State, so they are dropped before those members are destroyed.
    Report.ClearEvents();
}

void TEventsForm::EditParams() {
    TEventsParamEditForm dialog(Owner());
    const QString settings = SettingsFile();
    RunParamsDialog(
        dialog,
        [&](TEventsParamEditForm &filled) {
            const QTreeWidget noTree;
            if (MapWindow)
                filled.FillZoneLists(MapWindow->Zones);
            PutPeriod(filled);
            filled.FillObjectsTree(ObjectTree ? *ObjectTree : noTree, MapWindow ? &MapWindow->Objects : nullptr,
                                   CurrentObjectId);
            // Settings come after the tree: filling it can make an object current and replace the
            // source list, which would lose checks already read from the file.
            filled.LoadSettings(settings);
            // The whole part of the value is its day, so 45000.75 becomes 45000 and the earliest
            // day can be chosen from its midnight.
            filled.SetMinDate(std::floor(EarliestDate));
        },
        [&](TEventsParamEditForm &accepted) {
            Walk.ChooseGroups(*accepted.ObjectsTree);
            FilterZones = accepted.GetSelectedZones();
            accepted.SaveSettings(settings);
            SensorsList = accepted.Sources();
            // Read before the dialog goes; the session opens as the build starts.
            pendingSources_ = accepted.CheckedSources();
            sessionPending_ = true;
        });
}

void TEventsForm::Build() {
    // Builds repeated without a new dialog reuse the open session. The flag is cleared only after
    // OpenSession returns, so if it throws, the next build tries again with the same sources.
    if (sessionPending_) {
        Selection.OpenSession(pendingSources_);
        sessionPending_ = false;
    }
    State.PeriodFrom = PeriodStart;
    State.PeriodTo = PeriodEnd;
    Selection.BeginBuild(PeriodStart, PeriodEnd);
    try {
        PrepareAndSave();
    } catch (...) {
        // Rolled back before the exception goes on, so that a failed build leaves no transaction
        // open for the next one to run into.
        Selection.EndBuild(false);
        throw;
    }
    Selection.EndBuild(true);
}

// The events themselves are selected when the subdetail band asks for its
// first row: one selection per object.
void TEventsForm::OpenObjectEvents(quint64 objectId) {
    CurrentObjectId = objectId;
    Selection.SelectObject(objectId);
    if (!MapWindow)
        return;
    const auto found = MapWindow->Objects.find(objectId);
    // Object 17 with the map text "Van" gives "<17> Van"; one the map does not hold gives the
    // number alone.
    ObjectTitle = u'<' + QString::number(objectId) + QStringLiteral("> ") +
                  (found == MapWindow->Objects.end() ? QString() : found->second.MapText);
}

void TEventsForm::EventsQueryCallback() {
    Status(1, tr("Preparing the report..."));
    // The build runs in the window's own thread, so pending events are handled here to let the
    // status text appear and the window repaint.
    QCoreApplication::processEvents();
}

void RegisterEventsReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered()).Register(2, ReportCreator::TripsForm<TEventsForm>());
}
