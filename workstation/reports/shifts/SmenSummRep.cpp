/*
 * Prints one local day of waybill shifts per vehicle beside what the track registered in each,
 * with the deviations between the two. Build sets the period and clears the state of the last run;
 * after that the report engine drives the work through callbacks. The walk announces groups and
 * objects, ObjectsDatasetNext reads an object's shifts into Shifts, and SmensDataSetSNext computes
 * one row's track into Registered. Report8BeforePrint then fills the memos from that shared state,
 * so each step has to run before the views that depend on it print.
 */
#include "workstation/reports/shifts/SmenSummRep.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/shifts/SmensRepParamEdit.h"

#include <QCheckBox>
#include <QHash>
#include <QTreeWidget>

#include <cmath>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE declares a function that has to be
// found at global scope.
static void InitShiftReportResources() { Q_INIT_RESOURCE(summariesreports); }

namespace {

// Each column is a name with a getter that works on the row handed to it. FROMTIME and TOTIME go
// out unconverted, so whoever shows them has to turn them into local time.
TReportRowsDataset<TShiftRow>::TColumns ShiftColumns() {
    return {
        {QStringLiteral("OBJ_ID"), [](const TShiftRow &r) { return TReportValue::Integer(qint64(r.OBJ_ID)); }},
        {QStringLiteral("NUM_SM"), [](const TShiftRow &r) { return TReportValue::Integer(r.NUM_SM); }},
        {QStringLiteral("VODITEL"), [](const TShiftRow &r) { return TReportValue::Text(r.VODITEL); }},
        {QStringLiteral("PROBEG"), [](const TShiftRow &r) { return TReportValue::Float(r.PROBEG); }},
        {QStringLiteral("VREMYA"), [](const TShiftRow &r) { return TReportValue::Float(r.VREMYA); }},
        {QStringLiteral("TOPLIVO"), [](const TShiftRow &r) { return TReportValue::Float(r.TOPLIVO); }},
        {QStringLiteral("FROMTIME"), [](const TShiftRow &r) { return TReportValue::DateTime(r.FROMTIME); }},
        {QStringLiteral("TOTIME"), [](const TShiftRow &r) { return TReportValue::DateTime(r.TOTIME); }},
        {QStringLiteral("N"), [](const TShiftRow &r) { return TReportValue::Integer(r.N); }},
        {QStringLiteral("OBORUD"), [](const TShiftRow &r) { return TReportValue::Float(r.OBORUD); }},
    };
}

// One decimal with the program's text separator, so 12 reads 12.0 or 12,0. The spreadsheet export
// turns these texts back into numbers, so a change of format here reaches the sheet too.
QString Figure(double value) { return FormatFloat(QStringLiteral("0.0"), value, TextDecimalSeparator()); }

} // namespace

