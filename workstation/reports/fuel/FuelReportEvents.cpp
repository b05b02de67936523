/*
 * Answers the report engine's questions while the fuel template is printed: which bands show, what
 * text a named value has, and what a view holds just before it prints. It reads the shared report
 * state, where the form puts one object at a time in print, and the rows dataset that walks that
 * object's rows. BeginDoc has to run before values are asked for, since it sets the date format
 * and the filling station. BeginBand then numbers a row before GetValue prints the number, and
 * BeforePrint sets captions, tags and the chart picture.
 */
#include "workstation/reports/fuel/FuelReportEvents.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/report/Report.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/geometry/MapGeometry.h"
#include "workstation/reports/framework/PlaceTag.h"

#include <QHash>

// Kept at global scope because Q_INIT_RESOURCE declares a function, which inside a namespace would
// be looked up under the wrong name.
static void InitFuelReportResources() { Q_INIT_RESOURCE(fuelreport); }

namespace {

// A group would begin below this line: a new page first; an object likewise.
constexpr double GroupBreakLine = 200;
constexpr double ObjectBreakLine = 900;

TReportValue Text(const QString &text) { return TReportValue::Text(text); }

} // namespace

// Copies the object's rows into Rows, the vector the rows dataset was built on, so the dataset
// follows the object in print without being rebuilt. An index past the end makes at() throw.
void TFuelReportState::SetCurrent(std::size_t index) {
    Current = index;
    Rows = Objects.at(index).Result.Rows;
}

// Both parts go together: with Rows left filled, the detail band would still have the previous
// object's rows while CurrentObject() is null.
void TFuelReportState::ClearCurrent() {
    Current.reset();
    Rows.clear();
}

// These columns carry raw numbers. The formatted text of FTYPE and OVALUE, and the place made from
// OX and OY, come from GetValue.
TFuelRowsDataset::TFuelRowsDataset(const TFuelReportState &state)
    : TReportRowsDataset(QStringLiteral("DetailDataSet"), state.Rows,
                         {{QStringLiteral("FTYPE"), [](const TFuelEventRow &r) { return TReportValue::Integer(r.FType); }},
                          {QStringLiteral("OX"), [](const TFuelEventRow &r) { return TReportValue::Float(r.OX); }},
                          {QStringLiteral("OY"), [](const TFuelEventRow &r) { return TReportValue::Float(r.OY); }},
                          {QStringLiteral("OVALUE"),
                           [](const TFuelEventRow &r) { return TReportValue::Float(r.OValue); }}}) {}

// Keeps references to the state and the dataset, so both must outlive this object.
TFuelReportEvents::TFuelReportEvents(TReport &, const TFuelReportState &state, const TFuelRowsDataset &rows)
    : state_(state), rows_(rows) {}

QString TFuelReportEvents::TemplateFile() {
    InitFuelReportResources();
    return QStringLiteral(":/fuelreport/FuelReport.xml");
}

// Prepares what one document shares. The station is reset first, so a null or empty zone list, or
// a last zone without the mark in its name, leaves no station from the previous document.
void TFuelReportEvents::BeginDoc(const TZonesList *zones) {
    stationZone_.reset();
    if (zones && !zones->empty() && zones->rbegin()->second.Name.contains(QStringLiteral("АЗС")))
        stationZone_ = zones->rbegin()->second;
    // Taken once per document, so its times all print in the same format even if the settings
    // change midway.
    dateTimeFormat_ = ShortDateFormat() + u' ' + LongTimeFormat();
    Places.Clear();
}

QString TFuelReportEvents::Local(TDateTime utc) const { return FormatDateTime(dateTimeFormat_, UTCToLocal(utc)); }

QString TFuelReportEvents::OneDecimal(double value) const {
    return FormatFloat(QStringLiteral("0.0"), value, TextDecimalSeparator(DecimalSeparator));
}

// Decides by band name. A band not named here keeps the visibility the engine passed in, and the
// object bands that set it are hidden while no object is in print.
void TFuelReportEvents::BeginBand(TReport &report, TReportBand &band, bool &visible) {
    const TFuelObjectResult *object = state_.CurrentObject();
    const QString &name = band.Name;
    if (name == QLatin1String("Band1")) {
        if (report.CurY() > GroupBreakLine)
            report.NewPage();
    } else if (name == QLatin1String("DetailData1")) {
        visible = object && TFuelPrintRules::ObjectShown(object->Result, state_.OnlyLosses);
        // Visibility is settled first, so an object the loss report leaves out cannot start an
        // empty page.
        if (visible && report.CurY() > ObjectBreakLine)
            report.NewPage();
    } else if (name == QLatin1String("SubdetailHeader1")) {
        visible = object && TFuelPrintRules::HeaderShown(object->Result, state_.OnlyLosses);
    } else if (name == QLatin1String("ObjectBand")) {
        // RecNo() counts from 1 and RowPrinted from 0. A RecNo() of 0 would wrap to a huge index,
        // which RowPrinted rejects by its range check.
        visible = object && TFuelPrintRules::RowPrinted(object->Result, std::size_t(rows_.RecNo() - 1),
                                                         state_.OnlyLosses);
        // Counting the printed rows keeps the numbers without gaps: for a fill, a drain and a
        // drain, the loss report numbers the two drains 1 and 2.
        if (visible)
            ++lineNumber_;
    } else if (name == QLatin1String("ObjectFooter")) {
        // Picks the totals block by the object's sensors. The branch below still hides that block
        // when the loss report leaves the object out.
        if (object)
            band.ChildBand = TFuelPrintRules::FooterChild(object->Result);
    } else if (name == QLatin1String("LevChild") || name == QLatin1String("RashChild") ||
               name == QLatin1String("ChildNoReport")) {
        visible = object && TFuelPrintRules::ObjectShown(object->Result, state_.OnlyLosses);
    }
}

