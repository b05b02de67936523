/*
 * Answers the report engine while a geofence visit document prints: it turns value names into
 * texts and numbers, puts captions on views and decides where a page breaks. The three entry
 * points are GetValue, BeforePrint and BeginBand, and each of them first asks the shared TCPState
 * for the layout in print. Layouts 1 to 4 share one path for values and captions, while layout 5
 * has its own. Nothing is computed from tracks here: the object, its rows and its totals must
 * already be in the state, and the row values come from the current record of the rows dataset.
 * The handlers change the value, view or band they are given and may start a page, but leave the
 * state as it is.
 */
#include "workstation/reports/geofencevisits/CPEvents.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/report/Report.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"

#include <QHash>

// Q_INIT_RESOURCE has to be expanded outside any namespace, so this function stands before the
// anonymous one. Calling it again is harmless, which lets TemplateFile do so each time.
static void InitGeofenceVisitResources() { Q_INIT_RESOURCE(geofencevisits); }

namespace {

const QString ShortTime = QStringLiteral("dd.mm.yy hh:nn:ss");
const QString Missing = QStringLiteral("-");
const QString PastTheEnd = QStringLiteral("???");

// Bands that would begin below these lines start a new page.
constexpr double HighBreak = 200;
constexpr double LowBreak = 900;

// Maps each column name to a getter for one field of a row. The two helpers take a pointer to a
// member and return the getter, so number(&TVisitRow::RUN) reads RUN from whichever row is passed
// in later.
TReportRowsDataset<TVisitRow>::TColumns VisitColumns() {
    const auto number = [](double TVisitRow::*field) {
        return [field](const TVisitRow &row) { return TReportValue::Float(row.*field); };
    };
    const auto time = [](TDateTime TVisitRow::*field) {
        return [field](const TVisitRow &row) { return TReportValue::DateTime(row.*field); };
    };
    // The names are the keys by which a column is asked for, so renaming one here means changing
    // its users too. The values go out raw: the dash for a missing departure and the differences
    // between times are made in LayoutValue and Report5GetValue.
    return {{QStringLiteral("CPNAME"), [](const TVisitRow &row) { return TReportValue::Text(row.CPNAME); }},
            {QStringLiteral("ADDR"), [](const TVisitRow &row) { return TReportValue::Text(row.ADDR); }},
            {QStringLiteral("RUN"), number(&TVisitRow::RUN)},
            {QStringLiteral("OUTTIME"), time(&TVisitRow::OUTTIME)},
            {QStringLiteral("INP_TIME"), time(&TVisitRow::INP_TIME)},
            {QStringLiteral("PRTIME"), time(&TVisitRow::PRTIME)},
            {QStringLiteral("NUM"), [](const TVisitRow &row) { return TReportValue::Integer(row.NUM); }},
            {QStringLiteral("OPTNS"), [](const TVisitRow &row) { return TReportValue::Integer(row.OPTNS); }},
            {QStringLiteral("X"), number(&TVisitRow::X)},
            {QStringLiteral("Y"), number(&TVisitRow::Y)},
            {QStringLiteral("X2"), number(&TVisitRow::X2)},
            {QStringLiteral("Y2"), number(&TVisitRow::Y2)},
            {QStringLiteral("TOTALMOVE"), time(&TVisitRow::TOTALMOVE)}};
}

} // namespace

// The base gets the row vector of the shared state, the same one the form empties and fills again
// for every object.
TVisitRowsDataset::TVisitRowsDataset(const TCPState &state)
    : TReportRowsDataset(QStringLiteral("ResultList"), state.Visits.Rows, VisitColumns()) {}

// Only references are kept, so the report, the state and the dataset must all outlive this object.
TCPEvents::TCPEvents(TReport &report, const TCPState &state, const TVisitRowsDataset &rows)
    : report_(report), state_(state), rows_(rows) {}

// A type inside the enumerated range gets the template numbered one higher, the same step as
// TCPState::Layout(), so type 1 loads Visits2.xml. Any other type falls back to Visits1.xml.
QString TCPEvents::TemplateFile(int reportType) {
    InitGeofenceVisitResources();
    const int layout = reportType >= vrAllVisits && reportType <= vrByObject ? reportType + 1 : 1;
    return QStringLiteral(":/geofencevisits/Visits%1.xml").arg(layout);
}

