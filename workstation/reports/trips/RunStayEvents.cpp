/*
 * Supplies the values, texts and band decisions of the trips and parking report from one shared
 * State. GetValue tries the fixed labels first, then the row in print, then the values of the
 * object and the period. BeforePrint does more than fill memos: it also adds rows to State.Sums,
 * so the totals are complete only after the rows have passed through it. BeginBand breaks pages
 * and applies the zone choice to parking rows. The detail events use the same State and fall back
 * on GetValue here.
 */
#include "workstation/reports/trips/RunStayEvents.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/report/Report.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/PlaceTag.h"

namespace {

constexpr int FuelSystemSensor = 1001;
// The minutes are written nn, because mm already stands for the month.
const char *const TimeFormat = "dd.mm.yy hh:nn:ss";
// A band that would begin below this line starts a new page.
constexpr double PageBreakLine = 900;

// The pattern fixes the decimals and the separator is passed in separately: 12.34 with "0.0" gives
// 12.3 or 12,3.
QString Number(const char *pattern, double value) {
    return FormatFloat(QLatin1String(pattern), value, TextDecimalSeparator());
}

TReportValue NumberText(const char *pattern, double value) { return TReportValue::Text(Number(pattern, value)); }

QString LocalText(const QString &pattern, TDateTime utc) { return FormatDateTime(pattern, UTCToLocal(utc)); }

} // namespace

// The sensor and the provider are independent of each other, which gives four kinds: an object
// with the sensor and a FullProvider of 0 is fsSensor, and one with neither is fsNone.
TFuelSensorKind FuelSensorKindOf(const TSMovePoint &object) {
    const bool sensor = object.Sensors.contains(FuelSystemSensor);
    const bool provider = object.FullProvider != 0;
    if (sensor)
        return provider ? fsSensorAndProvider : fsSensor;
    return provider ? fsProvider : fsNone;
}

// Gives null for -1 and for an index past the last row. The pointer leads into Values.Rows, so it
// must not be kept once the rows are replaced.
const TTripRow *TRunStayState::CurrentRow() const {
    return Row >= 0 && Row < int(Values.Rows.size()) ? &Values.Rows[std::size_t(Row)] : nullptr;
}

// Clears only what belongs to one object; the period, the group name, the display switches and the
// zones stay. Sums has to go back to zero because BeforePrint adds to it, and otherwise the next
// object would start with this one's totals.
void TRunStayState::ResetObject() {
    ObjectId = 0;
    ObjectName.clear();
    Object.reset();
    FuelSensorKind = fsNone;
    Values = {};
    Row = -1;
    Sums = {};
    Shares = {};
}

TRunStayEvents::TRunStayEvents(TReport &report) : report_(report) {}

void TRunStayEvents::BeginDoc() {
    // FROMDATE and TODATE are written with this format, so BeginDoc has to run before they are
    // asked for.
    State.DateTimeFormat = ShortDateFormat() + u' ' + LongTimeFormat();
    Places.Clear();
}

QString TRunStayEvents::PlaceTag(double lon, double lat) {
    return TPlaceTag::Write(lon, lat);
}

std::optional<TReportValue> TRunStayEvents::Label(const QString &name) const {
    // The table is built once and holds the untranslated texts. tr() runs at each lookup, so the
    // labels follow the language in use at that time.
    static const QHash<QString, const char *> labels = {
        {QStringLiteral("REPORTNAME"), QT_TR_NOOP("Trips and parking report")},
        {QStringLiteral("L_PERIOD_BEGIN"), QT_TR_NOOP("Period start:")},
        {QStringLiteral("L_PERIOD_END"), QT_TR_NOOP("Period end:")},
        {QStringLiteral("L_GROUPNAME"), QT_TR_NOOP("Division:")},
        {QStringLiteral("L_NAME"), QT_TR_NOOP("Object")},
        {QStringLiteral("L_MILEAGE"), QT_TR_NOOP("Distance, km")},
        {QStringLiteral("L_MAXVEL"), QT_TR_NOOP("Max. speed")},
        {QStringLiteral("L_TOTAL"), QT_TR_NOOP("Total:")},
        {QStringLiteral("L_TOTAL_PARKING_TIME"), QT_TR_NOOP("Total parking time:")},
        {QStringLiteral("L_TOTAL_MOVE_TIME"), QT_TR_NOOP("Total moving time:")},
        {QStringLiteral("L_FUEL_CONS_RUN"), QT_TR_NOOP("Fuel used by the norm, l:")},
        {QStringLiteral("L_FUEL_CONS_SENS"), QT_TR_NOOP("Fuel used by the sensors, l:")},
        {QStringLiteral("L_APPR_FUEL_CONS"), QT_TR_NOOP("~Fuel used, l")},
        {QStringLiteral("L_INITVOLUME"), QT_TR_NOOP("Init. volume")},
        {QStringLiteral("L_FINALVOLUME"), QT_TR_NOOP("Final volume")},
        {QStringLiteral("L_ROW_TYPE"), QT_TR_NOOP("Type")},
        {QStringLiteral("L_BEGIN_ROW_TIME"), QT_TR_NOOP("Begin time")},
        {QStringLiteral("L_END_ROW_TIME"), QT_TR_NOOP("End time")},
    };
    const auto found = labels.constFind(name);
    if (found == labels.constEnd())
        return std::nullopt;
    return TReportValue::Text(tr(*found));
}

