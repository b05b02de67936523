/*
 * Supplies the printed report with its figures and captions. AddRow keeps the scored rows in
 * order, the dataset exposes their raw fields to the row band, and GetValue turns the period, the
 * limits and the dataset's current row into formatted text, while BeforePrint swaps in translated
 * captions. Events and dataset take the same TAccelState as const, so it has to be filled before
 * printing starts.
 */
#include "workstation/reports/safety/AccelEvents.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"

#include <QHash>
#include <algorithm>

// Stands outside the namespace because Q_INIT_RESOURCE declares a global function and cannot be
// used inside one. The explicit call matters when the resource is built into a static library,
// where the linker may drop its own initialiser.
static void InitAccelReportResources() { Q_INIT_RESOURCE(accelreport); }

namespace {

TReportRowsDataset<TAccelRow>::TColumns AccelColumns() {
    // Both helpers capture the member pointer by value, so the returned reader stays valid after
    // this function ends.
    const auto number = [](double TAccelRow::*field) {
        return [field](const TAccelRow &row) { return TReportValue::Float(row.*field); };
    };
    const auto count = [](int TAccelRow::*field) {
        return [field](const TAccelRow &row) { return TReportValue::Integer(row.*field); };
    };
    // The id goes out as a double, which holds whole numbers exactly up to 2^53.
    return {{QStringLiteral("V_OBJ_ID"), [](const TAccelRow &row) { return TReportValue::Float(double(row.V_OBJ_ID)); }},
            {QStringLiteral("O_GROUP_NAME"), [](const TAccelRow &row) { return TReportValue::Text(row.O_GROUP_NAME); }},
            {QStringLiteral("O_MAX_ACELERATION"), number(&TAccelRow::O_MAX_ACELERATION)},
            {QStringLiteral("O_MAX_BRAKE"), number(&TAccelRow::O_MAX_BRAKE)},
            {QStringLiteral("O_NUM_ACCEL"), count(&TAccelRow::O_NUM_ACCEL)},
            {QStringLiteral("O_NUM_DEACCEL"), count(&TAccelRow::O_NUM_DEACCEL)},
            {QStringLiteral("O_OUT_MAXVEL"), number(&TAccelRow::O_OUT_MAXVEL)},
            {QStringLiteral("O_OVERV_TIME"), number(&TAccelRow::O_OVERV_TIME)},
            {QStringLiteral("O_RUN"), number(&TAccelRow::O_RUN)},
            {QStringLiteral("O_SCORE"), number(&TAccelRow::O_SCORE)}};
}

const QString PeriodFormat = QStringLiteral("dd.mm.yy hh:nn:ss");

} // namespace

void TAccelState::AddRow(TAccelRow row) {
    // Finds the first row with a higher score, which needs Rows to be sorted already. With scores
    // 1, 3, 5, a new 3 goes in before the 5 and after the existing 3.
    const auto at = std::upper_bound(Rows.begin(), Rows.end(), row.O_SCORE,
                                     [](double score, const TAccelRow &r) { return score < r.O_SCORE; });
    Rows.insert(at, std::move(row));
}

TAccelRowsDataset::TAccelRowsDataset(const TAccelState &state)
    : TReportRowsDataset(QStringLiteral("ResultSet"), state.Rows, AccelColumns()) {}

// Keeps references, so the state and the dataset must outlive this object.
TAccelEvents::TAccelEvents(const TAccelState &state, const TAccelRowsDataset &rows)
    : state_(state), rows_(rows) {}

QString TAccelEvents::TemplateFile() {
    InitAccelReportResources();
    return QStringLiteral(":/accelreport/Accel.xml");
}

QString TAccelEvents::OneDecimal(double value) const {
    return FormatFloat(QStringLiteral("0.0"), value, TextDecimalSeparator(DecimalSeparator));
}