// Both numbers get ten decimals and the system's decimal separator. With a comma as separator,
// 37.5 and 55.25 become "37,5000000000;55,2500000000"; the semicolon keeps the two apart where a
// comma could not.
QString TCPEvents::PlaceTag(double lon, double lat) {
    const QString format = QStringLiteral("0.0000000000");
    return FormatFloat(format, lon, SystemDecimalSeparator()) + u';' +
           FormatFloat(format, lat, SystemDecimalSeparator());
}

// Needs DateTimeFormat, which the form sets as each document begins, and expects a UTC time.
QString TCPEvents::LocalText(TDateTime utc) const { return FormatDateTime(state_.DateTimeFormat, UTCToLocal(utc)); }

// Layout 5 skips the common values because it answers some of the same names differently:
// GROUPNAME is the object's own group there, not the group in print, and L_NAME reads "Name"
// instead of "Object". A name that nobody answers leaves the value as it came in.
void TCPEvents::GetValue(const QString &name, TReportValue &value) const {
    const int layout = state_.Layout();
    if (layout == 5)
        Report5GetValue(name, value);
    else if (!GetCommonValue(name, value))
        LayoutValue(layout, name, value);
}

// The period's labels and texts, the same in every layout.
bool TCPEvents::PeriodValue(const QString &name, TReportValue &value) const {
    const TGeofenceVisits &visits = state_.Visits;
    // The print time is Now() as it stands, while the period bounds are held in UTC and converted
    // first.
    if (name == QLatin1String("REPTIME"))
        value = TReportValue::Text(FormatDateTime(ShortTime, Now()));
    else if (name == QLatin1String("L_PERIOD_BEGIN"))
        value = TReportValue::Text(tr("Period start:"));
    else if (name == QLatin1String("PERIOD_BEGIN"))
        value = TReportValue::Text(FormatDateTime(ShortTime, UTCToLocal(visits.PeriodStart)));
    else if (name == QLatin1String("L_PERIOD_END"))
        value = TReportValue::Text(tr("Period end:"));
    else if (name == QLatin1String("PERIOD_END"))
        value = TReportValue::Text(FormatDateTime(ShortTime, UTCToLocal(visits.PeriodEnd)));
    else if (name == QLatin1String("L_GROUPNAME"))
        value = TReportValue::Text(tr("Division:"));
    else
        return false;
    // Any matched name ends up here. The false above tells the caller to go on with its own names.
    return true;
}

// Returns true once the value is set, which keeps GetValue from asking LayoutValue for the same
// name.
bool TCPEvents::GetCommonValue(const QString &name, TReportValue &value) const {
    if (PeriodValue(name, value))
        return true;
    // Returning true from the helper lets each branch below set the value and leave in one
    // statement.
    const auto text = [&value](const QString &text) {
        value = TReportValue::Text(text);
        return true;
    };
    if (name == QLatin1String("GROUPNAME"))
        return text(state_.GroupName);
    if (name == QLatin1String("L_NAME"))
        return text(tr("Object"));
    if (name == QLatin1String("NAME"))
        return text(state_.ObjectName);
    if (name == QLatin1String("DESCRIPTION") || name == QLatin1String("REGNUM")) {
        const TSMovePointSet *objects = state_.Visits.Objects;
        // Without an object list the iterator is only default-constructed and must not be
        // compared; the test for null comes first in the condition below, so it never is. An
        // object not in the list prints a dash, just as a missing list does.
        const auto found = objects ? objects->find(state_.ObjectId) : TSMovePointSet::const_iterator();
        if (!objects || found == objects->end())
            return text(Missing);
        return text(name == QLatin1String("REGNUM") ? found->second.RegNum : found->second.Description);
    }
    return false;
}