// The values of the row in print; none when there is no row.
std::optional<TReportValue> TRunStayEvents::RowValue(const QString &name) const {
    // An empty result can mean that there is no row or that the name is not a row value. GetValue
    // treats both alike and goes on to its other names.
    const TTripRow *row = State.CurrentRow();
    if (!row)
        return std::nullopt;
    if (name == QLatin1String("ResultListRUN"))
        return NumberText("0.0", row->RUN);
    if (name == QLatin1String("ResultListMAXVEL"))
        return NumberText("0.0", row->MAXVEL);
    if (name == QLatin1String("ResultListSPFUEL_RUN"))
        return NumberText("0.0", row->SPFUEL_RUN);
    // Falls back on the norm when the object has neither a fuel sensor nor a provider, so the
    // column is filled for such objects too.
    if (name == QLatin1String("ResultListSPFUEL2"))
        return NumberText("0.0", State.FuelSensorKind != fsNone ? row->SPFUEL_SENS : row->SPFUEL_RUN);
    // Times are kept in days and a day has 1440 minutes: 0.125 is printed as 180.0.
    if (name == QLatin1String("STAY_ON_TIME"))
        return NumberText("0.0", row->STAYONTIME * 1440);
    if (name == QLatin1String("BEGIN_ROW_TIME"))
        return TReportValue::DateTime(UTCToLocal(row->BEGINTIME));
    if (name == QLatin1String("END_ROW_TIME"))
        return TReportValue::DateTime(UTCToLocal(row->ENDTIME));
    return std::nullopt;
}

TReportValue TRunStayEvents::Place() {
    const TTripRow *row = State.CurrentRow();
    // The latitude (OY) comes first here, unlike in PlaceTag. Without a row the value is a default
    // one.
    return row ? Places.At(row->OY, row->OX) : TReportValue();
}

void TRunStayEvents::GetValue(const QString &name, TReportValue &value) {
    // Labels and row values return at once, so a name found there never reaches the chain below. A
    // name that nothing matches leaves `value` untouched.
    if (std::optional<TReportValue> label = Label(name)) {
        value = *label;
        return;
    }
    if (std::optional<TReportValue> rowValue = RowValue(name)) {
        value = *rowValue;
        return;
    }
    const TTripObjectReport &values = State.Values;
    // Without points there is no fuel level to show, so a dash is printed instead of a misleading
    // 0.
    const auto volume = [&values](float level) {
        return TReportValue::Text(values.HasPoints ? Number("0", level) : QStringLiteral("-"));
    };
    // The pointer to member picks which text of the object to print, and a dash stands in when no
    // object is set.
    const auto objectText = [this](const QString TSMovePoint::*field) {
        return TReportValue::Text(State.Object ? (*State.Object).*field : QStringLiteral("-"));
    };
    if (name == QLatin1String("REPTIME"))
        value = TReportValue::Text(FormatDateTime(QLatin1String(TimeFormat), NowLocal()));
    else if (name == QLatin1String("PERIOD_BEGIN"))
        value = TReportValue::Text(LocalText(QLatin1String(TimeFormat), State.PeriodStart));
    else if (name == QLatin1String("PERIOD_END"))
        value = TReportValue::Text(LocalText(QLatin1String(TimeFormat), State.PeriodEnd));
    else if (name == QLatin1String("FROMDATE"))
        value = TReportValue::Text(LocalText(State.DateTimeFormat, State.PeriodStart));
    else if (name == QLatin1String("TODATE"))
        value = TReportValue::Text(LocalText(State.DateTimeFormat, State.PeriodEnd));
    else if (name == QLatin1String("GROUPNAME"))
        value = TReportValue::Text(State.GroupName);
    else if (name == QLatin1String("NAME"))
        value = TReportValue::Text(State.ObjectName);
    else if (name == QLatin1String("DESCRIPTION"))
        value = objectText(&TSMovePoint::Description);
    else if (name == QLatin1String("REGNUM"))
        value = objectText(&TSMovePoint::RegNum);
    else if (name == QLatin1String("MAXVEL"))
        value = NumberText("0", values.MaxSpeed);
    else if (name == QLatin1String("TOTALRUN"))
        value = TReportValue::Float(State.Sums.Run);
    else if (name == QLatin1String("SPENTFUELBYRUN"))
        value = TReportValue::Float(State.Sums.FuelByNorm);
    else if (name == QLatin1String("TOTALMOVE"))
        value = TReportValue::Text(DurationText(State.Sums.MovingTime));
    else if (name == QLatin1String("ID"))
        value = TReportValue::Integer(qint64(State.ObjectId));
    else if (name == QLatin1String("X") || name == QLatin1String("Y"))
        value = TReportValue::Text(QStringLiteral("0"));
    else if (name == QLatin1String("OBJECT"))
        value = TReportValue::Text(u'<' + QString::number(State.ObjectId) + QStringLiteral("> "));
    else if (name == QLatin1String("INITVOLUME"))
        value = volume(values.InitVolume);
    else if (name == QLatin1String("FINALVOLUME"))
        value = volume(values.FinalVolume);
    else if (name == QLatin1String("SPENTFUELBYSENSOR"))
        value = NumberText("0.0", values.PeriodFuel);
    else if (name == QLatin1String("SPENTFUELSTAY")) {
        // The shares are worked out here and kept in State, and SPENTFUELGO only reads them.
        // SPENTFUELSTAY therefore has to be asked for first, and only after the rows have been
        // added to Sums.
        State.Shares = ShareFuel(values.PeriodFuel, State.Sums);
        value = NumberText("0.0", State.Shares.Stay);
    } else if (name == QLatin1String("SPENTFUELGO"))
        value = NumberText("0.0", State.Shares.Go);
    else if (name == QLatin1String("SHOW_STAYFUEL"))
        value = TReportValue::Boolean(State.ShowStayFuel);
    else if (name == QLatin1String("PLACE"))
        value = Place();
}