// SmensDataSetS is bound to Shifts.Smens in the initialiser list, which works because Shifts is
// declared before it and so already exists. The callbacks below capture this and read the members
// when they fire, not the values of construction time.
TSmensReportFrm::TSmensReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview,
                                 const QString &fileName, const TProgressEvent &progress,
                                 const TStatusCallback &status, bool, QTreeWidget *objectTree, DbQuery *trackQuery,
                                 DbTransaction *readTransaction, TIMapShowForm *mapWindow, const QString &userFolder,
                                 const TShiftMinutes &shiftStarts, const TShiftMinutes &shiftEnds, bool useHeight)
    : TReportFormFrame(owner, database, preview, fileName, progress, status, objectTree, trackQuery,
                       readTransaction, mapWindow, userFolder, shiftStarts, shiftEnds, useHeight),
      Database(database), SmensDataSetS(QStringLiteral("Smens"), Shifts.Smens, ShiftColumns()) {
    // The template is read from a resource path, so the resource has to be registered before
    // LoadTemplate.
    InitShiftReportResources();
    LoadTemplate(QString(), TemplateFile());
    Report.AddDataset(&Walk.GroupsDataSet);
    Report.AddDataset(&Walk.ObjectsDataset);
    Report.AddDataset(&SmensDataSetS);
    Report.OnEndDoc = [this] { Status(scEnd, QString()); };
    Report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { Report8BeforePrint(memo, view); };
    // A shift stopped while its hours loaded is not printed.
    Report.OnBeginBand = [this](TReportBand &band, bool &visible) {
        if (shiftStopped_ && band.Dataset == SmensDataSetS.Name())
            visible = false;
    };
    // The group's text is kept for Memo52, which prints it later from groupName_.
    Walk.OnGroup = [this](int, const QString &text) {
        groupName_ = text;
        Shifts.BeginGroup();
    };
    // Zero means that no object is current. It replaces the previous vehicle's id until OnObject
    // gives a real one, so a track cannot be looked up for the wrong vehicle.
    Walk.OnObjectRecord = [this] {
        CurrentObjectId = 0;
        Shifts.BeginObject(0);
    };
    Walk.OnObject = [this](quint64 objectId, int index) { ObjectsDatasetNext(objectId, index); };
    // SmensDataSetSNext takes an index into Smens counted from zero: 0 for the first row, then
    // RecNo() as it stands when OnNext fires.
    SmensDataSetS.OnFirst = [this] { SmensDataSetSNext(0); };
    SmensDataSetS.OnNext = [this] { SmensDataSetSNext(SmensDataSetS.RecNo()); };
    if (ObjectTree)
        Walk.Lists.CopyObjectTree(*ObjectTree, 2);
    Exporter = std::make_unique<TSmensReportExp>(this, SheetBaseName());
    Exporter->OnStatus = status;
}

// The exporter lives as long as the form while the day can change with each run, so the day is
// handed over again before every export.
TReportExportFilter *TSmensReportFrm::PrepareExport() {
    Exporter->PeriodStart = PeriodStart;
    return Exporter.get();
}

QString TSmensReportFrm::TemplateFile() { return QStringLiteral(":/shiftreport/SmenSummRep.xml"); }

// The first function fills the dialog before it is shown, the second takes the choices over once
// it is accepted. Both use the settings path fetched here, so the file read is also the file
// written.
void TSmensReportFrm::EditParams() {
    TSmenRepPForm dialog(Owner());
    const QString settings = SettingsFile();
    RunParamsDialog(
        dialog,
        [&](TSmenRepPForm &filled) {
            // An empty tree stands in when the form has no object tree, since FillObjectsTree
            // takes a reference.
            const QTreeWidget noTree;
            filled.SetDate(UTCToLocal(PeriodStart));
            filled.FillObjectsTree(ObjectTree ? *ObjectTree : noTree, MapObjects());
            filled.LoadSettings(settings);
            // The floor drops the time of day: 45000.75 gives day 45000. QDateEdit keeps its date
            // within its minimum, so an earlier day set above moves up to this one.
            filled.SetEarliestDate(std::floor(EarliestDate));
        },
        [&](TSmenRepPForm &accepted) {
            // The box says "use" and the flag says "ignore", hence the negation. SmensDataSetSNext
            // passes the flag on as NoCache.
            IgnoreCache = !accepted.UseCach->isChecked();
            Walk.ChooseGroups(*accepted.ObjectsTree);
            accepted.SaveSettings(settings);
        });
}

