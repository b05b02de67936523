/*
 * Supplies the events report's template with its data: named values, memo texts and the visibility
 * of bands. The period, names and filters come from the shared TEventsState, while places, times
 * and sources are read from the current row of the events dataset, so those results change as the
 * report moves through the rows. BeginDoc has to run before the first event time is formatted,
 * since it sets the format used for it.
 */
#include "workstation/reports/events/EventsPage.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDatasets.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/PlaceTag.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside the one
// below. The explicit call keeps the resource available even when it is linked from a static
// library.
static void InitEventsReportResources() { Q_INIT_RESOURCE(eventsreport); }

namespace {

// In this format mm is the month and nn the minutes.
const char *const TimeFormat = "dd.mm.yy hh:nn:ss";
// A group or object heading that would begin below this line starts a new page.
constexpr double PageBreakLine = 900;

QString Joined(const QStringList &parts) { return parts.join(QStringLiteral("; ")); }

} // namespace

TEventsPage::TEventsPage(TReport &report, TEventsState &state, const TReportDataset &events)
    : report_(report), state_(state), events_(events) {}

// The resource is registered before its path is handed out; repeating the registration does no
// harm.
QString TEventsPage::TemplateFile() {
    InitEventsReportResources();
    return QStringLiteral(":/eventsreport/Events.xml");
}

// Event times follow the system's date and time format, taken anew for each run, while the period
// and the report time use the fixed TimeFormat. Places is emptied so that nothing from an earlier
// run remains.
void TEventsPage::BeginDoc() {
    state_.DateTimeFormat = ShortDateFormat() + u' ' + LongTimeFormat();
    Places.Clear();
}

double TEventsPage::Coordinate(const char *field) const {
    return events_.FieldValue(QLatin1String(field)).AsFloat();
}

// A name that matches no branch leaves value untouched.
void TEventsPage::GetValue(const QString &name, TReportValue &value) {
    const auto text = [&value](const QString &t) { value = TReportValue::Text(t); };
    // For times held in UTC, such as the period's ends. REPTIME does not pass through it because
    // Now() is already local.
    const auto local = [](TDateTime utc) { return FormatDateTime(TimeFormat, UTCToLocal(utc)); };
    if (name == QLatin1String("REPORTNAME"))
        text(tr("Events report"));
    else if (name == QLatin1String("REPTIME"))
        text(FormatDateTime(TimeFormat, Now()));
    else if (name == QLatin1String("L_PERIOD_BEGIN"))
        text(tr("Period start:"));
    else if (name == QLatin1String("PERIOD_BEGIN") || name == QLatin1String("FROMDATE"))
        text(local(state_.PeriodFrom));
    else if (name == QLatin1String("L_PERIOD_END"))
        text(tr("Period end:"));
    else if (name == QLatin1String("PERIOD_END") || name == QLatin1String("TODATE"))
        text(local(state_.PeriodTo));
    else if (name == QLatin1String("L_GROUPNAME"))
        text(tr("Division:"));
    else if (name == QLatin1String("GROUPNAME"))
        text(state_.GroupName);
    else if (name == QLatin1String("L_NAME"))
        text(tr("Object"));
    else if (name == QLatin1String("NAME"))
        text(state_.ObjectName);
    else if (name == QLatin1String("OBJECTDESCR"))
        text(state_.ObjectTitle);
    else if (name == QLatin1String("PLACE"))
        value = Places.At(Coordinate("O_Y"), Coordinate("O_X"));
    else if (name == QLatin1String("EVTIME"))
        text(FormatDateTime(state_.DateTimeFormat, UTCToLocal(events_.FieldValue(QStringLiteral("O_TIME")).AsFloat())));
}

void TEventsPage::BeforePrint(QStringList &memo, TReportView &view) const {
    // Keys are the memo names in the template, so renaming a memo there loses its caption. The
    // table holds untranslated texts and is built once; tr runs at each print, so the language
    // current then is used.
    static const QHash<QString, const char *> captions = {
        {QStringLiteral("Memo24"), QT_TR_NOOP("Time")},
        {QStringLiteral("Memo25"), QT_TR_NOOP("Source")},
        {QStringLiteral("Memo26"), QT_TR_NOOP("Event")},
        {QStringLiteral("Memo28"), QT_TR_NOOP("Place")},
        {QStringLiteral("Memo4"), QT_TR_NOOP("Monitored events:")},
        {QStringLiteral("Memo8"), QT_TR_NOOP("Period start:")},
        {QStringLiteral("Memo141"), QT_TR_NOOP("Period end:")},
        {QStringLiteral("Memo5"), QT_TR_NOOP("Events report")},
        {QStringLiteral("Memo6"), QT_TR_NOOP("Geofence filter:")},
    };
    const QString &name = view.Name;
    if (const auto caption = captions.constFind(name); caption != captions.constEnd()) {
        memo = QStringList{tr(*caption)};
    } else if (name == QLatin1String("Memo9")) {
        // Lists only the checked sources, for example "Navigator; Output".
        QStringList checked;
        for (const TEventSource &source : state_.SensorsList)
            if (source.Checked)
                checked << source.Name;
        memo = QStringList{Joined(checked)};
    } else if (name == QLatin1String("Memo3")) {
        // Without a geofence filter the memo is hidden; BeginBand hides band C under the same
        // condition.
        view.Visible = !state_.FilterZones.empty();
        QStringList zones;
        for (const TZoneFilter &zone : state_.FilterZones)
            zones << zone.Zone.Name;
        memo = QStringList{Joined(zones)};
    } else if (name == QLatin1String("Memo14")) {
        // The tag takes X before Y, the reverse of Places.At in GetValue; swapping them would
        // point to another place.
        view.Tag = TPlaceTag::Write(Coordinate("O_X"), Coordinate("O_Y"));
    } else if (name == QLatin1String("Memo21")) {
        memo = QStringList{TEventSources::SourceText(int(events_.FieldValue(QStringLiteral("SOURCE_ID")).AsInteger()),
                                                     events_.FieldValue(QStringLiteral("OSOURCE")).AsText())};
    }
}

// The filter tests the place in single precision, as the map's geofences are kept.
void TEventsPage::BeginBand(TReportBand &band, bool &visible) const {
    // A heading at exactly 900 still stays on the page; only one beyond it moves to the next.
    if (band.Name == QLatin1String("M") || band.Name == QLatin1String("DetailData1")) {
        if (report_.CurY() > PageBreakLine)
            report_.NewPage();
    } else if (band.Name == QLatin1String("C")) {
        visible = !state_.FilterZones.empty();
    } else if (band.Name == QLatin1String("SubdetailData1")) {
        // A row outside the filter is only left unprinted; the dataset itself keeps it.
        visible = ZoneFilterPasses(state_.FilterZones, float(Coordinate("O_X")), float(Coordinate("O_Y")));
    }
}
