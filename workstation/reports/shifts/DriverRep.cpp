/*
 * Reports which objects the chosen drivers were assigned to, when and where. Each Build loads
 * registrations per driver and object, turns them into assignments and keeps the drivers that have
 * any. While the report is prepared, DriversDataset steps through those drivers and each step
 * refills DriverAssignments, the rows behind DetailDataSet; Report8GetValue then supplies the
 * texts for the current pair. A stop sets stopRequested_, which both the loading and the preparing
 * watch.
 */
#include "workstation/reports/shifts/DriverRep.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/fleetsummary/DriverRegistrationQuery.h"
#include "workstation/reports/shifts/DriverRepExp.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHash>
#include <QTreeWidget>

#include <cmath>

// Q_INIT_RESOURCE must be expanded outside any namespace, so this function stands at global scope
// and the constructor calls it before loading the template from the resources.
static void InitDriverReportResources() { Q_INIT_RESOURCE(summariesreports); }

namespace {

// Here mm is the month and nn the minutes.
const QString TimeText = QStringLiteral("dd.mm.yy hh:nn:ss");

// These columns hold the raw values, with times in UTC; the local times on the page come from
// START_REG and END_REG in Report8GetValue.
TReportRowsDataset<TAssignment>::TColumns AssignmentColumns() {
    return {
        {QStringLiteral("FROM"), [](const TAssignment &a) { return TReportValue::DateTime(a.FROM); }},
        {QStringLiteral("TO"), [](const TAssignment &a) { return TReportValue::DateTime(a.TO); }},
        {QStringLiteral("OBJECT"), [](const TAssignment &a) { return TReportValue::Integer(qint64(a.OBJECT)); }},
        {QStringLiteral("X"), [](const TAssignment &a) { return TReportValue::Float(a.X); }},
        {QStringLiteral("Y"), [](const TAssignment &a) { return TReportValue::Float(a.Y); }},
        {QStringLiteral("DRIVER_ID"), [](const TAssignment &a) { return TReportValue::Integer(a.DRIVER_ID); }},
    };
}

// The column heads of the assignments, in the program's language on the
// page and so in the sheet.
void TranslateColumnHead(QStringList &memo, const TReportView &view) {
    // The table holds untranslated source texts, and tr runs at each print, so the static table is
    // not tied to the language in use when it was first built. Views not listed keep their text.
    static const QHash<QString, const char *> heads{
        {QStringLiteral("Memo2"), QT_TR_NOOP("Object")},
        {QStringLiteral("Memo3"), QT_TR_NOOP("Start of assignment")},
        {QStringLiteral("Memo4"), QT_TR_NOOP("End of assignment")},
        {QStringLiteral("Memo5"), QT_TR_NOOP("Duration")},
        {QStringLiteral("Memo6"), QT_TR_NOOP("Place of the driver's assignment")},
    };
    if (const auto head = heads.constFind(view.Name); head != heads.constEnd())
        memo = QStringList{TDriverReportFrm::tr(*head)};
}

} // namespace

TDriverReportFrm::TDriverReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview,
                                   const QString &fileName, const TProgressEvent &progress,
                                   const TStatusCallback &status, bool, QTreeWidget *objectTree, DbQuery *trackQuery,
                                   DbTransaction *readTransaction, TIMapShowForm *mapWindow,
                                   const QString &userFolder, const TShiftMinutes &shiftStarts,
                                   const TShiftMinutes &shiftEnds, bool useHeight)
    : TReportFormFrame(owner, database, preview, fileName, progress, status, objectTree, trackQuery,
                       readTransaction, mapWindow, userFolder, shiftStarts, shiftEnds, useHeight,
                       TPreparedName::WithRr),
      Database(database), DetailDataSet(QStringLiteral("DetailDataSet"), DriverAssignments, AssignmentColumns()) {
    InitDriverReportResources();
    LoadTemplate(QString(), TemplateFile());
    Report.AddDataset(&DriversDataset);
    Report.AddDataset(&DetailDataSet);
    Places.Lookup = AddressLookup(MapWindow, false);
    // The capture copies the handler already installed before the assignment replaces it, so that
    // one still runs first.
    Report.OnBeginDoc = [this, next = Report.OnBeginDoc] {
        if (next)
            next();
        Places.Clear();
    };
    Report.OnGetValue = [this](const QString &name, TReportValue &value) { Report8GetValue(name, value); };
    Report.OnBeforePrint = TranslateColumnHead;
    // Only ObjectsRow is forced visible; other bands keep the visibility they come with.
    Report.OnBeginBand = [](TReportBand &band, bool &visible) {
        if (band.Name == QLatin1String("ObjectsRow"))
            visible = true;
    };
    Report.OnEndDoc = [this] { Status(scEnd, QString()); };
    // These two handlers are the link between master and detail: without them the detail rows
    // would not follow the driver.
    DriversDataset.OnFirst = [this] { DriverAt(0); };
    DriversDataset.OnNext = [this] { DriverAt(DriversDataset.RecNo()); };
    Exporter = std::make_unique<TDriverReportExp>(this, SheetBaseName());
    Exporter->OnStatus = status;
    ShowBeforeExport = false;
}