// The half day added before the floor absorbs rounding in the time conversion. A local start of
// 45000 that comes back as 44999.9999999 still gives floor(45000.4999999) + 1 = 45001, where a
// plain floor would end the period at its own start. This relies on PeriodStart lying close to a
// local midnight.
void TSmensReportFrm::Build() {
    // The chosen local day to the next local midnight: a clock-change day
    // lasts 23 or 25 hours.
    PeriodEnd = LocalToUTC(std::floor(UTCToLocal(PeriodStart) + 0.5) + 1);
    UnreadObjects.clear();
    // Assigned in place and not replaced by another object, because Smens and SmensDataSetS refer
    // to the vector inside Shifts.
    Shifts = TObjectShifts{};
    Registered = TShiftTrackValues{};
    CurrentObjectId = 0;
    groupName_.clear();
    objectName_.clear();
    shiftStopped_ = false;
    PrepareAndSave();
    // The names gather while PrepareAndSave walks the objects, so the message can only come after
    // it. It gives one list for the whole report instead of one message per object.
    if (!UnreadObjects.isEmpty())
        MessengerOf(*this).ShowError(tr("The shifts of these objects could not be read, so they are missing from "
                                        "the report: %1")
                                         .arg(UnreadObjects.join(QStringLiteral(", "))));
}

// Makes the object current and reads its shifts for the period, so that the shift band has rows to
// go through. The name is stored first because both NameMemo and the list of unread objects take
// it from objectName_.
void TSmensReportFrm::ObjectsDatasetNext(quint64 objectId, int index) {
    CurrentObjectId = objectId;
    objectName_ = Walk.Lists.ObjectText(index);
    Shifts.BeginObject(objectId);
    // Without a database the object has no shifts read and is not listed as unread; only a read
    // that was tried and failed adds its name.
    if (Database && !ReadObjectShifts(*Database, objectId, PeriodStart, PeriodEnd, Shifts))
        UnreadObjects << objectName_;
    Shifts.EndObject();
}

// Prepares Registered and shiftStopped_ for one row of Smens before its views print. The flag is
// cleared first, so a stop in one shift does not by itself hide the next row.
void TSmensReportFrm::SmensDataSetSNext(int row) {
    shiftStopped_ = false;
    // Covers an object without shifts, where even row 0 does not exist. Registered keeps its
    // earlier values then, as there is no row to show them.
    if (row < 0 || row >= int(Smens.size()))
        return;
    const TShiftRow &shift = Smens[std::size_t(row)];
    const auto [start, end] = ShiftWindow(shift.FROMTIME, shift.TOTIME);
    // Once the hours were stopped, later shifts are not loaded either, and their rows are hidden.
    // Without an hour source the row does print, with the whole window as downtime: a shift from
    // 22:00 to 06:00 shows 8.0 idle hours and zero for the rest.
    if (Walk.HoursStopped() || !HourSource) {
        shiftStopped_ = Walk.HoursStopped();
        Registered = ShiftWithoutTrack(start, end);
        return;
    }
    const auto found = MapObjects().find(CurrentObjectId);
    TShiftTrackLoader loader(*HourSource);
    loader.Hooks = HourHooks();
    TShiftTrackRequest request;
    request.ObjectId = CurrentObjectId;
    request.Start = start;
    request.End = end;
    request.NoCache = IgnoreCache;
    request.CacheRoot = CacheFolder;
    request.UseHeight = UseHeight;
    // The guard has a name so that it lives until the method returns and spans the load below; an
    // unnamed temporary would end on this line.
    const TReportObjectWalk::THoursLoading loading(Walk);
    const std::optional<TShiftTrackValues> values =
        loader.LoadShiftTrack(found == MapObjects().end() ? nullptr : &found->second, request);
    // No value means that the load was stopped. OnBeginBand then hides the row, and zeros replace
    // the figures of the shift before.
    shiftStopped_ = !values;
    Registered = values.value_or(TShiftTrackValues{});
}