// A refuelling away from the filling station is marked as such; a drain
// shows where it happened.
void TFuelReportEvents::Place(const TFuelEventRow &row, TReportValue &value) {
    // OY goes before OX here and in Places.At, whereas the place tag in BeforePrint takes OX
    // first. An empty zone name is taken to mean that the point lies outside the station.
    if (stationZone_) {
        const QString zone = MapGeometry::ZoneNameAtPoint(&*stationZone_, row.OY, row.OX);
        if (!zone.isEmpty()) {
            value = Text(zone);
            return;
        }
    }
    // With no address the value is left as it came in, without the forbidden-zone prefix.
    TReportValue address = Places.At(row.OY, row.OX);
    if (address.IsUnset())
        return;
    // Reached with a station only when the point was not found inside it, so a row other than a
    // drain was filled elsewhere.
    if (stationZone_ && row.FType != TFuelEventRow::Loss)
        address = Text(tr("Заправка в запрещенной зоне ") + address.AsText());
    value = address;
}

// Looks a name up from the widest scope to the narrowest: labels, then report values, the object's
// totals, and at last the current row. A name found nowhere leaves the value untouched.
void TFuelReportEvents::GetValue(const QString &name, TReportValue &value) {
    // Holds the source texts and translates at each lookup, so this static table does not freeze
    // the language of the first report.
    static const QHash<QString, const char *> labels{
        {QStringLiteral("L_GROUPNAME"), QT_TR_NOOP("Division:")},
        {QStringLiteral("L_NAME"), QT_TR_NOOP("Object")},
        {QStringLiteral("L_RASHOD"), QT_TR_NOOP("Fuel used, l:")},
        {QStringLiteral("L_SPENTON100RASH"), QT_TR_NOOP("Расход на 100 км")},
        {QStringLiteral("L_SPENTONHOURRASH"), QT_TR_NOOP("Fuel used per engine hour, l:")},
        {QStringLiteral("L_RUNONLITRERASH"), QT_TR_NOOP("Distance per litre, km:")},
        {QStringLiteral("L_MILEAGE"), QT_TR_NOOP("Mileage, km")},
    };
    if (const auto label = labels.constFind(name); label != labels.constEnd()) {
        value = Text(tr(*label));
        return;
    }
    // This chain does not return, but its names occur in none of the later lookups, so falling
    // through cannot overwrite the value.
    if (name == QLatin1String("FROMDATE"))
        value = Text(Local(state_.PeriodStart));
    else if (name == QLatin1String("TODATE"))
        value = Text(Local(state_.PeriodEnd));
    else if (name == QLatin1String("GROUPNAME"))
        value = Text(state_.GroupName);
    else if (name == QLatin1String("NAME"))
        value = Text(state_.ObjectName);
    else if (name == QLatin1String("LINENUM"))
        value = Text(QString::number(lineNumber_));

    const TFuelObjectResult *object = state_.CurrentObject();
    if (!object)
        return;
    if (name == QLatin1String("IGNOREDEVENTS")) {
        value = Text(tr("Пропущено: ") + QString::number(object->Result.SkippedEvents));
        return;
    }
    // An empty optional means the name is no total, and the search goes on to the row's fields.
    if (const std::optional<QString> total = object->Totals.Text(name, TextDecimalSeparator(DecimalSeparator))) {
        value = Text(*total);
        return;
    }
    const TFuelEventRow *row = rows_.Current();
    if (!row)
        return;
    // Whatever is not a drain reads as a refuelling. That would include the summary row, which
    // RowPrinted keeps out of print.
    if (name == QLatin1String("FTYPE"))
        value = Text(row->FType != TFuelEventRow::Loss ? tr("Refuelling") : tr("Loss"));
    else if (name == QLatin1String("ENGINE_ON_STR"))
        value = Text(row->EngineOn != 0 ? tr(", Дв. включен") : QString());
    else if (name == QLatin1String("BEGINTIME"))
        value = Text(Local(row->BeginTime));
    else if (name == QLatin1String("ENDTIME"))
        value = Text(Local(row->EndTime));
    else if (name == QLatin1String("FROMLEV"))
        value = Text(OneDecimal(row->FromLev));
    else if (name == QLatin1String("TOLEVEL"))
        value = Text(OneDecimal(row->ToLev));
    else if (name == QLatin1String("OVALUE"))
        value = Text(OneDecimal(row->OValue));
    else if (name == QLatin1String("PLACE"))
        Place(*row, value);
}