// What the four layouts of one row per visit, geofence or passage answer
// beyond the common values.
void TCPEvents::LayoutValue(int layout, const QString &name, TReportValue &value) const {
    // Null when the dataset has no current record. The period, object and firm names are therefore
    // matched before the null test, so a header still prints for an object without rows. In layout
    // 3 OUTTIME already holds a duration, so DTIME prints it undivided by any subtraction. In
    // layout 4 a row with PRTIME 09:00, INP_TIME 09:40 and OUTTIME 10:10 gives a STAYTIME of 40
    // minutes and a DTIME, the travel time, of 30.
    const TVisitRow *row = rows_.Current();
    const auto text = [&value](const QString &text) { value = TReportValue::Text(text); };
    if (name == QLatin1String("FROMDATE"))
        text(LocalText(state_.Visits.PeriodStart));
    else if (name == QLatin1String("TODATE"))
        text(LocalText(state_.Visits.PeriodEnd));
    else if (name == QLatin1String("OBJECT"))
        text(u'<' + QString::number(state_.ObjectId) + QStringLiteral("> "));
    else if (layout == 2 && name == QLatin1String("L_FIRMNAME"))
        text(tr("Firm Name"));
    else if (layout == 2 && name == QLatin1String("FIRMNAME"))
        text(state_.FirmName);
    else if (!row)
        return;
    else if (name == QLatin1String("DTIME"))
        text(FormatDuration(layout == 3 ? row->OUTTIME : row->OUTTIME - row->INP_TIME));
    else if ((layout == 2 || layout == 4) && name == QLatin1String("OUTTIME"))
        text(row->OPTNS == 0 ? Missing : FormatDateTime(state_.DateTimeFormat, row->OUTTIME));
    else if (layout == 4 && name == QLatin1String("STAYTIME"))
        text(FormatDuration(row->INP_TIME - row->PRTIME)); // the stay in A
}