QString TRunStayEvents::ParkingTimeText() const {
    return WithEngineOn(DurationText(TotalParkingTime(State.Sums, State.PeriodStart, State.PeriodEnd, NowLocal())));
}

QString TRunStayEvents::WithEngineOn(const QString &parkingTime) const {
    // The detail events pass their own parking text through here as well, and it may be empty.
    if (!State.ShowStayOnTime)
        return parkingTime;
    return parkingTime + tr(" (из них со вкл. двигателем:") + u' ' + DurationText(State.Values.ParkingEngineOn) +
           u')';
}

void TRunStayEvents::BeforePrint(QStringList &memo, TReportView &view) {
    const TTripRow *row = State.CurrentRow();
    const QString &name = view.Name;
    // Memo27 and Memo25 show totals and need no row, so they come before the test for one.
    if (name == QLatin1String("Memo27")) {
        memo = QStringList{ParkingTimeText()};
    } else if (name == QLatin1String("Memo25")) {
        // GetValue fills in the bracketed names. A translation must keep [SPENTFUELSTAY] ahead of
        // [SPENTFUELGO], because the first computes the share that the second prints.
        memo = QStringList{State.ShowStayFuel ? tr("[SPENTFUELBYSENSOR], of which about [SPENTFUELSTAY] while parked "
                                                   "and [SPENTFUELGO] while moving")
                                              : QStringLiteral("[SPENTFUELBYSENSOR]")};
    } else if (!row) {
        return;
    } else if (name == QLatin1String("Line46")) {
        view.Visible = row->PTYPE != ptParking;
    } else if (name == QLatin1String("Memo14")) {
        const bool trip = row->PTYPE != ptParking;
        // A parking carries its coordinates in the tag and its place in the memo. A trip has both
        // emptied, so nothing of an earlier parking remains in the view.
        view.Tag = trip ? QString() : PlaceTag(row->OX, row->OY);
        memo = trip ? QStringList() : QStringList{QStringLiteral("[PLACE] ")};
    } else if (name == QLatin1String("Memo51")) {
        const QString duration = DurationText(row->ENDTIME - row->BEGINTIME);
        if (row->PTYPE != ptParking)
            memo = QStringList{tr("Trip"), duration};
        else if (State.ShowStayOnTime)
            memo = QStringList{tr("Parking") + QStringLiteral(": ") + duration,
                               u' ' + tr("Engine on: ") + DurationText(row->STAYONTIME)};
        else
            memo = QStringList{tr("Parking") + u':', u' ' + duration};
        // The row enters the totals when its Memo51 is prepared, so this must happen once per row:
        // a second call for the same row would count its distance, fuel and times twice.
        State.Sums.Add(*row);
    }
}

void TRunStayEvents::BeginBand(TReportBand &band, bool &visible) {
    const bool row = band.Name == QLatin1String("B");
    if (row || band.Name == QLatin1String("OldB")) {
        // The test is strict: a band that begins exactly at 900 stays on the page, and one at 901
        // moves to the next.
        if (report_.CurY() > PageBreakLine)
            report_.NewPage();
    }
    if (!row)
        return;
    const TTripRow *current = State.CurrentRow();
    const bool trip = current && current->PTYPE != ptParking;
    // The width is set for every row, because the row before may have been of the other kind. A
    // trip leaves only 2, and a parking gets 238 when the fuel used while parked is shown,
    // otherwise 314.
    if (TReportView *place = band.FindView(QStringLiteral("Memo14")))
        place->Width = trip ? 2 : State.ShowStayFuel ? 238 : 314;
    // Trips are shown whatever the zones are. With ZoneFilter on, a parking needs at least one
    // zone and a position that passes; with it off, a parking is shown only while no zones are
    // set, so two zones without the filter hide all parkings and leave the trips.
    if (trip || !current)
        visible = true;
    else if (State.ZoneFilter)
        visible = !State.Zones.empty() && ZoneFilterPasses(State.Zones, float(current->OX), float(current->OY));
    else
        visible = State.Zones.empty();
}