TDriverReportFrm::~TDriverReportFrm() = default;

QString TDriverReportFrm::TemplateFile() { return QStringLiteral(":/driverreport/DriverRep.xml"); }

void TDriverReportFrm::EditParams() {
    TDriverParamEditForm dialog(Owner());
    const QString settings = SettingsFile();
    RunParamsDialog(
        dialog,
        [&](TDriverParamEditForm &filled) {
            const QTreeWidget noTree;
            // The form keeps its own copy of the driver map, empty when the program has none, and
            // the dialog's tree is filled from that copy.
            Drivers = DataValues().DriverMap ? *DataValues().DriverMap : TDriverInfoMap{};
            PutPeriod(filled);
            filled.FillObjectsTree(ObjectTree ? *ObjectTree : noTree, MapObjects());
            filled.FillDriversTree(Drivers);
            filled.LoadSettings(settings);
            filled.SetMinDate(std::floor(EarliestDate));
        },
        [&](TDriverParamEditForm &accepted) {
            // The check box says to use the cache while the field says to ignore it, hence the
            // negation.
            IgnoreCache = !accepted.UseCach->isChecked();
            // The choices are taken as copies because the dialog is a local object and is gone by
            // the time Build uses them.
            ChosenDrivers = accepted.CopyCheckedDrivers();
            ChosenObjects = accepted.CopyCheckedObjects();
            accepted.SaveSettings(settings);
        });
}

void TDriverReportFrm::Build() {
    // Cleared first, or a stop of an earlier run would end this one before it loaded anything.
    stopRequested_ = false;
    LoadAssignments();
    TReportSequences::Prepare(Report, PreparedFile, [this] { return stopRequested_; });
}

void TDriverReportFrm::StopGeneration() {
    // The flag is set before the base's own handling, so loops that test it see the stop whatever
    // the base does.
    stopRequested_ = true;
    TReportFormFrame::StopGeneration();
}

// Starts from empty lists, since a Build may follow an earlier one. It loads the raw
// registrations, orders them, builds the assignments and finally picks the drivers to print, each
// step using the result of the one before.
void TDriverReportFrm::LoadAssignments() {
    Registrations.clear();
    Assignments.clear();
    DriverRows.clear();
    DriverAssignments.clear();
    NumRegistration = 0;
    queries_ = 0;
    int known = 0;
    // The progress maximum counts only objects on the map, as the others are passed over without a
    // progress step. With three chosen objects, one of them unknown, and four drivers it is 2 * (4
    // + 1) = 10.
    for (const quint64 object : ChosenObjects)
        known += MapObjects().count(object) ? 1 : 0;
    Status(scMaximum, QString::number(known * int(ChosenDrivers.size() + 1)));
    std::vector<int> elements;
    for (const TChosenDriver &driver : ChosenDrivers)
        elements.push_back(int(driver.Id));
    // Element 0 marks the end of an assignment, so its registrations are loaded along with those
    // of the chosen drivers; without them an assignment would run on to the next driver or the end
    // of the period.
    elements.push_back(0);
    for (const int element : elements)
        for (const quint64 object : ChosenObjects) {
            // The break leaves only the inner loop, but the flag stays set, so the remaining
            // elements load nothing either. What was loaded until then still goes into the report.
            if (stopRequested_)
                break;
            LoadDriverRegistrations(element, object);
        }
    // The rows arrive element by element and object by object, while BuildAssignments needs them
    // in time order.
    SortRegistrations(Registrations);
    Assignments = BuildAssignments(Registrations, PeriodEnd, NowUtc());
    // Drivers keep the order in which they were chosen, and one with an empty range is left out,
    // so no driver prints without assignments.
    for (const TChosenDriver &driver : ChosenDrivers) {
        const auto [first, last] = DriverRange(Assignments, driver.Id);
        if (first != last)
            DriverRows.push_back(driver);
    }
    // The driver dataset holds no rows itself; it counts up to this number, and its position
    // selects the entry of DriverRows.
    DriversDataset.RangeEndCount = int(DriverRows.size());
}

void TDriverReportFrm::LoadDriverRegistrations(int element, quint64 objectId) {
    // An object not on the map, or a form without a database, adds no rows and no progress step.
    const auto found = MapObjects().find(objectId);
    if (found == MapObjects().end() || !Database)
        return;
    Status(queries_++, tr("Loading the data of object:") + QStringLiteral(" '") + found->second.MapText +
                           QStringLiteral("' "));
    // Created at the first load and then reused for the other pairs and later runs.
    if (!registrationQuery_)
        registrationQuery_ = std::make_unique<TDriverRegistrationQuery>(Database, true);
    const TDriverRegistrations rows = registrationQuery_->Load(objectId, PeriodStart, PeriodEnd, element);
    Registrations.insert(Registrations.end(), rows.begin(), rows.end());
    // Gives the user interface a turn between two loads, so StopGeneration can run and set the
    // flag LoadAssignments tests next.
    QCoreApplication::processEvents();
}