// Tries names in a fixed order: labels, values that need no row, then values of the current row.
// An unknown name, or a row value without a current row, leaves the value untouched.
void TCPEvents::Report5GetValue(const QString &name, TReportValue &value) const {
    // The table is built once and holds source texts only. They are translated at each lookup, so
    // a change of language shows in the next values printed.
    static const QHash<QString, const char *> labels = {
        {QStringLiteral("L_ZONE_ARRIVAL"), QT_TR_NOOP("Arrival")},
        {QStringLiteral("ZONE_ARRIVAL"), QT_TR_NOOP("Arrival")},
        {QStringLiteral("L_ZONE_DEPARTURE"), QT_TR_NOOP("Departure")},
        {QStringLiteral("ZONE_DEPARTURE"), QT_TR_NOOP("Departure")},
        {QStringLiteral("L_ZONE_VISIT_TIME"), QT_TR_NOOP("Time in the geofence")},
        {QStringLiteral("L_TOTAL_VISIT_TIME"), QT_TR_NOOP("Time in the geofence")},
        {QStringLiteral("L_MILEAGE"), QT_TR_NOOP("Mileage, km")},
        {QStringLiteral("L_ZONENAME"), QT_TR_NOOP("Geofence")},
        {QStringLiteral("L_NAME"), QT_TR_NOOP("Name")},
        {QStringLiteral("L_TOTAL"), QT_TR_NOOP("Total:")},
        {QStringLiteral("L_PARK_TIME"), QT_TR_NOOP("Parking time")},
        {QStringLiteral("L_MOVE_TIME"), QT_TR_NOOP("Moving time")},
        {QStringLiteral("L_FIRMNAME"), QT_TR_NOOP("Firm Name")},
    };
    // Indexed by the report type, clamped to 0 to 4 because this method is public and can be
    // called whatever type is set.
    static const char *const names[] = {
        QT_TR_NOOP("Report: visits to all geofences"), QT_TR_NOOP("Report: visits to each geofence"),
        QT_TR_NOOP("Report: number of visits to each geofence"),
        QT_TR_NOOP("Report: passages between geofences"), QT_TR_NOOP("Report: visits to each geofence")};
    const TGeofenceVisits &visits = state_.Visits;
    const TObjectVisitTotals &object = visits.ObjectTotals;
    const TReportVisitTotals &report = visits.ReportTotals;
    const auto text = [&value](const QString &text) { value = TReportValue::Text(text); };
    const auto duration = [&value](TDateTime days) { value = TReportValue::Text(FormatDuration(days)); };
    // CurrentZone follows the geofence dataset's record number and may equal the list's size once
    // the last one is passed. With three geofences, index 3 prints the question marks instead of
    // reading beyond the vector.
    const bool zoneInList = state_.CurrentZone < visits.Geofences.size();
    // PeriodValue sits in this chain as a condition that also sets the value, so its branch has
    // nothing left to do but return.
    if (const auto label = labels.constFind(name); label != labels.constEnd())
        text(tr(*label));
    else if (name == QLatin1String("REPORTNAME"))
        text(tr(names[std::clamp(visits.ReportType, 0, 4)]));
    else if (PeriodValue(name, value))
        return;
    else if (name == QLatin1String("FROMDATE"))
        text(LocalText(visits.PeriodStart));
    else if (name == QLatin1String("TODATE"))
        text(LocalText(visits.PeriodEnd));
    else if (name == QLatin1String("FIRMNAME"))
        text(state_.FirmName);
    else if (name == QLatin1String("OBJECT"))
        text(u'<' + QString::number(state_.ObjectId) + QStringLiteral("> "));
    else if (name == QLatin1String("ZONENAME"))
        text(zoneInList ? visits.Geofences[state_.CurrentZone].Name() : PastTheEnd);
    else if (name == QLatin1String("ZONEADDRESS"))
        text(zoneInList ? visits.Geofences[state_.CurrentZone].Address() : PastTheEnd);
    else if (name == QLatin1String("NAME"))
        text(state_.ObjectName);
    else if (name == QLatin1String("GROUPNAME"))
        text(state_.ObjectGroup);
    else if (name == QLatin1String("TOTAL_IN_ZONE_MOVE_TIME"))
        duration(object.MoveTime);
    else if (name == QLatin1String("TOTAL_IN_ZONE_STAY_TIME"))
        duration(object.StandTime);
    else if (name == QLatin1String("TOTAL_BYOBJ_ZONE_VISITTIME"))
        duration(object.VisitTime);
    else if (name == QLatin1String("TOTAL_BYOBJ_ZONE_RUN"))
        value = TReportValue::Float(object.Run);
    else if (name == QLatin1String("TOTAL_VISIT_TIME"))
        duration(report.VisitTime);
    else if (name == QLatin1String("TOTAL_MOVE_TIME"))
        duration(report.MoveTime);
    else if (name == QLatin1String("TOTAL_STAY_TIME"))
        duration(report.StandTime);
    else if (name == QLatin1String("TOTAL_MILEAGE"))
        value = TReportValue::Float(report.Mileage);
    else if (const TVisitRow *row = rows_.Current()) {
        // Standing time is what remains of the stay after the moving time: in at 10:00, out at
        // 11:00 with 20 minutes of TOTALMOVE gives 40 minutes. OPTNS 0 marks a row whose departure
        // prints as a dash.
        if (name == QLatin1String("OUTTIME"))
            text(row->OPTNS == 0 ? Missing : FormatDateTime(state_.DateTimeFormat, row->OUTTIME));
        else if (name == QLatin1String("DTIME"))
            duration(row->OUTTIME - row->INP_TIME);
        else if (name == QLatin1String("IN_ZONE_MOVE_TIME"))
            duration(row->TOTALMOVE);
        else if (name == QLatin1String("IN_ZONE_STAY_TIME"))
            duration(row->OUTTIME - row->INP_TIME - row->TOTALMOVE);
    }
}

// Runs before a view prints and may replace its text. In layout 5 all views but one keep the text
// of their template.
void TCPEvents::BeforePrint(QStringList &memo, TReportView &view) const {
    const int layout = state_.Layout();
    if (layout != 5)
        Captions(layout, memo, view);
    else if (view.Name == QLatin1String("Memo28"))
        memo = QStringList{tr("Посещений:") + QStringLiteral(" [COUNT(SubdetailData1)]")};
}