// Fixed captions are set by view name and return at once, so a view listed in the table gets no
// further treatment below.
void TFuelReportEvents::BeforePrint(QStringList &memo, TReportView &view) const {
    static const QHash<QString, const char *> captions{
        {QStringLiteral("Memo37"), QT_TR_NOOP("There are no fuel sensors")},
        {QStringLiteral("Memo1_4"), QT_TR_NOOP("#")},
        {QStringLiteral("Memo4"), QT_TR_NOOP("Type")},
        {QStringLiteral("Memo6"), QT_TR_NOOP("Begin time")},
        {QStringLiteral("Memo24"), QT_TR_NOOP("End time")},
        {QStringLiteral("Memo1"), QT_TR_NOOP("Initial volume")},
        {QStringLiteral("Memo5"), QT_TR_NOOP("Final volume")},
        {QStringLiteral("Memo9"), QT_TR_NOOP("Volume, l")},
        {QStringLiteral("Memo3"), QT_TR_NOOP("Place")},
        {QStringLiteral("Memo15"), QT_TR_NOOP("Period start:")},
        {QStringLiteral("Memo17"), QT_TR_NOOP("Period end:")},
        {QStringLiteral("Memo21"), QT_TR_NOOP("Fuel at the start of the period, l:")},
        {QStringLiteral("Memo22"), QT_TR_NOOP("Fuel at the end of the period, l:")},
        {QStringLiteral("Memo26"), QT_TR_NOOP("Fuel filled, l:")},
        {QStringLiteral("Memo27"), QT_TR_NOOP("Fuel drained, l:")},
        {QStringLiteral("Memo28"), QT_TR_NOOP("Fuel used, l:")},
        {QStringLiteral("Memo62"), QT_TR_NOOP("Fuel used while moving, l:")},
        {QStringLiteral("Memo63"), QT_TR_NOOP("Fuel used while parked, l:")},
        {QStringLiteral("Memo39"), QT_TR_NOOP("Mileage, km:")},
        {QStringLiteral("Memo10"), QT_TR_NOOP("Engine hours:")},
        {QStringLiteral("Memo29"), QT_TR_NOOP("Fuel used per 100 km, l:")},
        {QStringLiteral("Memo32"), QT_TR_NOOP("Fuel used per 100 km, parking included, l:")},
        {QStringLiteral("Memo35"), QT_TR_NOOP("Total:")},
        {QStringLiteral("Memo61"), QT_TR_NOOP("Total:")},
        {QStringLiteral("Memo33"), QT_TR_NOOP("Fuel used per engine hour, l:")},
    };
    const QString &name = view.Name;
    if (const auto caption = captions.constFind(name); caption != captions.constEnd()) {
        memo = QStringList{tr(*caption)};
        return;
    }
    const TFuelObjectResult *object = state_.CurrentObject();
    if (name == QLatin1String("Memo2")) {
        const bool first = state_.FuelSystem == 0;
        if (state_.OnlyLosses)
            memo = QStringList{first ? tr("Отчет по потерям топлива, основная топл. система")
                                     : tr("Отчет по потерям топлива, дополнительная топл. система")};
        else
            memo = QStringList{first ? tr("Fuel report, main fuel system")
                                     : tr("Fuel report, additional fuel system")};
    } else if (name == QLatin1String("Memo56") || name == QLatin1String("Memo57")) {
        // The skipped-events views appear only when at least one event was skipped.
        view.Visible = object && object->Result.SkippedEvents != 0;
    } else if (name == QLatin1String("NoFuelLabel")) {
        view.Visible = object && !object->Result.HasLevelSensor;
        memo = QStringList{tr("Нет топливных датчиков")};
    } else if (name == QLatin1String("Memo14")) {
        // The tag carries the event's coordinates with the printed view; the form lists this same
        // view name for its place clicks.
        if (const TFuelEventRow *row = rows_.Current())
            view.Tag = TPlaceTag::Write(row->OX, row->OY);
    } else if (name == QLatin1String("Memo50")) {
        // The tag is an index into State.Objects, which keeps its meaning until the next build
        // clears that list.
        if (state_.Current)
            view.Tag = QString::number(*state_.Current);
    } else if (name == QLatin1String("Picture1")) {
        // The chart is drawn here, during preparation, because the form empties the chart series
        // once the build is done.
        if (object && DrawChart)
            view.Picture = DrawChart(*object, QSize(int(view.Width), int(view.Height)));
    }
}