// A name that matches nothing, or a row's name while no row is current, leaves value as the caller
// passed it.
void TAccelEvents::GetValue(const QString &name, TReportValue &value) const {
    const auto text = [&value](const QString &text) { value = TReportValue::Text(text); };
    if (name == QLatin1String("FROMDATE"))
        return text(FormatDateTime(PeriodFormat, UTCToLocal(state_.PeriodStart)));
    if (name == QLatin1String("TODATE"))
        return text(FormatDateTime(PeriodFormat, UTCToLocal(state_.PeriodEnd)));
    if (name == QLatin1String("MAXACCELERATION"))
        return text(OneDecimal(state_.Limits.MaxAcceleration));
    if (name == QLatin1String("MAXDECELERATION"))
        return text(OneDecimal(state_.Limits.MaxDeceleration));
    if (name == QLatin1String("MAXVELOCITY"))
        return text(QString::number(state_.Limits.MaxVelocity));
    // The names above do not depend on a row and are answered even when none is current; those
    // below need one.
    const TAccelRow *row = rows_.Current();
    if (!row)
        return;
    static const QHash<QString, double TAccelRow::*> numbers = {
        {QStringLiteral("ResultSetO_RUN"), &TAccelRow::O_RUN},
        {QStringLiteral("ResultSetO_MAX_ACELERATION"), &TAccelRow::O_MAX_ACELERATION},
        {QStringLiteral("ResultSetO_MAX_BRAKE"), &TAccelRow::O_MAX_BRAKE},
        {QStringLiteral("ResultSetO_SCORE"), &TAccelRow::O_SCORE}};
    // The inner star reads the hash entry, a member pointer, and ->* applies it to the row.
    if (const auto number = numbers.constFind(name); number != numbers.constEnd())
        return text(OneDecimal(row->**number));
    // The field holds the top speed itself, so the excess is worked out here: 95 against a limit
    // of 90 prints 5.0, and a row without over-speed holds 0 and prints 0.0.
    if (name == QLatin1String("ResultSetO_OUT_MAXVEL"))
        return text(OneDecimal(SpeedExcess(row->O_OUT_MAXVEL, state_.Limits.MaxVelocity)));
    // A day or more of over-speed prints as whole hours, not as its time of day.
    if (name == QLatin1String("ResultSetO_OVERV_TIME"))
        text(HoursClockText(row->O_OVERV_TIME));
}

void TAccelEvents::BeforePrint(QStringList &memo, TReportView &view) const {
    // QT_TR_NOOP only marks the texts for extraction. The table is built once, but tr looks up the
    // translation at each print, so it follows the language then in use.
    static const QHash<QString, const char *> captions = {
        {QStringLiteral("Memo22"), QT_TR_NOOP("Driving safety report")},
        {QStringLiteral("Memo24"), QT_TR_NOOP("Reporting period:")},
        {QStringLiteral("Memo25"), QT_TR_NOOP("from [FROMDATE] to [TODATE]")},
        {QStringLiteral("Memo28"), QT_TR_NOOP("Maximum allowable acceleration, g:")},
        {QStringLiteral("Memo29"), QT_TR_NOOP("Maximum allowable speed, km/h:")},
        {QStringLiteral("Memo32"), QT_TR_NOOP("Maximum allowable deceleration, g:")},
        {QStringLiteral("Memo2"), QT_TR_NOOP("Name")},
        {QStringLiteral("Memo8"), QT_TR_NOOP("Distance, km")},
        {QStringLiteral("Memo3"), QT_TR_NOOP("Critical acceleration")},
        {QStringLiteral("Memo9"), QT_TR_NOOP("Accelerations")},
        {QStringLiteral("Memo10"), QT_TR_NOOP("Decelerations")},
        {QStringLiteral("Memo14"), QT_TR_NOOP("Maximum values")},
        {QStringLiteral("Memo12"), QT_TR_NOOP("Acceleration")},
        {QStringLiteral("Memo13"), QT_TR_NOOP("Deceleration")},
        {QStringLiteral("Memo4"), QT_TR_NOOP("Speeding")},
        {QStringLiteral("Memo6"), QT_TR_NOOP("Max. over the limit, km/h")},
        {QStringLiteral("Memo7"), QT_TR_NOOP("Duration")},
        {QStringLiteral("Memo5"), QT_TR_NOOP("Scores")}};
    // Replaces the whole memo with one line; views not listed keep their own text.
    if (const auto caption = captions.constFind(view.Name); caption != captions.constEnd())
        memo = QStringList{tr(*caption)};
}