void TDriverReportFrm::DriverAt(int index) {
    // Emptied before the range check, so an index outside DriverRows leaves no rows of the
    // previous driver behind.
    DriverAssignments.clear();
    if (index < 0 || index >= int(DriverRows.size()))
        return;
    const auto [first, last] = DriverRange(Assignments, DriverRows[std::size_t(index)].Id);
    DriverAssignments.assign(Assignments.begin() + std::ptrdiff_t(first), Assignments.begin() + std::ptrdiff_t(last));
}

// Names that need no assignment are tested first, then a missing row ends the search, and the
// names below it may use row freely. Among the "ResultSetO_" names the time has to be tested
// before the common prefix, or it would print as a number instead of 00:00:00. A name matched
// nowhere leaves the value as it came, and so does PLACE without a map window.
void TDriverReportFrm::Report8GetValue(const QString &name, TReportValue &value) {
    const auto text = [&value](const QString &t) { value = TReportValue::Text(t); };
    const QChar separator = TextDecimalSeparator();
    const TAssignment *row = DetailDataSet.Current();
    // Record numbers count from 1, so the first driver, record 1, is entry 0 of DriverRows.
    const int driver = DriversDataset.RecNo() - 1;
    if (name == QLatin1String("REPORTNAME"))
        text(tr("Назначения водителей"));
    else if (name == QLatin1String("REPTIME"))
        text(FormatDateTime(TimeText, Now()));
    else if (name == QLatin1String("L_PERIOD_BEGIN"))
        text(tr("Period start:"));
    else if (name == QLatin1String("PERIOD_BEGIN") || name == QLatin1String("FROMDATE"))
        text(FormatDateTime(TimeText, UTCToLocal(PeriodStart)));
    else if (name == QLatin1String("L_PERIOD_END"))
        text(tr("Period end:"));
    else if (name == QLatin1String("PERIOD_END") || name == QLatin1String("TODATE"))
        text(FormatDateTime(TimeText, UTCToLocal(PeriodEnd)));
    else if (name == QLatin1String("L_DRIVERNAME"))
        text(tr("Driver"));
    else if (name == QLatin1String("DRIVERNAME")) {
        // The name may be asked for while no driver is current; the value is then left alone.
        if (driver >= 0 && driver < int(DriverRows.size()))
            text(DriverRows[std::size_t(driver)].Name);
    } else if (name == QLatin1String("NUM_REGISTRATION"))
        value = TReportValue::Integer(NumRegistration);
    else if (name == QLatin1String("MAXVELOCITY"))
        text(QString::number(MaxVelocity));
    else if (name == QLatin1String("MAXACCELERATION"))
        text(FormatFloat(QStringLiteral("0.0"), MaxAcceleration, separator));
    else if (name == QLatin1String("MAXDECELERATION"))
        text(FormatFloat(QStringLiteral("0.0"), MaxDeceleration, separator));
    else if (name == QLatin1String("ResultSetO_OVERV_TIME"))
        text(QStringLiteral("00:00:00"));
    else if (name.startsWith(QLatin1String("ResultSetO_")))
        text(FormatFloat(QStringLiteral("0.0"), 0, separator));
    else if (!row)
        return;
    else if (name == QLatin1String("CARNAME")) {
        // The object may be missing from the map by now, in which case the name prints empty.
        const auto found = MapObjects().find(row->OBJECT);
        text(found == MapObjects().end() ? QString() : found->second.MapText);
    } else if (name == QLatin1String("START_REG"))
        value = TReportValue::DateTime(UTCToLocal(row->FROM));
    else if (name == QLatin1String("END_REG"))
        value = TReportValue::DateTime(UTCToLocal(row->TO));
    else if (name == QLatin1String("DUR_REG"))
        text(DurationToText(row->TO - row->FROM));
    else if (name == QLatin1String("PLACE") && MapWindow)
        value = Places.At(row->Y, row->X);
}

TReportExportFilter *TDriverReportFrm::PrepareExport() {
    // Set at each export rather than in the constructor, because the period and the limits can
    // change between two reports.
    Exporter->Limits = {PeriodStart, PeriodEnd, MaxVelocity, MaxAcceleration, MaxDeceleration};
    return Exporter.get();
}

// Without a factory given, the report is entered as kind 16 in the registered one.
void RegisterDriverReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered()).Register(16, ReportCreator::TripsForm<TDriverReportFrm>());
}