// Fixed captions are settled first, then the views that depend on the object or shift. A view with
// an unlisted name keeps the text from the template.
void TSmensReportFrm::Report8BeforePrint(QStringList &memo, TReportView &view) {
    static const QHash<QString, const char *> captions = {
        {QStringLiteral("Memo2"), QT_TR_NOOP("Shift report")},
        {QStringLiteral("Memo19"), QT_TR_NOOP(" Group:")},
        {QStringLiteral("Memo3"), QT_TR_NOOP("Driver")},
        {QStringLiteral("Memo37"), QT_TR_NOOP("Vehicle")},
        {QStringLiteral("Memo39"), QT_TR_NOOP("Shift")},
        {QStringLiteral("Memo35"), QT_TR_NOOP("Time, hours")},
        {QStringLiteral("Memo43"), QT_TR_NOOP("By waybill")},
        {QStringLiteral("Memo14"), QT_TR_NOOP("By waybill")},
        {QStringLiteral("Memo8"), QT_TR_NOOP("By waybill")},
        {QStringLiteral("Memo41"), QT_TR_NOOP("Idle")},
        {QStringLiteral("Memo42"), QT_TR_NOOP("Working")},
        {QStringLiteral("Memo11"), QT_TR_NOOP("Mileage, km")},
        {QStringLiteral("Memo10"), QT_TR_NOOP("Deviation")},
        {QStringLiteral("Memo4"), QT_TR_NOOP("Deviation")},
        {QStringLiteral("Memo6"), QT_TR_NOOP("Fuel, l")},
        {QStringLiteral("Memo9"), QT_TR_NOOP("Recorded")},
        {QStringLiteral("Memo18"), QT_TR_NOOP("Recorded")},
        {QStringLiteral("Memo5"), QT_TR_NOOP("Equipment operation")},
        {QStringLiteral("Memo15"), QT_TR_NOOP("Reporting period:")},
    };
    const QString &name = view.Name;
    // The table holds only the source texts, marked by QT_TR_NOOP. They are translated at each
    // print, so the static table does not freeze the language of its first use.
    if (const auto caption = captions.constFind(name); caption != captions.constEnd()) {
        memo = QStringList(tr(*caption));
        return;
    }
    // May be null when no shift is current. The vehicle, group and date memos are therefore tested
    // before the null check and the shift's own views after it. A deviation is the waybill minus
    // the registered value, with equipment fuel counted as used: 50 l by waybill, 5 l for
    // equipment and 42 l registered give 50 - (5 + 42) = 3.0.
    const TShiftRow *shift = SmensDataSetS.Current();
    const auto set = [&memo](const QString &text) { memo = QStringList(text); };
    if (name == QLatin1String("NameMemo"))
        set(objectName_);
    else if (name == QLatin1String("Memo52"))
        set(groupName_);
    else if (name == QLatin1String("DataMemo"))
        set(FormatDateTime(QStringLiteral("dd.mm.yy"), UTCToLocal(PeriodStart)));
    else if (!shift)
        return;
    else if (name == QLatin1String("NMemo")) {
        set(SmensDataSetS.RecNo() == 1 ? QString::number(shift->N) : QString());
        // The number prints only where RecNo() is 1. On the other rows the text is empty but the
        // view itself stays visible.
        view.Visible = true;
    } else if (name == QLatin1String("Memo13"))
        set(shift->VODITEL);
    else if (name == QLatin1String("ProbegMemo"))
        set(Figure(Registered.Mileage));
    else if (name == QLatin1String("RabotaMemo"))
        set(Figure(Registered.Work));
    else if (name == QLatin1String("ProstoyMemo"))
        set(Figure(Registered.Downtime));
    else if (name == QLatin1String("UsedFuel"))
        set(Figure(Registered.FuelUsed));
    else if (name == QLatin1String("OborMemo"))
        set(Figure(shift->OBORUD));
    else if (name == QLatin1String("DeltaProbegMemo"))
        set(Figure(shift->PROBEG - Registered.Mileage));
    else if (name == QLatin1String("DeltaFuelMemo"))
        set(Figure(shift->TOPLIVO - (shift->OBORUD + Registered.FuelUsed)));
}

// TripsForm passes the argument list shared by the trips reports, so the constructor has to keep
// that list, its unused flag included.
void RegisterShiftReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered()).Register(11, ReportCreator::TripsForm<TSmensReportFrm>());
}
