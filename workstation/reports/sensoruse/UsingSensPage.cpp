/*
 * Serves the sensor-use template from a shared TUsingSensState. AddLeadInRow covers the time
 * before the first change; BeginDoc resets the totals, BeginBand hides rows outside the geofence
 * filter and adds up the others, and GetValue and BeforePrint supply the texts. The totals grow as
 * the data bands begin, so the DUR and NUM values are final only after the last of them. The row
 * in print comes from rows_ and is checked for null before use.
 */
#include "workstation/reports/sensoruse/UsingSensPage.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/PlaceTag.h"

#include <algorithm>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE cannot be used inside one. A
// resource linked in from a static library needs this call, or its path would not be found.
static void InitSensorUseResources() { Q_INIT_RESOURCE(sensorusereport); }

namespace {

const char *const PeriodFormat = "dd.mm.yy hh:nn:ss";

TReportValue Text(const QString &text) { return TReportValue::Text(text); }

} // namespace

// The first change implies that the other state held before it. With PeriodFrom 100.0 and a first
// change to "on" at 100.25, an "off" row lasting 0.25 days is put in front. No rows, or a change
// at the very start, add nothing, and neither does a second call, as the front row then begins at
// PeriodFrom.
void AddLeadInRow(TUsingSensState &state) {
    if (state.Rows.empty() || state.Rows.front().Time <= state.PeriodFrom)
        return;
    const TSensUseRow &first = state.Rows.front();
    const auto isOn = [&state](const TSensUseRow &row) { return row.EventId == state.OnEventCode; };
    // The other state's code as the server gives it; without one any code
    // but the "on" one reads "off".
    const auto other = std::find_if(state.Rows.begin(), state.Rows.end(),
                                    [&](const TSensUseRow &row) { return isOn(row) != isOn(first); });
    // With no row of the other state to take a code from, the complement gives one that cannot
    // equal the "on" code: for 5 it is -6. If the rows are all "off", the "on" code itself is
    // used.
    const int code = other != state.Rows.end() ? other->EventId : isOn(first) ? ~state.OnEventCode : state.OnEventCode;
    // The new row borrows the position of the first change, so the geofence filter treats both
    // alike. Neither first nor other may be used after the insertion, which moves the elements.
    state.Rows.insert(state.Rows.begin(), {state.PeriodFrom, code, first.X, first.Y, first.Time - state.PeriodFrom, true});
}

// O_TIME is the stored UTC time and DURATION is in days; the local time as text is EVTIME in
// GetValue.
TSensUseDataset::TSensUseDataset(const std::vector<TSensUseRow> &rows)
    : TReportRowsDataset<TSensUseRow>(QStringLiteral("MasterSet"), rows,
                                      {{QStringLiteral("O_TIME"), [](const TSensUseRow &r) { return TReportValue::Float(r.Time); }},
                                       {QStringLiteral("O_EVENTID"), [](const TSensUseRow &r) { return TReportValue::Integer(r.EventId); }},
                                       {QStringLiteral("O_X"), [](const TSensUseRow &r) { return TReportValue::Float(r.X); }},
                                       {QStringLiteral("O_Y"), [](const TSensUseRow &r) { return TReportValue::Float(r.Y); }},
                                       {QStringLiteral("DURATION"), [](const TSensUseRow &r) { return TReportValue::Float(r.Duration); }}}) {}

TUsingSensPage::TUsingSensPage(TUsingSensState &state, const TSensUseDataset &rows) : state_(state), rows_(rows) {}

QString TUsingSensPage::TemplateFile() {
    InitSensorUseResources();
    return QStringLiteral(":/sensorusereport/UsingSens.xml");
}

void TUsingSensPage::BeginDoc() {
    // Set once per document, so its rows and the sheet's PrintedTimeFormat share one format even
    // if the desktop's changes meanwhile.
    state_.TimeFormat = ShortDateFormat() + u' ' + LongTimeFormat();
    state_.OnCount = state_.OffCount = 0;
    state_.OnDuration = state_.OffDuration = 0;
    Places.Clear();
}

// The filter tests the place in single precision, as the map's geofences are kept.
void TUsingSensPage::BeginBand(TReportBand &band, bool &visible) {
    if (band.Name == QLatin1String("C")) {
        visible = !state_.ZoneFilter.empty();
    } else if (band.Name == QLatin1String("M")) {
        const TSensUseRow *row = rows_.Current();
        visible = row && ZoneFilterPasses(state_.ZoneFilter, float(row->X), float(row->Y));
        // A hidden row returns before the sums, so the totals leave it out.
        if (!visible)
            return;
        // A lead-in row adds its duration but no event, since no change happened at its start. A
        // six-hour "off" lead-in gives "off" 0 events and 0.25 days.
        const int event = row->LeadIn ? 0 : 1;
        if (IsOn(*row)) {
            state_.OnCount += event;
            state_.OnDuration += float(row->Duration);
        } else {
            state_.OffCount += event;
            state_.OffDuration += float(row->Duration);
        }
    }
}