// The templates reuse the same view names for different columns, so the layout decides what a name
// means: Memo4 is an arrival in layouts 1 and 2, a count in layout 3 and a departure from 'A' in
// layout 4.
void TCPEvents::Captions(int layout, QStringList &memo, TReportView &view) const {
    // One title per layout, read at layout - 1, so the layout passed in must be 1 to 4;
    // BeforePrint keeps layout 5 away from here.
    static const char *const titles[] = {
        QT_TR_NOOP("Report: visits to all geofences"), QT_TR_NOOP("Report: visits to each geofence"),
        QT_TR_NOOP("Report: number of visits to geofences"),
        QT_TR_NOOP("Report: visits to geofences and segments")};
    const bool passages = layout == 4;
    const QString &name = view.Name;
    // Replaces the whole memo, so whatever lines the template had in it are gone.
    const auto caption = [&memo](const QString &text) { memo = QStringList{text}; };
    if (name == QLatin1String("Memo1"))
        caption(passages ? tr("Name of geofence 'A'") : tr("Name of geofence"));
    else if (name == QLatin1String("Memo2"))
        caption(tr(titles[layout - 1]));
    else if (name == QLatin1String("Memo3"))
        caption(passages ? tr("Name of geofence 'B'") : tr("Address"));
    else if (name == QLatin1String("Memo4"))
        caption(passages ? tr("Departure from 'A'") : layout == 3 ? tr("Number of visits") : tr("Arrival"));
    else if (name == QLatin1String("Memo5"))
        caption(passages ? tr("Arrival in 'B'") : tr("Departure"));
    else if (name == QLatin1String("Memo6"))
        caption(passages ? tr("Travel time") : tr("Time in the geofence"));
    else if (name == QLatin1String("Memo8"))
        caption(tr("Distance, km"));
    else if (name == QLatin1String("Memo19"))
        caption(tr("Vehicle:"));
    else if (name == QLatin1String("Memo15"))
        caption(tr("Period start:"));
    else if (name == QLatin1String("Memo17"))
        caption(tr("Period end:"));
    else if (passages && name == QLatin1String("Memo23"))
        caption(tr("Parked in 'A'"));
    else if (const TVisitRow *row = rows_.Current()) {
        // The tag carries the row's coordinates for the place shown in the view. In layout 4 a row
        // has two places, and the second goes to Memo14_1. Without a current row the tag stays as
        // it was.
        if (name == QLatin1String("Memo14"))
            view.Tag = PlaceTag(row->X, row->Y);
        else if (passages && name == QLatin1String("Memo14_1"))
            view.Tag = PlaceTag(row->X2, row->Y2);
    }
}

// Picks a limit by band and layout, then breaks the page if printing has already gone below it.
// The visibility flag is left alone; only single cells are hidden.
void TCPEvents::BeginBand(TReportBand &band, bool &) const {
    const int layout = state_.Layout();
    const QString &name = band.Name;
    // Zero stands for a band that never forces a break. A DetailData1 band beginning at 350 goes
    // to a new page in layout 2, where the limit is 200, but stays in the other layouts, where it
    // is 900.
    double breakLine = 0;
    if (name == QLatin1String("MasterData1"))
        breakLine = layout == 5 ? LowBreak : HighBreak;
    else if (name == QLatin1String("DetailData1"))
        breakLine = layout == 2 ? HighBreak : LowBreak;
    else if (layout == 2 && name == QLatin1String("SubdetailHeader1"))
        breakLine = HighBreak;
    else if (layout == 2 && name == QLatin1String("SubdetailData1")) {
        // A geofence's name and address print on its first visit only.
        const TVisitRow *row = rows_.Current();
        // A missing row counts as a first visit, so the cells stay visible. The flag is written
        // for every row, true as well as false, because a cell hidden for visit 2 has to come back
        // for the next geofence's visit 1.
        const bool first = !row || row->NUM <= 1;
        for (const char *view : {"Memo9", "Memo14"})
            if (TReportView *cell = band.FindView(QLatin1String(view)))
                cell->Visible = first;
        breakLine = LowBreak;
    }
    // A band beginning exactly on the limit still stays on the page.
    if (breakLine > 0 && report_.CurY() > breakLine)
        report_.NewPage();
}