void TUsingSensPage::GetValue(const QString &name, TReportValue &value) {
    const auto local = [](TDateTime utc) { return FormatDateTime(PeriodFormat, UTCToLocal(utc)); };
    // MESSAGE, PLACE and EVTIME need a current row; without one, as with an unknown name, value is
    // left as it came.
    const TSensUseRow *row = rows_.Current();
    if (name == QLatin1String("FROMDATE"))
        value = Text(local(state_.PeriodFrom));
    else if (name == QLatin1String("TODATE"))
        value = Text(local(state_.PeriodTo));
    else if (name == QLatin1String("OBJECTDESCR"))
        value = Text(state_.ObjectDescr);
    else if (name == QLatin1String("STATE1"))
        value = Text(state_.OnStateText);
    else if (name == QLatin1String("STATE2"))
        value = Text(state_.OffStateText);
    else if (name == QLatin1String("DUR_1"))
        value = Text(StateDurationText(state_.OnDuration));
    else if (name == QLatin1String("DUR_2"))
        value = Text(StateDurationText(state_.OffDuration));
    else if (name == QLatin1String("NUM_1"))
        value = Text(QString::number(state_.OnCount));
    else if (name == QLatin1String("NUM_2"))
        value = Text(QString::number(state_.OffCount));
    else if (name == QLatin1String("MESSAGE") && row)
        value = Text(IsOn(*row) ? state_.OnStateText : state_.OffStateText);
    else if (name == QLatin1String("PLACE") && row)
        value = Places.At(row->Y, row->X);
    else if (name == QLatin1String("EVTIME") && row)
        value = Text(FormatDateTime(state_.TimeFormat, UTCToLocal(row->Time)));
}

void TUsingSensPage::BeforePrint(QStringList &memo, TReportView &view) const {
    // The static table keeps just the source texts; tr runs at each print, so a change of language
    // takes effect.
    static const QHash<QString, const char *> captions = {
        {QStringLiteral("Memo5"), QT_TR_NOOP("Equipment use report")},
        {QStringLiteral("Memo27"), QT_TR_NOOP("Vehicle:")},
        {QStringLiteral("Memo8"), QT_TR_NOOP("Period start:")},
        {QStringLiteral("Memo1_4"), QT_TR_NOOP("Period end:")},
        {QStringLiteral("Memo6"), QT_TR_NOOP("Geofence filter:")},
        {QStringLiteral("Memo24"), QT_TR_NOOP("Time")},
        {QStringLiteral("Memo26"), QT_TR_NOOP("Event")},
        {QStringLiteral("Memo25"), QT_TR_NOOP("Duration of event")},
        {QStringLiteral("Memo28"), QT_TR_NOOP("Place")},
        {QStringLiteral("Memo16"), QT_TR_NOOP("Total:")},
        {QStringLiteral("Memo7"), QT_TR_NOOP("Sensor state")},
        {QStringLiteral("Memo10"), QT_TR_NOOP("Number of events")},
        {QStringLiteral("Memo11"), QT_TR_NOOP("Total duration")},
    };
    const QString &name = view.Name;
    const TSensUseRow *row = rows_.Current();
    if (const auto caption = captions.constFind(name); caption != captions.constEnd()) {
        memo = QStringList{tr(*caption)};
    } else if (name == QLatin1String("Memo4")) {
        memo = QStringList{tr("Monitored sensor") + u':'};
    } else if (name == QLatin1String("Memo9")) {
        memo = QStringList{state_.SensorName};
    } else if (name == QLatin1String("Memo3")) {
        view.Visible = !state_.ZoneFilter.empty();
        if (state_.ZoneFilter.empty())
            return;
        QStringList zones;
        for (const TZoneFilter &zone : state_.ZoneFilter)
            zones << zone.Zone.Name;
        memo = QStringList{zones.join(QStringLiteral("; "))};
    } else if (name == QLatin1String("Memo20") && row) {
        memo = QStringList{StateDurationText(row->Duration)};
    } else if (name == QLatin1String("Memo14") && row) {
        // The tag is written X first, whereas Places.At in GetValue takes Y first. The memo's own
        // text is left alone.
        view.Tag = TPlaceTag::Write(row->X, row->Y);
    }
}
